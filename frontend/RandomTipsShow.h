#pragma once
// A label that shows one of the profile's tips, drawn when it first shows.
#include "platform/core/Component.h"

class RandomTipsShow : public tv::Component {
    TV_COMPONENT(RandomTipsShow)
public:
    void Start() override;
};
