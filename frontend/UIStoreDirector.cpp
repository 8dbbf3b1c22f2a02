/*
 * Runs the store scene's two pages, skins and themes, and the tip shown when coins are short. For
 * skins, GetSkinData reloads the list and finds the worn one, and SetSkinData then draws the entry
 * at curSkinId; browsing moves only that index, while skinUsingId marks the worn skin. Themes work
 * alike with curThemeIndex for the one on show and curEquippedThemeType for the one in use.
 * Purchases and choices are stored through GrowthManagerKit, so the page must be reloaded or
 * patched after each change.
 */
#include "frontend/UIStoreDirector.h"

#include "frontend/UIRootUnits.h"

#include "platform/core/Engine.h"
#include "platform/core/Fields.h"
#include "platform/render/RenderComponents.h"
#include "platform/ui/Tween.h"
#include "profile/Growth.h"
#include "profile/UserData.h"

TV_DEFINE_COMPONENT(UIStoreDirector)
void UIStoreDirector::Describe(tv::TypeBuilder<UIStoreDirector>& t) {
    // These strings bind scene data and calls by name, so odd spellings such as themeTextrue have
    // to stay in step with whatever uses them.
    t.Field("scrollView", &UIStoreDirector::scrollView)
        .Field("upgradeTipsPanel", &UIStoreDirector::upgradeTipsPanel)
        .Field("tipsWindowTop", &UIStoreDirector::tipsWindowTop)
        .Field("tipsWindowBottom", &UIStoreDirector::tipsWindowBottom)
        .Field("toolPanelBg", &UIStoreDirector::toolPanelBg)
        .Field("rootPanel", &UIStoreDirector::rootPanel)
        .Field("curSkinId", &UIStoreDirector::curSkinId)
        .Field("skinUsingId", &UIStoreDirector::skinUsingId)
        .Field("oldCurSkinId", &UIStoreDirector::oldCurSkinId)
        .Field("hatSkin", &UIStoreDirector::hatSkin)
        .Field("bodySkin", &UIStoreDirector::bodySkin)
        .Field("body1", &UIStoreDirector::body1)
        .Field("body2", &UIStoreDirector::body2)
        .Field("body3", &UIStoreDirector::body3)
        .Field("body4", &UIStoreDirector::body4)
        .Field("body5", &UIStoreDirector::body5)
        .Field("body6", &UIStoreDirector::body6)
        .Field("roleModel", &UIStoreDirector::roleModel)
        .Field("skinDisNameLabel", &UIStoreDirector::skinDisNameLabel)
        .Field("skinPriceLabel", &UIStoreDirector::skinPriceLabel)
        .Field("skinSetUnlockLabel", &UIStoreDirector::skinSetUnlockLabel)
        .Field("skinLockSprite", &UIStoreDirector::skinLockSprite)
        .Field("setUnlockBtn", &UIStoreDirector::setUnlockBtn)
        .Field("skinTipPanel", &UIStoreDirector::skinTipPanel)
        .Field("skinTipLabel", &UIStoreDirector::skinTipLabel)
        .Field("skinPagePanel", &UIStoreDirector::skinPagePanel)
        .Field("skinPageBtn", &UIStoreDirector::skinPageBtn)
        .Field("exportSkinBtn", &UIStoreDirector::exportSkinBtn)
        .Field("closeWebViewBtn", &UIStoreDirector::closeWebViewBtn)
        .Field("deltaScreenHeight", &UIStoreDirector::deltaScreenHeight)
        .Field("equipPagePanel", &UIStoreDirector::equipPagePanel)
        .Field("equipPageBtn", &UIStoreDirector::equipPageBtn)
        .Field("themeTextrue", &UIStoreDirector::themeTextrue)
        .Field("themeTextrueArray", &UIStoreDirector::themeTextrueArray)
        .Field("themeAll", &UIStoreDirector::themeAll)
        .Field("curThemeIndex", &UIStoreDirector::curThemeIndex)
        .Field("equippedSprite", &UIStoreDirector::equippedSprite)
        .Field("curEquippedThemeType", &UIStoreDirector::curEquippedThemeType)
        .Field("themeNumLabel", &UIStoreDirector::themeNumLabel)
        .Method("SkinPageBtnPressed", &UIStoreDirector::SkinPageBtnPressed)
        .Method("EquipPageBtnPressed", &UIStoreDirector::EquipPageBtnPressed)
        .Method("LeftSkinBtnPressed", &UIStoreDirector::LeftSkinBtnPressed)
        .Method("RightSkinBtnPressed", &UIStoreDirector::RightSkinBtnPressed)
        .Method("SkinSetUnlockBtnPressed", &UIStoreDirector::SkinSetUnlockBtnPressed)
        .Method("CloseSkinTipBtnPressed", &UIStoreDirector::CloseSkinTipBtnPressed)
        .Method("LeftPackBtnPressed", &UIStoreDirector::LeftPackBtnPressed)
        .Method("RightPackBtnPressed", &UIStoreDirector::RightPackBtnPressed)
        .Method("EquipThemeBtnPressed", &UIStoreDirector::EquipThemeBtnPressed)
        .Method("SkinUploadBtnPressed", &UIStoreDirector::SkinUploadBtnPressed)
        .Method("CloseWebViewBtnPressed", &UIStoreDirector::CloseWebViewBtnPressed)
        .Method("GetSkinData", &UIStoreDirector::GetSkinData)
        .Method("SetSkinData", &UIStoreDirector::SetSkinData)
        .Method("InitThemeData", &UIStoreDirector::InitThemeData)
        .Method("setMaterial", &UIStoreDirector::setMaterial);
}

namespace {
// This and the helpers below accept null, so a widget absent from the scene skips its own update
// without stopping the rest of the page.
void SetActive(tv::GameObject* go, bool on) {
    if (go) go->SetActive(on);
}

// A tab's look: the button's normal sprite and the sprite of its first child.
void SetTabSprite(tv::GameObject* tab, const std::string& sprite) {
    if (!tab) return;
    if (auto* b = tab->GetComponent<tv::UIImageButton>()) b->SetNormalSprite(sprite);
    tv::Transform* t = tab->transform();
    // The child count is checked first because GetChild(0) needs a child to exist; a first child
    // without a sprite is left alone.
    if (t->childCount() > 0)
        if (auto* s = t->GetChild(0)->gameObject()->GetComponent<tv::UISprite>()) s->SetSpriteName(sprite);
}

void SetWidgetAlpha(tv::GameObject* go, float a) {
    if (!go) return;
    if (auto* w = go->GetComponent<tv::UIWidget>()) w->SetAlpha(a);
}

void SetLabel(tv::UILabel* l, std::string text) {
    if (l) l->SetText(std::move(text));
}

void SetButtonEnabled(tv::UIImageButton* b, bool on) {
    if (b) b->SetIsEnabled(on);
}

// The remainder of a negative number is negative in C++, hence the added count: for -1 and a count
// of 5 it is -1, then 4, then 4, while 5 gives 0. The count must be above zero.
int Wrap(int v, int count) {
    return ((v % count) + count) % count;
}
}  // namespace

void UIStoreDirector::Awake() {
    mInstance = this;
    // Three sixty-fourths of the screen height, since 0.015625 is 1/64: a height of 1280 gives 60.
    // SkinSetUnlockBtnPressed slides the two tip windows to plus and minus this value.
    deltaScreenHeight = static_cast<float>(gameObject()->world().device().screenHeight()) * 3 * 0.015625f;
}

void UIStoreDirector::OnDestroy() {
    // Clears the shared pointer only if it still names this object, so a director that has since
    // taken over is not lost.
    if (mInstance == this) mInstance = nullptr;
}

void UIStoreDirector::Start() {
    // The order matters: SetSkinData draws from the list and index that GetSkinData fills.
    GetSkinData();
    SetSkinData();
    InitThemeData();
    // From here on the lookups by name replace whatever these fields held before, so renaming one
    // of these scene objects breaks its link.
    scrollView = tv::Find("View UI");
    upgradeTipsPanel = tv::Find("Panel(UpgradeTips)");
    tipsWindowTop = tv::Find("Panel(TipsWindowTop)");
    tipsWindowBottom = tv::Find("Panel(TipsWindowBottom)");
    toolPanelBg = tv::Find("Sprite (ToolBlackStrip)");
    skinPageBtn = tv::Find("Image Button(SkinPage)");
    // Off screen, above and below.
    if (auto* top = tipsWindowTop.get()) top->transform()->SetPosition(RootUnitsToWorld(top, {0, 2.4f, 0}));
    // With a root 640 high a root unit is 320, so -2.4 places the window 768 below the root's
    // origin, well past the bottom edge at 320.
    if (auto* bottom = tipsWindowBottom.get())
        bottom->transform()->SetPosition(RootUnitsToWorld(bottom, {0, -2.4f, 0}));
    // Only the tab's look is set; which page is active at the start is left as the scene has it.
    SetTabSprite(skinPageBtn.get(), "ProfileInfo_S");
    SetActive(upgradeTipsPanel.get(), false);
}

// The reverse of EquipPageBtnPressed for the pages, the model and the tabs; the _S sprites mark
// the selected tab.
void UIStoreDirector::SkinPageBtnPressed() {
    SetActive(skinPagePanel.get(), true);
    SetActive(roleModel.get(), true);
    SetActive(equipPagePanel.get(), false);
    SetTabSprite(skinPageBtn.get(), "ProfileInfo_S");
    SetTabSprite(equipPageBtn.get(), "ThemePageBtn");
}

void UIStoreDirector::EquipPageBtnPressed() {
    // The skin tip is closed as well, since it belongs to the page being left.
    SetActive(skinTipPanel.get(), false);
    SetActive(skinPagePanel.get(), false);
    SetActive(roleModel.get(), false);
    SetActive(toolPanelBg.get(), true);
    SetActive(equipPagePanel.get(), true);
    SetTabSprite(skinPageBtn.get(), "ProfileInfo");
    SetTabSprite(equipPageBtn.get(), "ThemePageBtn_S");
}

void UIStoreDirector::GetSkinData() {
    // When no worn skin is reported, the previous curSkinInfo is kept and matched again below.
    if (auto cur = GrowthManagerKit::GetCurSettedSkinInfo()) curSkinInfo = *cur;
    skinNameList.assign(UserDataController::AllSkinNameList.begin(), UserDataController::AllSkinNameList.end());
    if (skinNameList.empty()) return;
    gSkinItemInfo.clear();
    // A name without data still gets a blank entry, so positions in gSkinItemInfo stay in line
    // with the names and with the materials in bodySkin.
    for (const std::string& name : skinNameList)
        gSkinItemInfo.push_back(GrowthManagerKit::GetSkinItemInfoByName(name).value_or(GSkinItemInfo{}));
    // The last index with the worn skin's display name wins; a worn skin the list does not know
    // counts as the first one, so the page never shows an index from an earlier reload.
    bool found = false;
    // Blank display names never match, so a placeholder entry cannot pass for the worn skin. With
    // names A, B, B and B worn, both indexes end at 2.
    for (size_t i = 0; i < gSkinItemInfo.size(); ++i)
        if (!curSkinInfo.mNameDisplay.empty() && gSkinItemInfo[i].mNameDisplay == curSkinInfo.mNameDisplay) {
            curSkinId = static_cast<int32_t>(i);
            skinUsingId = static_cast<int32_t>(i);
            found = true;
        }
    if (!found) curSkinId = skinUsingId = 0;
}

// The pointer refers into gSkinItemInfo and is null when the index is out of range. GetSkinData
// empties that vector, so a pointer taken before a reload must not be used after it.
const GSkinItemInfo* UIStoreDirector::SkinOnShow() const {
    if (curSkinId < 0 || static_cast<size_t>(curSkinId) >= gSkinItemInfo.size()) return nullptr;
    return &gSkinItemInfo[static_cast<size_t>(curSkinId)];
}

// Puts one material on all six body parts. An index outside the skin range or an empty material
// name leaves the model as it was.
void UIStoreDirector::setMaterial(int32_t iTemp) {
    if (iTemp < 0 || iTemp >= kSkinCount) return;
    const std::string& material = bodySkin[static_cast<size_t>(iTemp)];
    if (material.empty()) return;
    for (const auto* part : {&body1, &body2, &body3, &body4, &body5, &body6})
        if (tv::GameObject* go = part->get())
            if (auto* r = go->GetComponent<tv::MeshRenderer>()) r->SetMaterialName(material);
}

void UIStoreDirector::SetSkinData() {
    const GSkinItemInfo* skin = SkinOnShow();
    // With nothing to show, the labels, buttons and model keep their last state.
    if (!skin) return;
    setMaterial(curSkinId);
    SetLabel(skinDisNameLabel.get(), skin->mNameDisplay);
    SetLabel(skinPriceLabel.get(), std::to_string(skin->mPrice));
    SetWidgetAlpha(skinLockSprite.get(), skin->mIsEnabled ? 0.0f : 1.0f);
    SetLabel(skinSetUnlockLabel.get(), skin->mIsEnabled ? "Set" : "Unlock");
    SetButtonEnabled(exportSkinBtn.get(), skin->mIsEnabled);
    // Comes after the general case on purpose: the worn skin is normally enabled, so its label was
    // just set to Set and has to be replaced by Equipped.
    if (curSkinId == skinUsingId) {
        SetButtonEnabled(setUnlockBtn.get(), false);
        SetLabel(skinSetUnlockLabel.get(), "Equipped");
    } else {
        SetButtonEnabled(setUnlockBtn.get(), true);
    }
}

void UIStoreDirector::LeftSkinBtnPressed() {
    // Stepping left from 0 goes to kSkinCount - 1, and stepping right from there returns to 0.
    curSkinId = Wrap(curSkinId - 1, kSkinCount);
    SetSkinData();
}

void UIStoreDirector::RightSkinBtnPressed() {
    curSkinId = Wrap(curSkinId + 1, kSkinCount);
    SetSkinData();
}

// Moves both tip windows at once over 0.2 seconds. Opening and closing the tip differ only in the
// two heights passed in.
void UIStoreDirector::SlideTips(float top, float bottom) {
    for (auto [go, y] : {std::pair{tipsWindowTop.get(), top}, std::pair{tipsWindowBottom.get(), bottom}})
        if (auto* tw = tv::TweenPosition::Begin(go, 0.2f, {0, y, 0})) tw->method = tv::UITweenMethod::EaseOut;
}

// One button with three outcomes: an owned skin is worn, one that costs too much brings up the
// tip, and any other is bought. Each outcome returns on its own, so a press never both buys and
// wears.
void UIStoreDirector::SkinSetUnlockBtnPressed() {
    const GSkinItemInfo* skin = SkinOnShow();
    if (!skin) return;
    if (skin->mIsEnabled) {
        // If the choice is not accepted, the page and skinUsingId stay as they were. On success
        // the reload works out both indexes again from the stored skin.
        if (GrowthManagerKit::SetCurSettedSkin(skin->mName)) {
            skinUsingId = curSkinId;
            GetSkinData();
            SetSkinData();
        }
        return;
    }
    // Coins equal to the price are enough: 500 coins pass for a price of 500, and 499 bring up the
    // tip.
    if (GrowthManagerKit::GetCoins() < skin->mPrice) {
        // The model is hidden while the tip is up; CloseSkinTipBtnPressed shows it again.
        SetActive(roleModel.get(), false);
        SetActive(skinTipPanel.get(), true);
        SlideTips(deltaScreenHeight, -deltaScreenHeight);
        if (auto* l = skinTipLabel.get()) {
            l->SetText("You need get " + std::to_string(skin->mPrice) + " coins\r\n\r\n to unlock!");
            l->color = tv::Color{1, 0, 0, 1};
        }
        return;
    }
    if (!GrowthManagerKit::EnableSkinByName(skin->mName)) return;
    // The unlocked skin stays on show; wearing it takes a second press.
    oldCurSkinId = curSkinId;
    // SetSkinData is not called on this path, so the label, the lock and the export button are
    // each updated by hand.
    SetLabel(skinSetUnlockLabel.get(), "Set");
    SetWidgetAlpha(skinLockSprite.get(), 0);
    GetSkinData();
    // The reload has just moved curSkinId to the worn skin, so the saved index is put back. With
    // skin 0 worn and skin 3 bought, it goes from 3 to 0 and back to 3.
    curSkinId = oldCurSkinId;
    SetButtonEnabled(exportSkinBtn.get(), true);
}

void UIStoreDirector::CloseSkinTipBtnPressed() {
    tv::LogInfo("CloseSkinTipBtnPressed");
    SetActive(skinTipPanel.get(), false);
    SetActive(roleModel.get(), true);
    // The windows leave for a fixed height here, unlike on opening, where the target depends on
    // the screen.
    SlideTips(340, -340);
}

void UIStoreDirector::InitThemeData() {
    SetLabel(themeNumLabel.get(), " x " + std::to_string(GrowthManagerKit::GetCurSprintPotionNum()));
    curEquippedThemeType = GrowthManagerKit::GetCurTheme();
    // Type 1 starts at index 1 and every other type at index 0, which keeps the index valid for an
    // unfamiliar type.
    curThemeIndex = curEquippedThemeType == 1 ? 1 : 0;
    ShowTheme();
}

void UIStoreDirector::ShowTheme() {
    // The array is indexed without a check, so curThemeIndex must already be in range;
    // InitThemeData and StepTheme set it that way. Only the picture changes here, not the equipped
    // mark.
    if (tv::GameObject* go = themeTextrue.get())
        if (auto* tex = go->GetComponent<tv::UITexture>())
            tex->SetMainTexture(themeTextrueArray[static_cast<size_t>(curThemeIndex)]);
}

void UIStoreDirector::StepTheme(int step) {
    // The index moves first, because both the picture and the equipped mark are taken from it. The
    // mark is visible only when the type at the new index is the one in use.
    curThemeIndex = Wrap(curThemeIndex + step, kThemeCount);
    ShowTheme();
    if (auto* s = equippedSprite.get())
        s->SetAlpha(curEquippedThemeType == themeAll[static_cast<size_t>(curThemeIndex)] ? 1.0f : 0.0f);
}

void UIStoreDirector::LeftPackBtnPressed() {
    StepTheme(-1);
}

void UIStoreDirector::RightPackBtnPressed() {
    StepTheme(1);
}

void UIStoreDirector::EquipThemeBtnPressed() {
    if (auto* s = equippedSprite.get()) s->SetAlpha(1);
    // themeAll turns the position on show into the stored theme type. The mark can be lit without
    // a comparison, because the theme on show becomes the equipped one.
    curEquippedThemeType = themeAll[static_cast<size_t>(curThemeIndex)];
    GrowthManagerKit::SetCurTheme(curEquippedThemeType);
}

// Swaps the store for the close button, whose press leads to CloseWebViewBtnPressed and swaps them
// back.
void UIStoreDirector::SkinUploadBtnPressed() {
    SetActive(rootPanel.get(), false);
    if (auto* b = closeWebViewBtn.get()) b->gameObject()->SetActive(true);
}

void UIStoreDirector::CloseWebViewBtnPressed() {
    SetActive(rootPanel.get(), true);
    if (auto* b = closeWebViewBtn.get()) b->gameObject()->SetActive(false);
}
