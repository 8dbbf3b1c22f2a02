#pragma once
// The front end's scene controller. Buttons reach the match and battle controllers through its
// class-wide events; it also shows and hides the scene's panels by tag, changes scenes (through the
// loading screen where a load takes a while), slides the menus and watches coins and the connection.
#include <array>
#include <cstdint>
#include <string>

#include "platform/core/Event.h"
#include "frontend/UITags.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"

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

    // The loading screen and the UI root it replaces; assigned in the scene, never looked up.
    tv::Ref<tv::GameObject> mUIRootLoading;
    tv::Ref<tv::GameObject> lUIRootLoading;
    // Moved out of the banner's way while adverts are off; assigned in the scene.
    tv::Ref<tv::GameObject> forAdsBannerNode;
    // Local height of the raised chat bar.
    float chatPosY = 0;
    // The scene the next play action loads.
    SceneTag curSceneTag = SceneTag::SinglePlayer;
    // The chat lines are in view.
    bool isShowChatText = true;
    // The chat input panel is open.
    bool isChat = false;
    // Coin balance of the previous and of this frame; a fall shows the spending notice.
    int32_t preCoins = 0;
    int32_t curCoins = 0;
    // Weapon type of the pending upgrade (1 Deagle, 2 AK, 3 M4, 4 Rifle).
    int32_t wTag = 0;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // Shows (pops up) or hides (pushes away) the panel a tag names; a missing panel does nothing.
    void PopPanel(PanelTag pTag);
    void PushPanel(PanelTag pTag);
    bool IsPanelShown(PanelTag pTag) const;
    // The scene object a tag names; null when the scene lacks it.
    tv::GameObject* PanelObject(PanelTag pTag) const { return Panel(pTag); }

    void ToScene(SceneTag sTag);
    void ToSelectedModPic(SceneModTag sTag);
    void ToSubScene(MenuSubSceneTag) {}
    void GetWeaponType(int32_t mtag) { wTag = mtag; }
    // Slide the top and side menus out and back, and the chat bar up and down.
    void TopUpEvent();
    void TopDownEvent();
    void BottomUpEvent();
    void BottomDownEvent();
    // Fades the chat lines out (true) or in (false).
    void PushChatTextEvent(bool bTemp);
    void MovePositionForBanner();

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

    tv::Routine StartSingleScene();
    tv::Routine PushAddBulletTipsPanel(float seconds);
    tv::Routine PoPBottomUpBtn(float seconds);
    tv::Routine PoPTopDownBtn(float seconds);
    tv::Routine PushUIRootLoading(float seconds);

    // Sets the chat-lines button's sprites to "PopChatText" (shown) or "PushChatText" (hidden).
    static void SetChatTextButtonSprites(tv::GameObject* button, bool shown);

    // The console and calls by name give tags as numbers.
    void PopPanelByNumber(int32_t t) { PopPanel(static_cast<PanelTag>(t)); }
    void PushPanelByNumber(int32_t t) { PushPanel(static_cast<PanelTag>(t)); }
    void ToSceneByNumber(int32_t t) { ToScene(static_cast<SceneTag>(t)); }
    void ToSelectedModPicByNumber(int32_t t) { ToSelectedModPic(static_cast<SceneModTag>(t)); }

private:
    static constexpr size_t kPanelTagCount = 24;
    tv::GameObject* Panel(PanelTag pTag) const;
    void FadePanel(PanelTag pTag, float duration, float alpha);
    void ShowCoinNotice(const std::string& text);
    void WatchConnection();
    void MarkShown(tv::GameObject* p, bool shown);
    std::array<tv::Ref<tv::GameObject>, kPanelTagCount> panels_;
    std::array<bool, kPanelTagCount> shown_{};
    tv::Ref<tv::GameObject> backSprite_, addBulletTipsLabel_, coinTipsPanel_, bottomUpBtn_, topDownBtn_,
        verifyLabel_, switchBtn_, pushChatTextBtn_, chatText_;
};
