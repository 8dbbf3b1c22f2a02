#pragma once
// The prop schedule, counted from the scene's load: chest boxes on every device from 5 s every
// 60 s; on the server player's device bombs from 120 s every 180 s and valve wheels from 180 s
// every 30 s. Each call checks the role when it fires.
#include "platform/core/Component.h"

class CRTimer : public tv::Component {
    TV_COMPONENT(CRTimer)
public:
    void Start() override;

    void GenChestBoxProp();
    void GenRandomBombProp();
    void GenRandomValveProp();
};
