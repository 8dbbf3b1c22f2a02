#pragma once
// The relay that every region maps to by default, so that one machine plays with no set-up. It
// listens on a fixed loopback port (TOLVAR_EMBEDDED_PORT, default 5056), so every game process of
// the machine meets on it: the first process to need it hosts it, the others reach that one. When
// the host quits, the others' clients reconnect and one of them hosts it anew. Port 0 keeps a
// private relay on a free port, for tests. It is a process resource (a socket and a thread), not
// state of a device.
#include <cstdint>

#include "platform/core/Result.h"

namespace tv::net {

class EmbeddedRelay {
public:
    static constexpr std::uint16_t kDefaultPort = 5056;
    // From TOLVAR_EMBEDDED_PORT, else kDefaultPort.
    static tv::Result<std::uint16_t> ConfiguredPort();
    // Hosts the relay unless another process of the machine already does; the port to reach it on.
    static tv::Result<std::uint16_t> EnsureStarted();
    // Whether this process hosts it.
    static bool Hosting();
};

}  // namespace tv::net
