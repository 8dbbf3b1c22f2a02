/*
 * Routes a click on a store button to the matching handler of the UIStoreDirector, chosen by the
 * buttonName set on the component. Going back to the menu is the exception, as it only loads a
 * scene and needs no director.
 */
#include "frontend/UIStoreBtnEvent.h"

#include "frontend/UIStoreDirector.h"
#include "platform/core/Engine.h"
#include "platform/core/Fields.h"

TV_DEFINE_COMPONENT(UIStoreBtnEvent)
void UIStoreBtnEvent::Describe(tv::TypeBuilder<UIStoreBtnEvent>& t) {
    t.Field("buttonName", &UIStoreBtnEvent::buttonName).Method("OnClick", &UIStoreBtnEvent::OnClick);
}

void UIStoreBtnEvent::OnClick() {
    // The click handler can be called by name, so a disabled button has to turn the press away
    // itself.
    if (!enabled()) return;
    // Handled before the director is looked up, so the player can leave the store even when there
    // is none.
    if (buttonName == ButtonName::BackToMenu) {
        tv::LoadScene("LoadingToMenu");
        return;
    }
    UIStoreDirector* d = UIStoreDirector::mInstance.get();
    if (!d) return;
    switch (buttonName) {
        case ButtonName::LeftSkin: d->LeftSkinBtnPressed(); break;
        case ButtonName::RightSkin: d->RightSkinBtnPressed(); break;
        case ButtonName::SetSkin: d->SkinSetUnlockBtnPressed(); break;
        case ButtonName::CloseSkinTip: d->CloseSkinTipBtnPressed(); break;
        case ButtonName::SkinPage: d->SkinPageBtnPressed(); break;
        case ButtonName::EquipPage: d->EquipPageBtnPressed(); break;
        case ButtonName::LeftPack: d->LeftPackBtnPressed(); break;
        case ButtonName::RightPack: d->RightPackBtnPressed(); break;
        case ButtonName::EquipTheme: d->EquipThemeBtnPressed(); break;
        case ButtonName::SkinUpload: d->SkinUploadBtnPressed(); break;
        case ButtonName::CloseWebView: d->CloseWebViewBtnPressed(); break;
        default: break;  // ExportSkin and the rest do nothing
    }
}
