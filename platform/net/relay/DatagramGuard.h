#pragma once
// Inspects a raw ENet datagram before ENet parses it. Debian's ENet 1.3.17 predates upstream fixes
// for malformed fragment commands, so anything whose command lengths, fragment counts or offsets
// do not add up is refused here.
#include <cstddef>
#include <cstdint>
#include <span>

namespace tv::relay {

enum class GuardVerdict {
    Pass,
    Truncated,   // shorter than its header or a command
    Compressed,  // we never enable compression
    UnknownCommand,
    BadLength,    // a payload length runs past the datagram
    BadFragment,  // fragment count, number, offset or total length inconsistent
};

GuardVerdict InspectDatagram(std::span<const std::uint8_t> datagram, std::size_t maxPacketSize);
const char* GuardVerdictName(GuardVerdict v);

}  // namespace tv::relay
