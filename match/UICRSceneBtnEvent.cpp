/*
 * Turns a click on a HUD button into one action of the match, chosen by the button's buttonName.
 * Potion and jump clicks go to the live UICRSceneDirector instance, while portal and bomb clicks
 * raise the director's static events directly. The component keeps no state besides that one
 * field.
 */
#include "match/UICRSceneBtnEvent.h"

#include "match/UICRSceneDirector.h"
#include "platform/core/Fields.h"

template <>
struct tv::EnumNames<UICRSceneBtnEvent::ButtonName> {
    // Listed in the order of the enumerators' values, 0 to 5, so "Transmit" at index 3 belongs to
    // ButtonName::Transmit. A new enumerator needs its name at the same position and a larger
    // array size.
    static constexpr std::array<const char*, 6> names = {"Nil",      "OpenOnePotion", "UsinPotion",
                                                         "Transmit", "Jump",          "Bomb"};
};

TV_DEFINE_COMPONENT(UICRSceneBtnEvent)
void UICRSceneBtnEvent::Describe(tv::TypeBuilder<UICRSceneBtnEvent>& t) {
    t.Field("buttonName", &UICRSceneBtnEvent::buttonName).Method("OnClick", &UICRSceneBtnEvent::OnClick);
}

void UICRSceneBtnEvent::OnClick() {
    if (!enabled()) return;
    // May be null when no director has woken or the last one was destroyed. The potion and jump
    // cases then do nothing; Transmit and Bomb still raise their events, because those functions
    // are static.
    UICRSceneDirector* director = UICRSceneDirector::mInstance.get();
    switch (buttonName) {
        case ButtonName::OpenOnePotion:
            if (director) director->OpenOnePotionBtnPressed();
            break;
        case ButtonName::UsinPotion:
            if (director) director->UsingPotionBtnPressed();
            break;
        case ButtonName::Transmit:
            UICRSceneDirector::GenTransmitEvent();
            break;
        case ButtonName::Jump:
            if (director) director->JumpBtnPressed();
            break;
        case ButtonName::Bomb:
            UICRSceneDirector::GenBombEvent();
            break;
        case ButtonName::Nil:
            break;
    }
}
