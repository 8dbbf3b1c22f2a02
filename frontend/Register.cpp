/*
 * Makes the chat, store and in-match menu components known to the type registry, with one
 * RegisterComponent call per type. The template needs each type's full definition, which is why
 * the includes run alongside the calls.
 */
#include "frontend/Register.h"

#include "frontend/UIButtonEventKit.h"
#include "frontend/UIChatBtnEvent.h"
#include "frontend/UIDataReader.h"
#include "frontend/UIChatDirector.h"
#include "frontend/UIEventListenerDemo.h"
#include "frontend/UIInputByQuill.h"
#include "frontend/UIInputOnSubmit.h"
#include "frontend/UIMenuDirector.h"
#include "frontend/UIMenuDirectorExt.h"
#include "frontend/UIStoreBtnEvent.h"
#include "frontend/UIStoreDirector.h"
#include "frontend/UIStoreFingerEvent.h"
#include "frontend/UIStoreFrontSprite.h"
#include "frontend/UIStoreWeaponPrefab.h"
#include "platform/core/TypeRegistry.h"

// A component added here needs both its include and its line. The main menu and selection screens
// have their own list in RegisterMenuComponents.
void RegisterFrontendComponents() {
    tv::RegisterComponent<UIMenuDirector>();
    tv::RegisterComponent<UIMenuDirectorExt>();
    tv::RegisterComponent<UIEventListenerDemo>();
    tv::RegisterComponent<UIStoreDirector>();
    tv::RegisterComponent<UIStoreBtnEvent>();
    tv::RegisterComponent<UIStoreFingerEvent>();
    tv::RegisterComponent<UIStoreWeaponPrefab>();
    // No include carries this type's name; its definition arrives through one of the other
    // headers.
    tv::RegisterComponent<UIUserKit>();
    tv::RegisterComponent<UIChatDirector>();
    tv::RegisterComponent<UIChatBtnEvent>();
    tv::RegisterComponent<UIInputByQuill>();
    tv::RegisterComponent<UIInputOnSubmit>();
    tv::RegisterComponent<UIButtonEventKit>();
    tv::RegisterComponent<UIStoreFrontSprite>();
    tv::RegisterComponent<UIDataReader>();
}
