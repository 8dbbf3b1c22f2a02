/*
 * Turns game state into label text, sprite names, scales and fill amounts, with intDataRefresh
 * choosing which value a reader shows. Start finds the label or sprite for that number and clears
 * the chat caches, then Update dispatches on the same number and reads its source through the
 * singletons. Chat numbers 31 and 32 pass through ChatFrame, which moves a message from the
 * session's queue through PushMessage into an eight-line cache and sets the joined lines on the
 * label. SetLabel and SetSprite do nothing without their widget, so a reader on an object lacking
 * it stays silent.
 */
#include "frontend/UIDataReader.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "battle/Game.h"
#include "battle/PlayerLogic.h"
#include "frontend/UIChatWrap.h"
#include "match/CRPlayer.h"
#include "match_net/CRMultiplayerManager.h"
#include "platform/core/Device.h"
#include "platform/core/Fields.h"
#include "profile/UserData.h"
#include "team_net/ZarnMultiplayerManager.h"

TV_DEFINE_COMPONENT(UIDataReader)
void UIDataReader::Describe(tv::TypeBuilder<UIDataReader>& t) {
    t.Field("intDataRefresh", &UIDataReader::intDataRefresh)
        .Field("longDataRefresh", &UIDataReader::longDataRefresh)
        .Field("stringDataRefresh", &UIDataReader::stringDataRefresh)
        .Field("TextBackSprite", &UIDataReader::TextBackSprite)
        .Field("msgCount", &UIDataReader::msgCount);
}

namespace {
// Splits the numbers between the two widget kinds: those listed here write text, and Start looks
// for a sprite for the remaining ones it accepts. A new text value must be added here as well as
// to Update, or label_ stays null and SetLabel drops its text.
bool FetchesLabel(int k) {
    return (k >= 1 && k <= 6) || (k >= 14 && k <= 22) || k == 29 || k == 30 || k == 31 || k == 32;
}

// An unknown team shows "?" rather than a name it does not have.
const char* TeamLabel(int32_t team) {
    return team == 1 || team == 2 ? TeamName(team) : "?";
}

// Gives 0 when there is no session. TeamLabel turns that into "?", and the sprite cases, which
// test for 1 and 2, then leave the picture as it is.
int32_t LocalTeam() {
    ZarnMultiplayerManager* m = ZarnMultiplayerManager::mInstance.get();
    return m ? m->myPlayerInfo.mTeam : 0;
}

// Null stands for both a missing player and a slot past the end of the list, so callers draw an
// empty slot for either. The pointer goes into the player's own vector and must not be kept beyond
// the current use.
const CRSTProp* PropSlot(int k) {
    CRPlayer* p = CRPlayer::mInstance.get();
    if (!p || k < 0 || static_cast<size_t>(k) >= p->m_Propslist.size()) return nullptr;
    return &p->m_Propslist[static_cast<size_t>(k)];
}
}  // namespace

void UIDataReader::Start() {
    int k = intDataRefresh;
    if (k < 1 || k > 36 || k == 34 || k == 35) return;
    if (FetchesLabel(k)) {
        label_ = gameObject()->GetComponent<tv::UILabel>();
        if (k == 6 || k == 31) {
            msgLineCacheList.fill({});
            msgCountList.fill(0);
        } else if (k == 32) {
            fpsMsgLineCacheList.fill({});
            fpsMsgCountList.fill(0);
        } else if (k >= 14 && k <= 19) {
            // Slot counts are rewritten only one frame in six, so the layout's sample text would
            // otherwise stay visible until this slot's turn.
            SetLabel("");
        }
    } else {
        sprite_ = gameObject()->GetComponent<tv::UISprite>();
    }
}

void UIDataReader::SetLabel(const std::string& text) {
    if (label_) label_->SetText(text);
}

void UIDataReader::SetSprite(const std::string& name) {
    if (sprite_) sprite_->SetSpriteName(name);
}

std::string UIDataReader::TimerText(float seconds) {
    // Converting a NaN or a float too large for the integer is undefined, so both are dealt with
    // before the cast. The fraction is cut off, not rounded: 125.7 becomes 125 and reads "2 : 5".
    if (!std::isfinite(seconds)) seconds = 0;
    auto s = static_cast<int64_t>(std::clamp(seconds, -1e9f, 1e9f));
    return fmt::format("{} : {}", s / 60, s % 60);
}

// Runs once a frame even without a message, because the ages count calls: a null msg only ages the
// lines. A message of blanks wraps to no chunks and likewise shifts nothing.
void UIDataReader::PushMessage(std::array<std::string, 8>& lines, std::array<int32_t, 8>& ages,
                               const std::string* msg, float lineWidth, int fontSize) {
    constexpr int kLines = 8;
    if (msg) {
        std::vector<std::string> chunks = chatwrap::Wrap(*msg, lineWidth, fontSize);
        auto n = static_cast<int>(chunks.size());
        if (n > 0) {
            for (int i = n; i < kLines; ++i) {
                lines[static_cast<size_t>(i - n)] = lines[static_cast<size_t>(i)];
                ages[static_cast<size_t>(i - n)] = ages[static_cast<size_t>(i)];
            }
            // The last chunk goes to the bottom line; with more than 8, only the last 8 stay.
            for (int j = 0; j < std::min(n, kLines); ++j) {
                auto line = static_cast<size_t>(kLines - 1 - j);
                lines[line] = chunks[static_cast<size_t>(n - 1 - j)];
                ages[line] = 0;
            }
        }
    }
    // A new line is aged in the same call that adds it, so it leaves that call at age 1, is still
    // there at 256 and is cleared by the call that would make it 257. Empty lines count as well,
    // which does no more than reset them, since a new chunk starts its age at 0.
    for (size_t i = 0; i < lines.size(); ++i) {
        if (++ages[i] > MSG_MAX_TIMECOUNT) {
            lines[i].clear();
            ages[i] = 0;
        }
    }
}

std::string UIDataReader::LinesText(const std::array<std::string, 8>& lines) {
    std::string text;
    for (size_t i = 0; i < lines.size(); ++i) {
        // Expired or unused lines take up no room, so the text closes up around them. Texts "a"
        // and "b" in the last two places give "\na\n\nb"; index 7 is the bottom line and gets no
        // break after it.
        if (lines[i].empty()) continue;
        text += "\n" + lines[i];
        if (i != 7) text += "\n";
    }
    return text;
}

void UIDataReader::ChatFrame(bool prison) {
    std::vector<std::string>* queue = nullptr;
    if (prison) {
        if (CRMultiplayerManager* m = CRMultiplayerManager::mInstance.get()) queue = &m->mMessageList;
    } else if (ZarnMultiplayerManager* m = ZarnMultiplayerManager::mInstance.get()) {
        queue = &m->mMessageList;
    }
    auto& lines = prison ? msgLineCacheList : fpsMsgLineCacheList;
    auto& ages = prison ? msgCountList : fpsMsgCountList;
    std::string msg;
    bool took = queue && !queue->empty();
    // At most one message leaves the queue per call, so a burst scrolls in over several frames.
    // The text is moved out before the erase, which would destroy it.
    if (took) {
        msg = std::move(queue->front());
        queue->erase(queue->begin());
    }
    const float lineWidth = label_ ? static_cast<float>(label_->width) : kChatLineWidth;
    PushMessage(lines, ages, took ? &msg : nullptr, lineWidth, label_ ? label_->fontSize : kChatFontSize);
    SetLabel(LinesText(lines));
    // A label draws its text in the middle of its rectangle: the rectangle follows the lines, so
    // they hang from the top of the shade instead of floating below it.
    if (label_ && label_->overflow == tv::UILabelOverflow::ResizeHeight) {
        // The measurement has to follow SetLabel, as it depends on the new text. Rounding up
        // avoids clipping a fraction of a line, and an empty text still gets a height of 1.
        const int h = std::max(1, static_cast<int>(std::ceil(label_->printedSize().y)));
        if (label_->height != h) {
            label_->height = h;
            label_->MarkAsChanged();
        }
    }
    // Counts wrapped lines rather than messages: one message wrapped into three lines scales the
    // shade to 96.
    auto shown = static_cast<int>(std::count_if(lines.begin(), lines.end(), [](auto& l) { return !l.empty(); }));
    tv::GameObject* back = TextBackSprite.get();
    auto* w = back ? back->GetComponent<tv::UIWidget>() : nullptr;
    if (!w) return;
    // The layout's own alpha, so the lines stand on a shade rather than a black slab.
    if (backAlpha_ < 0) backAlpha_ = w->color.a > 0 ? w->color.a : 1;
    if (shown > 0) {
        w->SetAlpha(backAlpha_);
        tv::Vector3 s = back->transform()->localScale();
        back->transform()->SetLocalScale({s.x, 32.0f * static_cast<float>(shown), s.z});
    } else {
        // Hides the shade through its alpha alone. The layout's value was stored in backAlpha_
        // before the first such write, so the next message can bring it back.
        w->SetAlpha(0);
    }
}

void UIDataReader::Update() {
    int k = intDataRefresh;
    if (k < 1 || k > 36) return;
    // The cheap labels look their widget up afresh, as the scene may swap it.
    if ((k >= 1 && k <= 5) || (k >= 20 && k <= 22)) label_ = gameObject()->GetComponent<tv::UILabel>();
    PlayerLogic* soldier = PlayerLogic::mInstance.get();
    Game* game = Game::mInstance.get();
    // The slot and blood readers take turns by this counter instead of all refreshing in the same
    // frame.
    int64_t frame = tv::Device::Current().time().frameCount();
    switch (k) {
        case 1:
            if (soldier) SetLabel(fmt::format(" {}/100", soldier->blood));
            break;
        case 2:
            // Online the soldier's own count is shown, in other modes the game's. Both objects
            // must exist, otherwise the label keeps its last text.
            if (soldier && game)
                SetLabel(fmt::format(" x {}", game->gameMode == BattleMode::LocalOnline ? soldier->killedNum
                                                                                        : game->IKillEnemyNum));
            break;
        case 3:
            if (soldier) SetLabel(fmt::format(" x {}", soldier->PeopleNum));
            break;
        case 4:
            if (game) SetLabel(fmt::format(" x {}", game->IKillEnemyNum));
            break;
        case 5:
            if (ZarnMultiplayerManager::mInstance) SetLabel(fmt::format("-{}-", TeamLabel(LocalTeam())));
            break;
        case 7:
            if (!ZarnMultiplayerManager::mInstance) break;
            if (LocalTeam() == 1) SetSprite("player2");
            if (LocalTeam() == 2) SetSprite("player");
            break;
        case 20:
        case 22:
            SetLabel(fmt::format(" x {}", UserDataKit::GetCoins()));
            break;
        case 21:
            // The networked battles count the soldier's own kills, as the HUD's kill reading does.
            if (soldier && game && game->gameMode == BattleMode::LocalOnline)
                SetLabel(fmt::format("Killed : {}", soldier->killedNum));
            else if (game)
                SetLabel(fmt::format("Killed : {}", game->IKillEnemyNum));
            break;
        case 29:
            if (CRMultiplayerManager* m = CRMultiplayerManager::mInstance.get())
                // Once the round runs there is nothing left to wait for.
                SetLabel(m->mEDoorOpenOrClose == 0   ? "Enter the portal to start the game."
                         : m->mEDoorOpenOrClose == 1 ? ""
                                                     : "Wait at least 3 players until the portal appear.");
            break;
        case 30:
            if (CRMultiplayerManager* m = CRMultiplayerManager::mInstance.get())
                SetLabel(TimerText(m->mGameRoundTimeRest));
            break;
        case 31:
            ChatFrame(true);
            break;
        case 32:
            ChatFrame(false);
            break;
        case 33: {
            if (!ZarnMultiplayerManager::mInstance) break;
            if (LocalTeam() == 2) SetSprite("blood_red");
            if (LocalTeam() == 1) SetSprite("blood_green");
            if (!soldier) break;
            // The widget is the full bar; its width follows health (0 to 100) as the bar's scale does.
            float health = std::clamp(static_cast<float>(soldier->blood), 0.0f, 100.0f);
            // Only x is replaced, so the bar keeps its laid-out height and depth. A blood of 75
            // gives a scale of 0.75, and values outside 0 to 100 are clamped beforehand so the bar
            // neither flips nor overshoots.
            tv::Vector3 sc = transform()->localScale();
            transform()->SetLocalScale({health / 100.0f, sc.y, sc.z});
            break;
        }
        case 36:
            // Refreshes one frame in five. Unlike the other blood bar it leaves the transform
            // alone and sets the sprite's fill, so 50 becomes 0.5.
            if (frame % 5 == 1)
                if (CRPlayer* p = CRPlayer::mInstance.get())
                    if (sprite_) sprite_->SetFillAmount(std::clamp(static_cast<float>(p->m_Blood) / 100.0f, 0.0f, 1.0f));
            break;
        default:
            break;
    }
    // Each of the three groups covers six slots, and a slot is refreshed when the frame number
    // modulo 6 equals its index. Number 10 is slot 2 and runs on frames 2, 8, 14 and so on, so a
    // change may take up to six frames to appear.
    if (k >= 8 && k <= 13 && frame % 6 == k - 8) {
        const CRSTProp* p = PropSlot(k - 8);
        SetSprite(p ? p->PropIconName : "Null");
    } else if (k >= 14 && k <= 19 && frame % 6 == k - 14) {
        const CRSTProp* p = PropSlot(k - 14);
        SetLabel(p ? std::to_string(p->PropNum) : "");
    } else if (k >= 23 && k <= 28 && frame % 6 == k - 23) {
        const CRSTProp* p = PropSlot(k - 23);
        SetSprite(p && p->PropSelected ? "PropKuangS" : "PropKuang");
    }
}
