#pragma once
// The store scene's controller: the skin page (a turning model, unlock with coins, wear) and the
// theme page. What lasts is stored by the profile; the indices here are screen state only.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/ui/Widgets.h"
#include "profile/ItemCatalogue.h"

class UIStoreDirector : public tv::Component {
    TV_COMPONENT(UIStoreDirector)
public:
    static constexpr int kSkinCount = 28;
    static constexpr int kThemeCount = 3;
    static inline thread_local tv::Ref<UIStoreDirector> mInstance;

    tv::Ref<tv::GameObject> scrollView;        // "View UI"
    tv::Ref<tv::GameObject> upgradeTipsPanel;  // "Panel(UpgradeTips)", hidden at start
    tv::Ref<tv::GameObject> tipsWindowTop;     // the two halves of the sliding tip window
    tv::Ref<tv::GameObject> tipsWindowBottom;
    tv::Ref<tv::GameObject> toolPanelBg;  // "Sprite (ToolBlackStrip)"
    tv::Ref<tv::GameObject> rootPanel;
    std::vector<std::string> skinNameList;
    std::vector<GSkinItemInfo> gSkinItemInfo;  // same order as skinNameList
    GSkinItemInfo curSkinInfo;                 // the worn skin
    int32_t curSkinId = 0;                     // on show, 0..27
    int32_t skinUsingId = 0;                   // worn
    int32_t oldCurSkinId = 0;
    // Material names by skin index; only the body materials are applied.
    std::array<std::string, kSkinCount> hatSkin;
    std::array<std::string, kSkinCount> bodySkin;
    tv::Ref<tv::GameObject> body1, body2, body3, body4, body5, body6;
    tv::Ref<tv::GameObject> roleModel;
    tv::Ref<tv::UILabel> skinDisNameLabel, skinPriceLabel, skinSetUnlockLabel;
    tv::Ref<tv::GameObject> skinLockSprite;  // alpha 1 on a locked skin, 0 on an owned one
    tv::Ref<tv::UIImageButton> setUnlockBtn;
    tv::Ref<tv::GameObject> skinTipPanel;
    tv::Ref<tv::UILabel> skinTipLabel;
    tv::Ref<tv::GameObject> skinPagePanel, skinPageBtn;
    tv::Ref<tv::UIImageButton> exportSkinBtn;  // enabled on an owned skin; does nothing
    tv::Ref<tv::UIImageButton> closeWebViewBtn;
    // 3/64 of the screen height in pixels, taken when the director is made.
    float deltaScreenHeight = 0;
    tv::Ref<tv::GameObject> equipPagePanel, equipPageBtn;
    tv::Ref<tv::GameObject> themeTextrue;  // a texture widget
    std::array<std::string, kThemeCount> themeTextrueArray;
    // Theme type (normal 0, Christmas 1, pirate 2) by index.
    std::array<int32_t, kThemeCount> themeAll = {0, 1, 2};
    int32_t curThemeIndex = 0;
    tv::Ref<tv::UISprite> equippedSprite;  // alpha 1 when the theme on show is equipped
    int32_t curEquippedThemeType = 0;
    tv::Ref<tv::UILabel> themeNumLabel;  // " x " and the sprint-potion count

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void SkinPageBtnPressed();
    void EquipPageBtnPressed();
    void LeftSkinBtnPressed();
    void RightSkinBtnPressed();
    void SkinSetUnlockBtnPressed();
    void CloseSkinTipBtnPressed();
    void LeftPackBtnPressed();
    void RightPackBtnPressed();
    void EquipThemeBtnPressed();
    void SkinUploadBtnPressed();
    void CloseWebViewBtnPressed();
    void GetSkinData();
    void SetSkinData();
    void InitThemeData();
    // Applies bodySkin[iTemp] to the six body parts.
    void setMaterial(int32_t iTemp);

private:
    const GSkinItemInfo* SkinOnShow() const;
    void ShowTheme();
    void StepTheme(int step);
    void SlideTips(float top, float bottom);
};
