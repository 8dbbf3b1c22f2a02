#pragma once
// A label that clears itself: a message stays for 256 frames.
#include <cstdint>

#include "platform/core/Component.h"

class UIWWTeamChangeLabel : public tv::Component {
    TV_COMPONENT(UIWWTeamChangeLabel)
public:
    int32_t frame = 0;  // frames counted while the label shows text

    void Awake() override;
    void Update() override;
};
