#pragma once
// The match's own HUD controls: the sprint potion (open one from the stock, then use it; a free
// sprint is ready again 300 s after each use), the cop's portal button, jump and bomb. The
// director raises the scene's events; CRUIEventInteract turns them into the player's input.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "platform/ui/Widgets.h"

class UICRSceneDirector : public tv::Component {
    TV_COMPONENT(UICRSceneDirector)
public:
    using RunEventHandler = tv::Event<>::Callback;
    using TransmitEventHandler = tv::Event<>::Callback;
    using JumpEventHandler = tv::Event<>::Callback;
    using BombEventHandler = tv::Event<>::Callback;

    // Seconds from a use of the sprint until the next free one is ready.
    static constexpr float kPotionRechargeSeconds = 300;

    static inline thread_local tv::Ref<UICRSceneDirector> mInstance;
    // A sprint potion was used.
    static inline thread_local tv::Event<> OnRun;
    // The cop's portal button was pressed.
    static inline thread_local tv::Event<> OnTransmit;
    // Nothing raises it in a match; the hub's jump is another event.
    static inline thread_local tv::Event<> OnJump;
    static inline thread_local tv::Event<> OnBomb;

    // Clip names: 0 refusal, 1 potion opened, 2 potion used.
    std::vector<std::string> potionClips;
    tv::Ref<tv::UIImageButton> usingPotionBtn;
    tv::Ref<tv::UIImageButton> openPotionBtn;
    // Filled overlay over the use button: the part of the recharge still to run.
    tv::Ref<tv::UISprite> usingPotionFrontSprite;
    tv::Ref<tv::UILabel> potionNumLabel;
    int32_t curSprintPotionNum = 0;
    // Seconds since the sprint was last used (the recharge clock).
    float originTime = 0;
    // A sprint is ready; while it is, no potion can be opened.
    bool canUsingSprintPotion = false;
    // Shown for 1 s after a refused press.
    tv::Ref<tv::GameObject> tapUsePotionTip;
    tv::Ref<tv::GameObject> tapOpenPotionTip;
    bool isTapTipAnimating = false;
    tv::Ref<tv::UILabel> bombNumLabel;
    tv::Ref<tv::UIImageButton> bombBtn;
    tv::Ref<tv::UIImageButton> transmitBtn;
    // A video-recording caption and toggle that the HUD keeps hidden.
    tv::Ref<tv::GameObject> recordText;
    tv::Ref<tv::GameObject> recordToggleObj;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void OpenOnePotionBtnPressed();
    void UsingPotionBtnPressed();
    void TransmitBtnPressed();
    void BombBtnPressed();
    // Stores "OnJump" := 1 for the movement controller.
    void JumpBtnPressed();
    static void GenRunEvent();
    static void GenTransmitEvent();
    static void GenBombEvent();
    static void GenJumpEvent();
    // Called by name by the local cop once the entrance is open.
    void ShowTransmitBtnEvent(bool bTemp);
    // 0 or less hides the bomb button.
    void UpdateBombNum(int32_t iTemp);
    void ShowTapTip();
    void HideTapTip();
    tv::Routine HideTapOpenPotionTip(float seconds);
    tv::Routine HideTapUsePotionTip(float seconds);
    void SetUsingPotionFrontSpriteFillAmount();
    void RefreshRecordText();

private:
    void PlayClip(size_t index);
    void ShowPotionNum();
    void SetOverlayAlpha(float a);
};
