#include "frontend/UIMenuDirector.h"

#include "frontend/UIRootUnits.h"

#include "platform/core/Engine.h"
#include "platform/core/Fields.h"
#include "platform/ui/Tween.h"
#include "platform/ui/Widgets.h"

TV_DEFINE_COMPONENT(UIMenuDirector)
void UIMenuDirector::Describe(tv::TypeBuilder<UIMenuDirector>& t) {
    t.Field("curSceneTag", &UIMenuDirector::curSceneTag)
        .Field("isShowChatText", &UIMenuDirector::isShowChatText)
        .Method("GenGamePauseEvent", &UIMenuDirector::GenGamePauseEvent)
        .Method("GenGameResartEvent", &UIMenuDirector::GenGameResartEvent)
        .Method("GenGameMenuEvent", &UIMenuDirector::GenGameMenuEvent)
        .Method("GenGameOverEvent", &UIMenuDirector::GenGameOverEvent)
        .Method("GenGameResumeEvent", &UIMenuDirector::GenGameResumeEvent)
        .Method("GenGamePlayEvent", &UIMenuDirector::GenGamePlayEvent)
        .Method("GenGameModSelectEvent", &UIMenuDirector::GenGameModSelectEvent)
        .Method("GenPropEvent", &UIMenuDirector::GenPropEvent)
        .Method("GenFireEvent", &UIMenuDirector::GenFireEvent)
        .Method("GenJumpEvent", &UIMenuDirector::GenJumpEvent)
        .Method("GenRightTapEvent", &UIMenuDirector::GenRightTapEvent)
        .Method("GenUpgradeEvent", &UIMenuDirector::GenUpgradeEvent)
        .Method("GenCancelEvent", &UIMenuDirector::GenCancelEvent)
        .Method("GenVerifyOKEvent", &UIMenuDirector::GenVerifyOKEvent)
        .Method("GenTipsOKEvent", &UIMenuDirector::GenTipsOKEvent)
        .Method("GenAddBulletEvent", &UIMenuDirector::GenAddBulletEvent)
        .Method("GenRespawnEvent", &UIMenuDirector::GenRespawnEvent)
        .Method("GenCRRestartEvent", &UIMenuDirector::GenCRRestartEvent)
        .Method("GenSendMsgEvent", &UIMenuDirector::GenSendMsgEvent)
        .Method("GenCRStartEvent", &UIMenuDirector::GenCRStartEvent)
        .Method("UpChatTextPosition", &UIMenuDirector::UpChatTextPosition)
        .Method("ResetChatTextPosition", &UIMenuDirector::ResetChatTextPosition);
}

namespace {
// Scene objects of the panels by tag. The loading roots are assigned in the scene and the side menus
// are only slid, so they have no name here.
constexpr std::array<const char*, 24> kPanelNames = {
    nullptr,         "Panel(Pause)", "Panel(GameOver)",       "Panel(ToolBar)", "Panel(Control)",
    "Panel(Verify)", "Panel(Tips)",  "Panel(Coins)",          "Panel(Weapons)", "Panel(AddBulletTips)",
    nullptr,         nullptr,        "Panel(Coins)",          "Panel(YouWin)",  "Panel(YouLose)",
    "Panel(YouDie)", "Panel(Lobby)", "Panel(Chat)",           nullptr,          nullptr,
    nullptr,         nullptr,        "Panel(LostConnection)", "Panel(ChatText)"};
}  // namespace

void UIMenuDirector::Awake() {
    mInstance = this;
    for (size_t i = 0; i < kPanelNames.size(); ++i)
        if (kPanelNames[i]) panels_[i] = tv::Find(kPanelNames[i]);
    // The round's result panels wait out of sight until the round ends.
    for (PanelTag t : {PanelTag::YouWinPanel, PanelTag::YouLosePanel, PanelTag::YouDiePanel}) PushPanel(t);
}

tv::GameObject* UIMenuDirector::Panel(PanelTag pTag) const {
    auto i = static_cast<size_t>(pTag);
    return i < panels_.size() ? panels_[i].get() : nullptr;
}

void UIMenuDirector::PopPanel(PanelTag pTag) {
    if (auto* p = Panel(pTag)) p->SetActive(true);
}

void UIMenuDirector::PushPanel(PanelTag pTag) {
    if (auto* p = Panel(pTag)) p->SetActive(false);
}

bool UIMenuDirector::IsPanelShown(PanelTag pTag) const {
    auto* p = Panel(pTag);
    return p && p->activeSelf();
}

void UIMenuDirector::OnDestroy() {
    if (mInstance == this) mInstance = nullptr;
}

void UIMenuDirector::FadePanel(PanelTag pTag, float duration, float alpha) {
    if (tv::GameObject* p = Panel(pTag)) tv::TweenAlpha::Begin(p, duration, alpha);
}

void UIMenuDirector::GenGamePauseEvent() {
    FadePanel(PanelTag::PausePanel, 0.5f, 1);
    OnGamePaused.Raise();
}
void UIMenuDirector::GenGameResartEvent() {
    OnGameRestart.Raise();
}
void UIMenuDirector::GenGameMenuEvent() {
    OnGameMenu.Raise();
}
void UIMenuDirector::GenGameOverEvent() {
    OnGameOver.Raise();
}
void UIMenuDirector::GenGameResumeEvent() {
    FadePanel(PanelTag::PausePanel, 0.5f, 0);
    OnGameResume.Raise();
}
void UIMenuDirector::GenGamePlayEvent() {
    OnGamePlay.Raise();
}
void UIMenuDirector::GenGameModSelectEvent(int32_t sTag) {
    OnModSelect.Raise(sTag);
}
void UIMenuDirector::GenPropEvent(const std::string& str) {
    OnProp.Raise(str);
}
void UIMenuDirector::GenFireEvent() {
    OnFire.Raise();
}
void UIMenuDirector::GenAimEvent() {
    OnAim.Raise();
}
void UIMenuDirector::GenJumpEvent() {
    OnJump.Raise();
}
void UIMenuDirector::GenRightTapEvent() {
    OnRightTap.Raise();
}
void UIMenuDirector::GenUpgradeEvent(int32_t mtag) {
    OnUpgrade.Raise(mtag);
}
void UIMenuDirector::GenCancelEvent() {
    OnCancel.Raise();
}
void UIMenuDirector::GenVerifyOKEvent() {
    OnVerifyOK.Raise();
}
void UIMenuDirector::GenTipsOKEvent() {
    OnTipsOK.Raise();
}
void UIMenuDirector::GenAddBulletEvent() {
    OnAddBullet.Raise();
}

void UIMenuDirector::GenRespawnEvent() {
    tv::LogInfo("GenRespawnEvent");
    if (OnRespawn.empty()) return;
    tv::LogInfo("GenRespawnEvent  aaa");
    OnRespawn.Raise();
}

void UIMenuDirector::GenCRRestartEvent() {
    OnCRRestart.Raise();
}

void UIMenuDirector::GenSendMsgEvent(const std::string& str) {
    // The chat text shows whether or not there is a line to send.
    FadePanel(PanelTag::ChatTextPanel, 0.05f, 1);
    isShowChatText = true;
    if (tv::GameObject* button = tv::Find("Image Button(PushChatText)")) {
        if (auto* b = button->GetComponent<tv::UIImageButton>()) b->normalSprite = "PopChatText";
        tv::Transform* t = button->transform();
        if (t->childCount() > 0)
            if (auto* sprite = t->GetChild(0)->gameObject()->GetComponent<tv::UISprite>())
                sprite->SetSpriteName("PopChatText");
    }
    if (str.empty()) return;
    OnSendMsg.Raise(str);
}

void UIMenuDirector::GenCRStartEvent() {
    OnCRStart.Raise();
}

namespace {
// Sets the world height of "ChatText" in root units, keeping x and z.
void SetChatTextHeight(float rootUnits) {
    tv::GameObject* chat = tv::Find("ChatText");
    if (!chat) return;
    tv::Vector3 p = chat->transform()->position();
    chat->transform()->SetPosition({p.x, RootUnitsToWorld(chat, {0, rootUnits, 0}).y, p.z});
}
}  // namespace

void UIMenuDirector::UpChatTextPosition() {
    SetChatTextHeight(0.1f);
}

void UIMenuDirector::ResetChatTextPosition() {
    SetChatTextHeight(-0.55f);
}

std::string UIMenuDirector::GetSceneNameByTag(SceneTag sTag) {
    switch (sTag) {
        case SceneTag::MainMenu:
            return "MainMenu";
        case SceneTag::FreeRun:
            return "FreeRun";
        case SceneTag::FreeRun2:
            return "FreeRun2";
        case SceneTag::MultiplayerLocal:
            return "MultiplayerSelect";
        case SceneTag::SinglePlayer:
            return "SingleplayerSelect";
        case SceneTag::Zarn:
            return "CRScene1";
        case SceneTag::Store:
            return "StoreScene";
        case SceneTag::Nil:
            break;
    }
    return {};
}
