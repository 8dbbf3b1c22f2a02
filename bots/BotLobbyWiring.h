#pragma once
// Gives the lobby's "Fill with bots" button its handler on a game that carries the bots. The lobby
// layouts name the button only, so games and tests without bots load them unchanged. It also puts
// up the device's bot roster at once, so bots that announce themselves while a menu shows count.
#include "platform/core/Device.h"

namespace tvbots {

class BotLobbyWiring : public tv::DeviceService {
public:
    explicit BotLobbyWiring(tv::Device& device);
    void OnFrameStart() override;

private:
    tv::Device& device_;
};

}  // namespace tvbots
