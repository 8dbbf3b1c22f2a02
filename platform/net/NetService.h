#pragma once
// The network client of a device: one per device, created on first use, delivering everything
// that arrived in the first phase of each frame. It is not a scene object, so the connection
// survives scene loads.
#include "platform/core/Device.h"
#include "platform/net/Client.h"

namespace tv {
class Lockstep;
}

namespace tv::net {

class InProcessRelay;

class NetService : public tv::DeviceService {
public:
    explicit NetService(tv::Device& device);
    void OnFrameStart() override { client_.Poll(); }
    Client& client() { return client_; }

private:
    Client client_;
};

// The current device's client.
Client& NetClient();

// Adds the "net" console command (see platform/net/Commands.h).
void RegisterConsoleCommands();

// Puts every device of the runner on `relay`, which then steps between frames.
void UseInProcessRelay(tv::Lockstep& lockstep, InProcessRelay& relay);

}  // namespace tv::net
