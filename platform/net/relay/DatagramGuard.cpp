/*
 * Walks the ENet commands packed into one datagram and returns the first reason to refuse it, or
 * Pass at the end. InspectDatagram steps by each command's fixed size plus its payload, and hands
 * fragments to CheckFragment for a check of their numbers against each other. Nothing is kept
 * between calls, so each fragment is judged by itself.
 */
#include "platform/net/relay/DatagramGuard.h"

#include <enet/enet.h>

namespace tv::relay {
namespace {

// Reads byte by byte, so p needs no alignment.
std::uint16_t Be16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] << 8 | p[1]);
}
std::uint32_t Be32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
           static_cast<std::uint32_t>(p[2]) << 8 | p[3];
}

// Expects c to point at a complete fragment command, which the caller has checked.
GuardVerdict CheckFragment(const std::uint8_t* c, std::size_t maxPacketSize, std::size_t dataLength) {
    std::uint32_t count = Be32(c + 8);
    std::uint32_t number = Be32(c + 12);
    std::uint32_t total = Be32(c + 16);
    std::uint32_t offset = Be32(c + 20);
    if (count == 0 || count > ENET_PROTOCOL_MAXIMUM_FRAGMENT_COUNT || number >= count)
        return GuardVerdict::BadFragment;
    // Each fragment carries at least one byte, so there cannot be more fragments than bytes.
    if (total == 0 || total > maxPacketSize || count > total) return GuardVerdict::BadFragment;
    // Testing offset first keeps total - offset from wrapping; refusing length 0 protects the
    // division below.
    if (offset >= total || dataLength > total - offset || dataLength == 0) return GuardVerdict::BadFragment;
    // Every fragment but the last is full, so the count follows from the total and this length.
    if (number + 1 < count) {
        // Rounds up: total 3000 in pieces of 1400 gives (3000 + 1399) / 1400 = 3 fragments. Number
        // 1 must then start at 1400, and the last, at 2800, must hold exactly 200.
        std::uint64_t needed = (static_cast<std::uint64_t>(total) + dataLength - 1) / dataLength;
        if (needed != count) return GuardVerdict::BadFragment;
        if (static_cast<std::uint64_t>(number) * dataLength != offset) return GuardVerdict::BadFragment;
    } else if (offset + dataLength != total) {
        return GuardVerdict::BadFragment;
    }
    return GuardVerdict::Pass;
}

}  // namespace

GuardVerdict InspectDatagram(std::span<const std::uint8_t> d, std::size_t maxPacketSize) {
    if (d.size() < 2) return GuardVerdict::Truncated;
    std::uint16_t peerField = Be16(d.data());
    if (peerField & ENET_PROTOCOL_HEADER_FLAG_COMPRESSED) return GuardVerdict::Compressed;
    // Two bytes of peer field, then two more when the sent-time flag is set.
    std::size_t pos = (peerField & ENET_PROTOCOL_HEADER_FLAG_SENT_TIME) ? 4 : 2;
    if (d.size() < pos) return GuardVerdict::Truncated;
    // A datagram that ends right after its header passes.
    while (pos < d.size()) {
        if (d.size() - pos < sizeof(ENetProtocolCommandHeader)) return GuardVerdict::Truncated;
        const std::uint8_t* c = d.data() + pos;
        // The mask strips the flag bits that share this byte with the command number.
        std::uint8_t command = c[0] & ENET_PROTOCOL_COMMAND_MASK;
        if (command == ENET_PROTOCOL_COMMAND_NONE || command >= ENET_PROTOCOL_COMMAND_COUNT)
            return GuardVerdict::UnknownCommand;
        std::size_t size = enet_protocol_command_size(command);
        // A zero size would also keep pos from advancing.
        if (size == 0) return GuardVerdict::UnknownCommand;
        if (d.size() - pos < size) return GuardVerdict::Truncated;
        std::size_t payload = 0;
        switch (command) {
            case ENET_PROTOCOL_COMMAND_SEND_RELIABLE:
                // The length field sits at offset 4 here, but at 6 in the cases below, where
                // another 16-bit field comes first.
                payload = Be16(c + 4);
                break;
            case ENET_PROTOCOL_COMMAND_SEND_UNRELIABLE:
                payload = Be16(c + 6);
                break;
            case ENET_PROTOCOL_COMMAND_SEND_UNSEQUENCED:
                payload = Be16(c + 6);
                break;
            case ENET_PROTOCOL_COMMAND_SEND_FRAGMENT:
            case ENET_PROTOCOL_COMMAND_SEND_UNRELIABLE_FRAGMENT: {
                payload = Be16(c + 6);
                // Checked before CheckFragment, so that it reasons about a length the datagram
                // really holds.
                if (payload > d.size() - pos - size) return GuardVerdict::BadLength;
                GuardVerdict v = CheckFragment(c, maxPacketSize, payload);
                if (v != GuardVerdict::Pass) return v;
                break;
            }
            default:
                break;
        }
        // The size check above keeps this subtraction from wrapping.
        if (payload > d.size() - pos - size) return GuardVerdict::BadLength;
        pos += size + payload;
    }
    return GuardVerdict::Pass;
}

const char* GuardVerdictName(GuardVerdict v) {
    switch (v) {
        case GuardVerdict::Pass:
            return "pass";
        case GuardVerdict::Truncated:
            return "truncated";
        case GuardVerdict::Compressed:
            return "compressed";
        case GuardVerdict::UnknownCommand:
            return "unknown command";
        case GuardVerdict::BadLength:
            return "bad length";
        case GuardVerdict::BadFragment:
            return "bad fragment";
    }
    // Reached only by a value outside the enumerators.
    return "?";
}

}  // namespace tv::relay
