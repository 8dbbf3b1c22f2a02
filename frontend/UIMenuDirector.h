#pragma once
// The front end's scene controller. Buttons reach the match and battle controllers through its
// class-wide events; the panels and scene changes it also drives build on this.
#include <array>
#include <cstdint>
#include <string>

#include "platform/core/Event.h"
#include "frontend/UITags.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"

class UIMenuDirector : public tv::Component {
    TV_COMPONENT(UIMenuDirector)
public:
    using GamePauseEventHandler = tv::Event<>::Callback;
    using GameRestartEventHandler = tv::Event<>::Callback;
    using GameMenuEventHandler = tv::Event<>::Callback;
    using GameOverEventHandler = tv::Event<>::Callback;
    using GameResumeEventHandler = tv::Event<>::Callback;
    using GamePlayEventHandler = tv::Event<>::Callback;
    using GameModSelectEventHandler = tv::Event<int32_t>::Callback;
    using PropEventHandler = tv::Event<const std::string&>::Callback;
    using FireEventHandler = tv::Event<>::Callback;
    using AimEventHandler = tv::Event<>::Callback;
    using JumpEventHandler = tv::Event<>::Callback;
    using RightTapEventHandler = tv::Event<>::Callback;
    using UpgradeEventHandler = tv::Event<int32_t>::Callback;
    using CancelBtnEventHandler = tv::Event<>::Callback;
    using VerifyOKEventHandler = tv::Event<>::Callback;
    using TipsOKEventHandler = tv::Event<>::Callback;
    using AddBulletEventHandler = tv::Event<>::Callback;
    using RespawnEventHandler = tv::Event<>::Callback;
    using CRRestartEventHandler = tv::Event<>::Callback;
    using SendMsgEventHandler = tv::Event<const std::string&>::Callback;
    using CRStartEventHandler = tv::Event<>::Callback;

    static inline thread_local tv::Event<> OnGamePaused;
    static inline thread_local tv::Event<> OnGameRestart;
    static inline thread_local tv::Event<> OnGameMenu;
    static inline thread_local tv::Event<> OnGameOver;
    static inline thread_local tv::Event<> OnGameResume;
    static inline thread_local tv::Event<> OnGamePlay;
    static inline thread_local tv::Event<int32_t> OnModSelect;
    static inline thread_local tv::Event<const std::string&> OnProp;
    static inline thread_local tv::Event<> OnFire;
    static inline thread_local tv::Event<> OnAim;
    static inline thread_local tv::Event<> OnJump;
    static inline thread_local tv::Event<> OnRightTap;
    static inline thread_local tv::Event<int32_t> OnUpgrade;
    static inline thread_local tv::Event<> OnCancel;
    static inline thread_local tv::Event<> OnVerifyOK;
    static inline thread_local tv::Event<> OnTipsOK;
    static inline thread_local tv::Event<> OnAddBullet;
    static inline thread_local tv::Event<> OnRespawn;
    static inline thread_local tv::Event<> OnCRRestart;
    static inline thread_local tv::Event<const std::string&> OnSendMsg;
    static inline thread_local tv::Event<> OnCRStart;

    // The director of the loaded scene; null between one scene's director and the next.
    static inline thread_local tv::Ref<UIMenuDirector> mInstance;

    SceneTag curSceneTag = SceneTag::Nil;
    // The chat-text panel has been pushed into view.
    bool isShowChatText = false;

    void Awake() override;
    void OnDestroy() override;

    // Shows (pops up) or hides (pushes away) the panel a tag names; a missing panel does nothing.
    void PopPanel(PanelTag pTag);
    void PushPanel(PanelTag pTag);
    bool IsPanelShown(PanelTag pTag) const;

    void GenGamePauseEvent();
    void GenGameResartEvent();
    void GenGameMenuEvent();
    void GenGameOverEvent();
    void GenGameResumeEvent();
    void GenGamePlayEvent();
    void GenGameModSelectEvent(int32_t sTag);
    void GenPropEvent(const std::string& str);
    void GenFireEvent();
    void GenAimEvent();
    void GenJumpEvent();
    void GenRightTapEvent();
    void GenUpgradeEvent(int32_t mtag);
    void GenCancelEvent();
    void GenVerifyOKEvent();
    void GenTipsOKEvent();
    void GenAddBulletEvent();
    void GenRespawnEvent();
    void GenCRRestartEvent();
    void GenSendMsgEvent(const std::string& str);
    void GenCRStartEvent();

    // Raise the chat lines ("ChatText") while the chat field is selected, and put them back when a
    // line is sent. Heights are in root units, where the screen spans -1 to 1.
    void UpChatTextPosition();
    void ResetChatTextPosition();

    // The engine's scene for a tag; empty (no scene) for Nil and for values outside the enumeration.
    static std::string GetSceneNameByTag(SceneTag sTag);

private:
    static constexpr size_t kPanelTagCount = 24;
    tv::GameObject* Panel(PanelTag pTag) const;
    void FadePanel(PanelTag pTag, float duration, float alpha);
    std::array<tv::Ref<tv::GameObject>, kPanelTagCount> panels_;
};
