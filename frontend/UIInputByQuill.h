#pragma once
// The chat's text field. Like the toolkit's input field, but it raises the chat lines while it is
// selected and submits an empty text when the phone keyboard is cancelled. Lengths count code
// points; no cut splits a character.
#include <cstdint>
#include <functional>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/ui/Widgets.h"

class UIInputByQuill : public tv::Component, public tv::UIPointerHandler {
    TV_COMPONENT(UIInputByQuill)
public:
    // The field that is submitting, during the submit notification only.
    static inline thread_local tv::Ref<UIInputByQuill> current;

    tv::Ref<tv::UILabel> label;  // taken from the children when not set
    int32_t maxChars = 0;        // 0 or less: no limit
    std::string caratChar = "|";
    // Filters typed code points; returning 0 rejects one.
    std::function<char32_t(const std::string& text, char32_t ch)> validator;
    int32_t type = 0;  // the phone keyboard type
    bool isPassword = false;
    bool autoCorrect = true;
    // The label's initial text is the initial value, not a placeholder.
    bool useLabelTextAtStart = false;
    tv::Color activeColor = tv::Color::White();
    tv::Ref<tv::GameObject> selectOnTab;
    tv::Ref<tv::GameObject> eventReceiver;  // this object when not set
    std::string functionName = "OnSubmit";
    std::function<void(const std::string&)> onSubmit;
    std::string mText;
    std::string mDefaultText;
    tv::Color mDefaultColor = tv::Color::White();
    tv::UIPivot mPivot = tv::UIPivot::Left;
    float mPosition = 0;
    bool mKeyboard = false;  // the phone keyboard is open for this field
    bool mDoInit = true;

    const std::string& text() const { return mText; }
    void SetText(std::string value);
    bool selected() const { return selected_; }
    void SetSelected(bool s);
    const std::string& defaultText() const { return mDefaultText; }
    void SetDefaultText(std::string t);
    void UpdateLabel();
    // Submits what is typed, as Return does (a send button's click).
    void SubmitText() { Submit(mText); }

    void Start() override;
    void Update() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnUISelect(bool selected) override;
    void OnUIInput(const std::string& typed) override;
    // Types as the desktop keyboard would ("\n" Return, "\b" Backspace).
    void Type(const std::string& utf8);

private:
    void Init();
    void OnSelectChange(bool s);
    // Calls onSubmit, then the submit message, then deselects.
    void Submit(const std::string& value, bool callOnSubmit = true);
    void Cut();
    bool selected_ = false;
    bool highlighted_ = false;
};
