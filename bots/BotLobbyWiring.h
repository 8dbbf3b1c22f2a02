#pragma once
// Gives the lobby's "Fill with bots" button its handler on a game that carries the bots. The lobby
// layouts name the button only, so games and tests without bots load them unchanged.
#include "platform/core/Device.h"

namespace tvbots {

class BotLobbyWiring : public tv::DeviceService {
public:
    explicit BotLobbyWiring(tv::Device& device) : device_(device) {}
    void OnFrameStart() override;

private:
    tv::Device& device_;
};

}  // namespace tvbots
