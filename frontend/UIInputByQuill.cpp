/*
 * Edits a text value shown in a label, fed by typed characters or by a phone's on-screen keyboard.
 * mText holds the value, and UpdateLabel derives from it what is displayed, so a change to mText
 * is not seen until that runs. OnSelectChange starts and ends editing; in between, Type handles
 * typed input and Update polls the phone keyboard. Both finish through Submit, which hands out the
 * text and then deselects the field.
 */
#include "frontend/UIInputByQuill.h"

#include "frontend/UIMenuDirector.h"
#include "platform/core/Engine.h"
#include "platform/core/Fields.h"
#include "platform/input/Input.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Markup.h"

TV_DEFINE_COMPONENT(UIInputByQuill)
void UIInputByQuill::Describe(tv::TypeBuilder<UIInputByQuill>& t) {
    t.Field("label", &UIInputByQuill::label)
        .Field("maxChars", &UIInputByQuill::maxChars)
        .Field("caratChar", &UIInputByQuill::caratChar)
        .Field("type", &UIInputByQuill::type)
        .Field("isPassword", &UIInputByQuill::isPassword)
        .Field("autoCorrect", &UIInputByQuill::autoCorrect)
        .Field("useLabelTextAtStart", &UIInputByQuill::useLabelTextAtStart)
        .Field("activeColor", &UIInputByQuill::activeColor)
        .Field("selectOnTab", &UIInputByQuill::selectOnTab)
        .Field("eventReceiver", &UIInputByQuill::eventReceiver)
        .Field("functionName", &UIInputByQuill::functionName)
        .Field("mText", &UIInputByQuill::mText)
        .Field("mDefaultText", &UIInputByQuill::mDefaultText)
        .Field("mDefaultColor", &UIInputByQuill::mDefaultColor)
        .Field("mPivot", &UIInputByQuill::mPivot)
        .Field("mPosition", &UIInputByQuill::mPosition)
        .Field("mKeyboard", &UIInputByQuill::mKeyboard)
        .Field("mDoInit", &UIInputByQuill::mDoInit)
        .Method("UpdateLabel", &UIInputByQuill::UpdateLabel)
        .Method("SubmitText", &UIInputByQuill::SubmitText);
}

namespace {
// Mirrors a left pivot to the right side at the same height; centred and right pivots come back
// unchanged.
tv::UIPivot RightOf(tv::UIPivot p) {
    switch (p) {
        case tv::UIPivot::TopLeft: return tv::UIPivot::TopRight;
        case tv::UIPivot::Left: return tv::UIPivot::Right;
        case tv::UIPivot::BottomLeft: return tv::UIPivot::BottomRight;
        default: return p;
    }
}

// The first code point of a UTF-8 sequence, or 0 for an empty or broken one.
char32_t Decode(const std::string& cp) {
    if (cp.empty()) return 0;
    auto b = static_cast<unsigned char>(cp[0]);
    if (b < 0x80) return b;
    // The lead byte tells how many continuation bytes follow; -1 marks a byte that cannot start a
    // sequence.
    int n = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : -1;
    if (n < 0 || cp.size() < static_cast<size_t>(n + 1)) return 0;
    // The mask strips the length bits from the lead byte, and each following byte adds six bits.
    // For C3 A9, n is 1: C3 & 1F is 3, shifted left by 6 it is C0, and with 29 added it makes E9.
    char32_t v = b & (0x3F >> n);
    for (int i = 1; i <= n; ++i) v = (v << 6) | (static_cast<unsigned char>(cp[static_cast<size_t>(i)]) & 0x3F);
    return v;
}

// Needed because a validator may return another character than the one typed, so the original
// bytes cannot be reused. 20AC takes the three-byte branch and becomes E2 82 AC.
std::string Encode(char32_t c) {
    std::string s;
    if (c < 0x80) {
        s += static_cast<char>(c);
    } else if (c < 0x800) {
        s += static_cast<char>(0xC0 | (c >> 6));
        s += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        s += static_cast<char>(0xE0 | (c >> 12));
        s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        s += static_cast<char>(0xF0 | (c >> 18));
        s += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (c & 0x3F));
    }
    return s;
}
}  // namespace

void UIInputByQuill::Start() {
    Init();
}

// Runs its body once. Start calls it, but so do the setters and OnSelectChange, as any of them may
// come first; without it they would work with no label, pivot or default text recorded.
void UIInputByQuill::Init() {
    if (!mDoInit) return;
    mDoInit = false;
    if (!label) label = gameObject()->GetComponentInChildren<tv::UILabel>(true);
    tv::UILabel* l = label.get();
    if (!l) {
        SetEnabled(false);
        return;
    }
    if (useLabelTextAtStart) mText = l->text();
    mDefaultText = l->text();
    mDefaultColor = l->color;
    l->supportEncoding = false;
    if (isPassword) {
        l->multiLine = false;
        l->maxLineCount = 1;
    }
    // The resting pivot and x, recorded before UpdateLabel can shift the label to show the tail of
    // a long text. Later moves are computed from these, so shifts do not add up.
    mPivot = l->pivot;
    mPosition = l->transform()->localPosition().x;
    UpdateLabel();
}

void UIInputByQuill::SetText(std::string value) {
    Init();
    mText = std::move(value);
    UpdateLabel();
}

void UIInputByQuill::SetDefaultText(std::string t) {
    Init();
    tv::UILabel* l = label.get();
    // Must be tested before mDefaultText is replaced, since the old default is what the label is
    // compared with.
    bool showedPlaceholder = l && l->text() == mDefaultText;
    mDefaultText = std::move(t);
    if (showedPlaceholder) UpdateLabel();
}

// Selection goes through the event system so that it and the field agree. The last branch covers a
// field that still counts itself selected while the event system points elsewhere.
void UIInputByQuill::SetSelected(bool s) {
    tv::UIEventSystem& es = tv::UIEventSystem::Of(gameObject()->world().device());
    if (s)
        es.Select(gameObject());
    else if (es.selectedObject() == gameObject())
        es.Select(nullptr);
    else if (selected_)
        OnSelectChange(false);
}

void UIInputByQuill::OnUISelect(bool s) {
    // Recorded even while the component is disabled, so OnEnable can begin the editing that was
    // held back. OnDisable leaves the flag alone, and a field disabled in mid-edit resumes when
    // enabled again.
    highlighted_ = s;
    if (s != selected_ && enabled()) OnSelectChange(s);
}

void UIInputByQuill::OnEnable() {
    if (highlighted_ && !selected_) OnSelectChange(true);
}

void UIInputByQuill::OnDisable() {
    if (selected_) OnSelectChange(false);
}

void UIInputByQuill::OnSelectChange(bool s) {
    Init();
    tv::UILabel* l = label.get();
    if (!l) return;
    tv::Input& in = tv::Input::Of(gameObject()->world().device());
    if (s) {
        if (UIMenuDirector* d = UIMenuDirector::mInstance.get()) d->UpChatTextPosition();
        // The text to edit is the field's own: a long one shows only its tail in the label.
        selected_ = true;
        l->color = activeColor;
        if (isPassword) l->password = true;
        if (in.isPhone()) {
            if (isPassword)
                in.keyboard().Open(mText, tv::PhoneKeyboard::Type::Default, false, false, true);
            else
                in.keyboard().Open(mText, static_cast<tv::PhoneKeyboard::Type>(std::clamp(type, 0, 4)), autoCorrect);
            mKeyboard = true;
        } else {
            in.imeCompositionOn = true;
            in.compositionCursorPos = l->ScreenCorners()[1];
        }
        UpdateLabel();
        return;
    }
    if (mKeyboard) {
        in.keyboard().Close();
        mKeyboard = false;
    }
    // Cleared before the UpdateLabel below, which would otherwise still draw the caret and the
    // composition text.
    selected_ = false;
    if (mText.empty()) {
        l->password = false;
        l->color = mDefaultColor;
    }
    in.imeCompositionOn = false;
    // UpdateLabel leaves pivot and position alone when it shows the default text, so a field
    // emptied after its label was shifted has to be put back here.
    l->pivot = mPivot;
    tv::Vector3 p = l->transform()->localPosition();
    l->transform()->SetLocalPosition({mPosition, p.y, p.z});
    UpdateLabel();
}

// Counts code points, not bytes, so a character is not split: with a limit of 3, "añbc" becomes
// "añb". A limit of 0 or less means none.
void UIInputByQuill::Cut() {
    if (maxChars > 0 && tv::CodePointCount(mText) > static_cast<size_t>(maxChars))
        mText = tv::TruncateCodePoints(mText, static_cast<size_t>(maxChars));
}

void UIInputByQuill::UpdateLabel() {
    Cut();
    tv::UILabel* l = label.get();
    if (!l) return;
    std::string shown = mText;
    // One star per code point, so the number of stars matches the characters typed rather than
    // their bytes.
    if (isPassword && selected_) shown = std::string(tv::CodePointCount(mText), '*');
    if (selected_) {
        // Unfinished input-method text and the caret are added to the displayed copy only; neither
        // enters mText or gets submitted.
        shown += tv::Input::Of(gameObject()->world().device()).compositionString;
        shown += caratChar;
    }
    bool placeholder = mText.empty() && !selected_;
    if (placeholder) shown = mDefaultText;
    l->color = selected_ || !placeholder ? activeColor : mDefaultColor;
    if (!l->multiLine && !placeholder) {
        if (l->MeasureWidth(shown) > static_cast<float>(l->width)) {
            // Show the end that fits, anchored on the right where the text began.
            while (!shown.empty() && l->MeasureWidth(shown) > static_cast<float>(l->width)) {
                // Drops whole code points from the front until the rest fits, which keeps the
                // caret at the end in view.
                auto cps = tv::SplitCodePoints(shown);
                shown.erase(0, cps.front().size());
            }
            l->pivot = RightOf(mPivot);
            tv::Vector3 p = l->transform()->localPosition();
            // The label's x now means its right edge, so it moves by the width to cover the same
            // area: a left-anchored label at 10 with width 200 goes to 210.
            l->transform()->SetLocalPosition({mPosition + static_cast<float>(l->width), p.y, p.z});
        } else {
            l->pivot = mPivot;
            tv::Vector3 p = l->transform()->localPosition();
            l->transform()->SetLocalPosition({mPosition, p.y, p.z});
        }
    }
    l->SetText(shown);
}

void UIInputByQuill::Update() {
    if (!mKeyboard || !selected_) return;
    tv::PhoneKeyboard& kb = tv::Input::Of(gameObject()->world().device()).keyboard();
    if (kb.text() != mText) {
        // The keyboard hands over its whole text, so the value is rebuilt from the start, and the
        // validator sees the characters accepted so far. It may return 0 to drop a character or
        // another one to replace it.
        std::string rebuilt;
        for (const std::string& cp : tv::SplitCodePoints(kb.text())) {
            char32_t c = Decode(cp);
            if (validator) c = validator(rebuilt, c);
            if (c != 0) rebuilt += validator ? Encode(c) : cp;
        }
        mText = rebuilt;
        Cut();
        // Writes the filtered text back so that the keyboard matches mText; otherwise the
        // comparison above would find a difference again next frame.
        if (mText != kb.text()) kb.SetText(mText);
        UpdateLabel();
    }
    if (kb.wasCanceled()) {
        tv::LogInfo("wasCanceledwasCanceled");
        // Cleared before Submit, whose deselection would otherwise have OnSelectChange close a
        // keyboard that has already finished. Cancelling submits an empty text.
        mKeyboard = false;
        mText.clear();
        Submit(mText);
    } else if (kb.done()) {
        mKeyboard = false;
        Submit(mText);
    }
}

void UIInputByQuill::Submit(const std::string& value, bool callOnSubmit) {
    // Callers pass mText itself, and a handler may change it through SetText, so both receivers
    // get this copy.
    std::string text = value;
    // Set only while the handlers run, so they can tell which field is submitting.
    current = this;
    if (callOnSubmit && onSubmit) onSubmit(text);
    tv::GameObject* receiver = eventReceiver ? eventReceiver.get() : gameObject();
    if (receiver && !functionName.empty()) receiver->SendMessage(functionName, tv::Value{text});
    current = nullptr;
    SetSelected(false);
}

void UIInputByQuill::OnUIInput(const std::string& typed) {
    // While the phone keyboard is open its text is the source for mText, and typed characters are
    // left to Update.
    if (selected_ && !mKeyboard) Type(typed);
}

void UIInputByQuill::Type(const std::string& utf8) {
    tv::Device& dev = gameObject()->world().device();
    tv::Input& in = tv::Input::Of(dev);
    tv::UILabel* l = label.get();
    bool multiLine = l && l->multiLine;
    const auto& keys = tv::UIEventSystem::Of(dev).submitKeys;
    bool returnSubmits = std::find(keys.begin(), keys.end(), "return") != keys.end();
    for (const std::string& cp : tv::SplitCodePoints(utf8)) {
        char32_t c = Decode(cp);
        if (c == '\n' || c == '\r') {
            // Return submits if it is among the submit keys, except in a multi-line label with
            // ctrl held. The rest of the chunk is dropped: "ab\ncd" submits "ab".
            if (returnSubmits && !(multiLine && in.ctrlHeld())) {
                Submit(mText);
                return;
            }
            char32_t v = validator ? validator(mText, '\n') : U'\n';
            if (v != 0 && multiLine) {
                mText += "\n";
                gameObject()->SendMessage("OnInputChanged");
            }
            // A return that does not submit is swallowed by a single-line field.
            continue;
        }
        if (c == 8) {
            tv::PopCodePoint(mText);
            continue;
        }
        // Skips the remaining control characters such as tab, and also broken sequences, which
        // Decode reports as 0.
        if (c < 32) continue;
        char32_t v = validator ? validator(mText, c) : c;
        if (v == 0) continue;
        mText += validator ? Encode(v) : cp;
        gameObject()->SendMessage("OnInputChanged");
    }
    // The length limit is applied here by Cut, after the whole chunk, so OnInputChanged may be
    // sent while mText is still over maxChars.
    UpdateLabel();
}
