/*
 * Works beside the ZarnRoomInfo on the same object: it relabels the item once when the room is a
 * team battle, and passes a tap on an unknown map to the director as a refusal.
 */
#include "frontend/MenuRoomItem.h"

#include "frontend/MultiplayerSelectDirector.h"
#include "platform/core/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Widgets.h"
#include "team_net/ZarnRoomInfo.h"

TV_DEFINE_COMPONENT(MenuRoomItem)
void MenuRoomItem::Describe(tv::TypeBuilder<MenuRoomItem>& t) {
    t.Method("OnClick", &MenuRoomItem::OnClick);
}

void MenuRoomItem::LateUpdate() {
    auto* item = gameObject()->GetComponent<ZarnRoomInfo>();
    // Waits until the item is filled in. The flag is set before the map is checked, so an item
    // with another map is also examined just once and keeps its own label and logo.
    if (dressed_ || !item || !item->hasBeenSetted) return;
    dressed_ = true;
    const std::string* map = ZarnRoomInfo::Property(item->mRoomInfo, "map");
    if (!map || !MultiplayerSelectDirector::IsTeamBattleMap(*map)) return;
    if (tv::UILabel* l = item->mapNameLabel.get()) l->SetText(MultiplayerSelectDirector::MapTitle(*map));
    if (tv::UISprite* s = item->mapLogoSprite.get()) s->SetSpriteName(kBattleLogo);
}

void MenuRoomItem::OnClick() {
    auto* item = gameObject()->GetComponent<ZarnRoomInfo>();
    MultiplayerSelectDirector* d = MultiplayerSelectDirector::mInstance.get();
    if (!enabled() || !item || !item->hasRoom() || !d) return;
    // A room without a map property is refused too.
    const std::string* map = ZarnRoomInfo::Property(item->mRoomInfo, "map");
    // Rooms the item hands on are checked by the director itself.
    if (!map || !ZarnRoomInfo::IsJoinableMap(*map)) d->RefuseRoom();
}
