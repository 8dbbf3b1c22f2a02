#pragma once
// The relay that every region maps to by default: started inside the client on 127.0.0.1 on a free
// port the first time it is needed, so that one machine plays with no set-up. It is a process
// resource (a socket and a thread) shared by every device of the process, not state of a device.
#include <cstdint>

#include "platform/core/Result.h"

namespace tv::net {

class EmbeddedRelay {
public:
    // Starts the relay once per process and returns its port.
    static tv::Result<std::uint16_t> EnsureStarted();
};

}  // namespace tv::net
