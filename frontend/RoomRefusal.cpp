/*
 * Answers a tap on a room item whose map cannot be joined by calling the selection director's
 * RefuseRoom. The room comes from the ZarnRoomInfo on the same object.
 */
#include "frontend/RoomRefusal.h"

#include "frontend/MultiplayerSelectDirector.h"
#include "platform/core/Fields.h"
#include "platform/core/GameObject.h"
#include "team_net/ZarnRoomInfo.h"

TV_DEFINE_COMPONENT(RoomRefusal)
void RoomRefusal::Describe(tv::TypeBuilder<RoomRefusal>& t) { t.Method("OnClick", &RoomRefusal::OnClick); }

void RoomRefusal::OnClick() {
    auto* item = gameObject()->GetComponent<ZarnRoomInfo>();
    MultiplayerSelectDirector* d = MultiplayerSelectDirector::mInstance.get();
    if (!enabled() || !item || !item->hasRoom() || !d) return;
    // A room without a "map" property is refused too.
    const std::string* map = ZarnRoomInfo::Property(item->mRoomInfo, "map");
    // Rooms the item hands on are checked by the director itself.
    if (!map || !ZarnRoomInfo::IsJoinableMap(*map)) d->RefuseRoom();
}
