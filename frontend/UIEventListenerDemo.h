#pragma once
// Shows how a scene component follows the front end's events: one log line per event.
#include <cstdint>

#include "platform/core/Component.h"

class UIEventListenerDemo : public tv::Component {
    TV_COMPONENT(UIEventListenerDemo)
public:
    void Start() override;
    void OnDisable() override;

    void OnGamePaused();
    void OnGameMenu();
    void OnGamePlay();
    void OnGameRestart();
    void OnGameResume();
    void OnModSelect(int32_t sTag);

private:
    void Follow(bool on);
};
