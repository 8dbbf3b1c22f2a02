#pragma once
// The in-match buttons' operations, one per kind of button; the match code also calls it to open
// the result panels. Everything goes through the director of the scene, and does nothing without one.
#include <cstdint>
#include <string>

#include "frontend/UITags.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"

class UIMenuDirectorExt : public tv::Component {
    TV_COMPONENT(UIMenuDirectorExt)
public:
    static inline thread_local tv::Ref<UIMenuDirectorExt> mInstance;

    void Awake() override { mInstance = this; }
    void OnDestroy() override {
        if (mInstance == this) mInstance = nullptr;
    }

    void PauseBtnPressed();
    // The single-player battle has ended (called by name by the player soldier).
    void GameOverEvent();
    void MenuBtnPressed();
    void RestartBtnPressed();
    void ResumeBtnPressed();
    // Loads the director's chosen scene, or the tag's.
    void PlayBtnPressed();
    void PlayBtnPressed(SceneTag sTag);
    void ModBtnPressed(SceneModTag mtag);
    void LeaderboardBtnPressed() {}
    void PropBtnPressed(const std::string& spriteName);
    void FireBtnPressed();
    void JumpBtnPressed();
    void RightTapPressed();
    void AimBtnPressed();
    void SinglePlayerBtnPressed(SceneTag mtag);
    void ZarnBtnPressed(SceneTag mtag);
    // Opens the confirmation when the coins reach the upgrade's price, else the not-enough-coins
    // notice; a weapon at neither level 1 nor 2 does nothing.
    void UpgradeBtnPressed(int32_t mtag);
    void CancelBtnPressed();
    void VerifyOKBtnPressed();
    void TipsOKBtnPressed();
    void StoreBtnPressed();
    void AddBulletBtnPressed();
    void QuitBtnPressed();
    void RespawnBtnPressed();
    void CRRestartBtnPressed();
    void ChatBtnPressed();
    void SendMsgBtnPressed() {}
    void BottomUpBtnPressed();
    void BottomDownBtnPressed();
    void TopUpBtnPressed();
    void TopDownBtnPressed();
    void PushChatTextBtnPressed();
    // 0 shows the win panel, 1 the lose panel, 2 the you-die panel; other values nothing.
    void CRGameOverEvent(int32_t iTag);
    void CRDiePanelPushEvent();

private:
    void HideResults();
};
