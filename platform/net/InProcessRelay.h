#pragma once
// The relay for tests and simulations: the same rules as the real relay and the same client API,
// with no sockets. Whatever the clients send during a frame is handled when the lockstep runner
// calls Step() between frames, and answers arrive at the start of the frame `latencyFrames` later.
// Unreliable traffic is lost with probability `loss`, drawn from a seeded generator, so a run
// repeats exactly. Devices on several threads may share one relay.
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <random>

#include "platform/net/Client.h"
#include "platform/net/relay/RelayCore.h"

namespace tv::net {

struct InProcessOptions {
    std::uint32_t latencyFrames = 1;  // at least 1: answers come at the earliest in the next frame
    double loss = 0.0;
    // Each delivery waits up to this many frames more, drawn from the seeded generator; a link's
    // deliveries keep their order, as both of the relay's channels do.
    std::uint32_t jitterFrames = 0;
    std::uint64_t seed = 1;
    double frameMs = 1000.0 / 60.0;
    relay::RelayConfig config = {};
};

class InProcessRelay {
public:
    explicit InProcessRelay(InProcessOptions options = {});
    ~InProcessRelay();

    // Makes `client` reach this relay; every region maps to it.
    void Attach(Client& client);
    void Step();
    std::uint64_t Frame() const;
    relay::Counters Stats() const;

private:
    struct Link;
    struct Hub;
    class Output;
    class Pipe;
    std::unique_ptr<Transport> Open();
    void Deliver(Link& link, TransportEvent event, bool reliable);

    std::shared_ptr<Hub> hub_;  // shared with the clients' pipes, which may outlive the relay
    InProcessOptions options_;
    std::unique_ptr<Output> output_;
    std::unique_ptr<relay::RelayCore> core_;
    std::map<relay::PeerId, std::shared_ptr<Link>> links_;
    relay::PeerId nextId_ = 1;
    std::mt19937_64 rng_;
};

}  // namespace tv::net
