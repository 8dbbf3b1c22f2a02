#pragma once
// Our side of a room item of the browser: rooms of the online team battles read as such, and a tap
// on a room whose map is not one of ours tells the player so (the item itself only declines).
#include "platform/core/Component.h"

class MenuRoomItem : public tv::Component {
    TV_COMPONENT(MenuRoomItem)
public:
    static constexpr const char* kBattleLogo = "map_battle";
    void LateUpdate() override;
    void OnClick();

private:
    bool dressed_ = false;
};
