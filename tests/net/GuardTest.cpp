/*
 * Builds raw ENet datagrams byte by byte and checks the verdict the guard gives each one, without
 * a socket or server. A small byte writer feeds both tables: the first varies the fields of a
 * single fragment command, the second covers headers and the other commands.
 */
#include <gtest/gtest.h>

#include "platform/net/relay/DatagramGuard.h"

namespace tv::relay {
namespace {

struct Bytes {
    std::vector<std::uint8_t> b;
    Bytes& U8(unsigned v) { return b.push_back(static_cast<std::uint8_t>(v)), *this; }
    // The high byte goes first and U8 keeps the low eight bits, so 0x0102 becomes 01 02.
    Bytes& U16(unsigned v) { return U8(v >> 8).U8(v); }
    Bytes& U32(std::uint32_t v) { return U16(v >> 16).U16(v & 0xffff); }
    Bytes& Fill(std::size_t n) { return b.insert(b.end(), n, 0xab), *this; }
};

// A datagram with one fragment command (ENet's layout, network byte order).
std::vector<std::uint8_t> Fragment(std::uint32_t count, std::uint32_t number, std::uint32_t total,
                                   std::uint32_t offset, unsigned dataLength, std::size_t actualData,
                                   unsigned command = 8) {
    // The length field and the number of data bytes are separate arguments, so a datagram can
    // claim more than it holds. The data starts after 26 bytes: 2 of peer id, 4 of command header
    // and 20 of fragment fields.
    Bytes d;
    d.U16(0x0001);                      // peer id, no flags
    d.U8(command | 0x80).U8(0).U16(5);  // header: fragment, ack flag, channel 0, seq 5
    d.U16(5).U16(dataLength).U32(count).U32(number).U32(total).U32(offset);
    d.Fill(actualData);
    return d.b;
}

std::vector<std::uint8_t> Cut(std::vector<std::uint8_t> v, std::size_t n) {
    v.resize(n);
    return v;
}

TEST(DatagramGuard, FragmentConsistency) {
    const std::size_t kMax = 16384;
    // The fields must agree: 3000 bytes in pieces of 1000 give count 3, and piece 1 starts at
    // 1000, so a count of 5 or an offset of 1200 is refused. The last piece may be short, 2000 +
    // 500 = 2500, but may not run past the total. 40 pieces of 1000 agree with each other and
    // still fail because 40000 exceeds kMax. Cutting to 12 bytes leaves only 6 of the 20 fragment
    // bytes.
    struct Case {
        const char* name;
        std::vector<std::uint8_t> datagram;
        GuardVerdict expected;
    } cases[] = {
        {"single fragment", Fragment(1, 0, 900, 0, 900, 900), GuardVerdict::Pass},
        {"middle fragment", Fragment(3, 1, 3000, 1000, 1000, 1000), GuardVerdict::Pass},
        {"last fragment, short", Fragment(3, 2, 2500, 2000, 500, 500), GuardVerdict::Pass},
        {"unreliable fragment", Fragment(2, 0, 1500, 0, 1000, 1000, 12), GuardVerdict::Pass},
        {"number past count", Fragment(3, 3, 3000, 1000, 1000, 1000), GuardVerdict::BadFragment},
        {"count zero", Fragment(0, 0, 3000, 0, 1000, 1000), GuardVerdict::BadFragment},
        {"count does not follow", Fragment(5, 1, 3000, 1000, 1000, 1000), GuardVerdict::BadFragment},
        {"offset off the grid", Fragment(3, 1, 3000, 1200, 1000, 1000), GuardVerdict::BadFragment},
        {"runs past total", Fragment(3, 2, 2500, 2000, 1000, 1000), GuardVerdict::BadFragment},
        {"total over limit", Fragment(40, 1, 40000, 1000, 1000, 1000), GuardVerdict::BadFragment},
        {"huge count", Fragment(0xffffffffu, 1, 3000, 1000, 1000, 1000), GuardVerdict::BadFragment},
        {"empty fragment", Fragment(1, 0, 10, 0, 0, 0), GuardVerdict::BadFragment},
        {"data past datagram", Fragment(3, 1, 3000, 1000, 1000, 10), GuardVerdict::BadLength},
        {"cut inside command", Cut(Fragment(1, 0, 9, 0, 9, 9), 12), GuardVerdict::Truncated},
    };
    for (const auto& c : cases)
        EXPECT_EQ(InspectDatagram(c.datagram, kMax), c.expected)
            << c.name << ": " << GuardVerdictName(InspectDatagram(c.datagram, kMax));
}

TEST(DatagramGuard, OtherCommandsAndHeaders) {
    const std::size_t kMax = 16384;
    // The deduced return type drops the reference, so the lambda hands back a copy and not a
    // reference to a dead temporary.
    auto withHeader = [](unsigned peerField) { return Bytes().U16(peerField); };
    // Bit 0x8000 in the peer field announces two bytes of sent time before the first command, and
    // 0x4000 marks compression. A command header takes 4 bytes, so a single byte after a whole
    // ping counts as truncated.
    struct Case {
        const char* name;
        std::vector<std::uint8_t> datagram;
        GuardVerdict expected;
    } cases[] = {
        {"header only", withHeader(1).b, GuardVerdict::Pass},
        {"one byte", {0}, GuardVerdict::Truncated},
        {"sent time, then ping", withHeader(0x8001).U16(77).U8(5 | 0x80).U8(0xff).U16(1).b,
         GuardVerdict::Pass},
        {"compressed", withHeader(0x4001).U8(5).U8(0).U16(1).b, GuardVerdict::Compressed},
        {"command zero", withHeader(1).U8(0).U8(0).U16(1).b, GuardVerdict::UnknownCommand},
        {"command 13", withHeader(1).U8(13).U8(0).U16(1).b, GuardVerdict::UnknownCommand},
        {"reliable with its data", withHeader(1).U8(6).U8(0).U16(1).U16(3).Fill(3).b, GuardVerdict::Pass},
        {"reliable past end", withHeader(1).U8(6).U8(0).U16(1).U16(30).Fill(3).b, GuardVerdict::BadLength},
        {"unreliable past end", withHeader(1).U8(7).U8(1).U16(1).U16(0).U16(9).Fill(3).b,
         GuardVerdict::BadLength},
        {"half a second command", withHeader(1).U8(5).U8(0).U16(1).U8(6).b, GuardVerdict::Truncated},
    };
    for (const auto& c : cases) EXPECT_EQ(InspectDatagram(c.datagram, kMax), c.expected) << c.name;
}

}  // namespace
}  // namespace tv::relay
