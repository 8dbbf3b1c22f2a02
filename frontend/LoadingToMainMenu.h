#pragma once
// The short loading scene on the way back: frees what nothing uses, then loads "MainMenu" once 2 s
// of frame time have passed.
#include <cstdint>

#include "platform/core/Component.h"

class LoadingToMainMenu : public tv::Component {
    TV_COMPONENT(LoadingToMainMenu)
public:
    int32_t count = 0;    // frames seen
    float timeCount = 0;  // seconds seen

    void Start() override;
    void Update() override;
    void OnDestroy() override;
};
