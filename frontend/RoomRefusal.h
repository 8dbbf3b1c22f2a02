#pragma once
// On a room item: a tap on a room whose map is not one of ours tells the player so (the item itself
// only declines to join).
#include "platform/core/Component.h"

class RoomRefusal : public tv::Component {
    TV_COMPONENT(RoomRefusal)
public:
    void OnClick();
};
