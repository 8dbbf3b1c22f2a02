#pragma once
// How a client reaches a relay: ENet sockets, or the in-process relay of the tests.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Result.h"

namespace tv::net {

struct TransportEvent {
    enum class Kind { Connected, Received, Disconnected };
    Kind kind = Kind::Received;
    std::vector<std::uint8_t> data;
    std::uint32_t reason = 0;  // for Disconnected: what the relay said, 0 for a timeout
};

class Transport {
public:
    virtual ~Transport() = default;
    virtual void Send(std::vector<std::uint8_t> frame, bool reliable) = 0;
    // Moves everything that arrived into `out`; never blocks.
    virtual void Poll(std::vector<TransportEvent>& out) = 0;
    // Says goodbye; a Disconnected event follows.
    virtual void Close() = 0;
    virtual int RoundTripMs() const = 0;
};

struct TransportOptions {
    std::uint32_t timeoutMs = 10000;
};

using TransportFactory = std::function<tv::Result<std::unique_ptr<Transport>>(const std::string& address,
                                                                              const TransportOptions&)>;

// ENet to "host:port", or to the embedded loopback relay for "embedded".
tv::Result<std::unique_ptr<Transport>> ConnectEnet(const std::string& address,
                                                   const TransportOptions& options);

}  // namespace tv::net
