#pragma once
// The front end's scene controller. Buttons reach the match and battle controllers through its
// class-wide events; the panels and scene changes it also drives build on this.
#include <array>
#include <cstdint>
#include <string>

#include "frontend/GameEvent.h"
#include "frontend/UITags.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"

class UIMenuDirector : public tv::Component {
    TV_COMPONENT(UIMenuDirector)
public:
    using GamePauseEventHandler = GameEvent<>::Callback;
    using GameRestartEventHandler = GameEvent<>::Callback;
    using GameMenuEventHandler = GameEvent<>::Callback;
    using GameOverEventHandler = GameEvent<>::Callback;
    using GameResumeEventHandler = GameEvent<>::Callback;
    using GamePlayEventHandler = GameEvent<>::Callback;
    using GameModSelectEventHandler = GameEvent<int32_t>::Callback;
    using PropEventHandler = GameEvent<const std::string&>::Callback;
    using FireEventHandler = GameEvent<>::Callback;
    using AimEventHandler = GameEvent<>::Callback;
    using JumpEventHandler = GameEvent<>::Callback;
    using RightTapEventHandler = GameEvent<>::Callback;
    using UpgradeEventHandler = GameEvent<int32_t>::Callback;
    using CancelBtnEventHandler = GameEvent<>::Callback;
    using VerifyOKEventHandler = GameEvent<>::Callback;
    using TipsOKEventHandler = GameEvent<>::Callback;
    using AddBulletEventHandler = GameEvent<>::Callback;
    using RespawnEventHandler = GameEvent<>::Callback;
    using CRRestartEventHandler = GameEvent<>::Callback;
    using SendMsgEventHandler = GameEvent<const std::string&>::Callback;
    using CRStartEventHandler = GameEvent<>::Callback;

    static inline thread_local GameEvent<> OnGamePaused;
    static inline thread_local GameEvent<> OnGameRestart;
    static inline thread_local GameEvent<> OnGameMenu;
    static inline thread_local GameEvent<> OnGameOver;
    static inline thread_local GameEvent<> OnGameResume;
    static inline thread_local GameEvent<> OnGamePlay;
    static inline thread_local GameEvent<int32_t> OnModSelect;
    static inline thread_local GameEvent<const std::string&> OnProp;
    static inline thread_local GameEvent<> OnFire;
    static inline thread_local GameEvent<> OnAim;
    static inline thread_local GameEvent<> OnJump;
    static inline thread_local GameEvent<> OnRightTap;
    static inline thread_local GameEvent<int32_t> OnUpgrade;
    static inline thread_local GameEvent<> OnCancel;
    static inline thread_local GameEvent<> OnVerifyOK;
    static inline thread_local GameEvent<> OnTipsOK;
    static inline thread_local GameEvent<> OnAddBullet;
    static inline thread_local GameEvent<> OnRespawn;
    static inline thread_local GameEvent<> OnCRRestart;
    static inline thread_local GameEvent<const std::string&> OnSendMsg;
    static inline thread_local GameEvent<> OnCRStart;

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

    // The engine's scene for a tag; empty (no scene) for Nil and for values outside the enumeration.
    static std::string GetSceneNameByTag(SceneTag sTag);

private:
    static constexpr size_t kPanelTagCount = 24;
    tv::GameObject* Panel(PanelTag pTag) const;
    void FadePanel(PanelTag pTag, float duration, float alpha);
    std::array<tv::Ref<tv::GameObject>, kPanelTagCount> panels_;
};
