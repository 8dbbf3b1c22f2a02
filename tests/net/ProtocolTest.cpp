/*
 * Checks the message codec from both sides: what Encode writes must decode to the same message,
 * and damaged frames must be refused or survived without a crash. The same samples feed the
 * round-trip and the damage tests, while the last test builds frames by hand to reach states that
 * Encode would not produce. The limits passed to Decode bound the text length, argument count and
 * message size it accepts.
 */
#include <gtest/gtest.h>

#include "platform/net/protocol/Protocol.h"

namespace tv::net {
namespace {

// One sample of each message type. The SendCall must stay at index 6, where the round-trip test
// picks it by position.
std::vector<Message> Samples() {
    RoomEntry room{"arena", 3, 8, true, true, {{"map", "CRScene1"}, {"version", "1.3.5"}}};
    return {
        Hello{kProtocolVersion, "ios_tolvar_v1.3.5", "ann"},
        SetNickname{"bob"},
        ListRooms{},
        CreateRoom{"arena", 8, true, false, {{"map", "CRScene1"}, {"roundtime", "5"}}, {"map"}},
        JoinRoom{"arena"},
        LeaveRoom{},
        SendCall{Target::Listed,
                 {1, 3},
                 false,
                 1,
                 "OtherPlayersInfoToLocation",
                 {std::string("a_b"), std::int64_t{-7}, 1.5f, true, std::vector<std::string>{"1", "2"}}},
        Welcome{kProtocolVersion, "eu"},
        RoomList{{room, room}},
        Joined{"arena", 8, true, true, {{"map", "x"}}, 2, 1, {{1, "ann"}, {2, "bob"}}},
        CreateFailed{{kRoomExists, "taken"}},
        JoinFailed{{kRoomFull, "full"}},
        PlayerEntered{{3, "cy"}},
        PlayerLeft{3},
        MasterChanged{2},
        NicknameChanged{{2, "bo"}},
        LeftRoom{},
        CallDelivery{2, 1, "AddMessageOnline", {std::string("hi")}},
    };
}

TEST(Protocol, EveryMessageSurvivesARoundTrip) {
    auto samples = Samples();
    // Fails when a message type is added without a sample.
    ASSERT_EQ(samples.size(), std::variant_size_v<Message>);
    for (const auto& m : samples) {
        auto bytes = Encode(m);
        auto back = Decode(bytes, ClientSideLimits());
        ASSERT_TRUE(back.ok()) << MessageName(m) << ": " << back.error();
        EXPECT_EQ(back->index(), m.index());
        // Comparing the bytes covers the fields without needing equality on the message structs.
        EXPECT_EQ(Encode(back.value()), bytes) << MessageName(m);
    }
    // Values are checked by name as well, since a field left out by both Encode and Decode would
    // pass the byte comparison.
    auto call = std::get<SendCall>(Decode(Encode(samples[6]), Limits{}).value());
    EXPECT_EQ(std::get<std::int64_t>(call.args[1]), -7);
    EXPECT_EQ(std::get<float>(call.args[2]), 1.5f);
    EXPECT_EQ(std::get<std::vector<std::string>>(call.args[4])[1], "2");
    EXPECT_EQ(call.players, (std::vector<std::int32_t>{1, 3}));
}

TEST(Protocol, NoPrefixOrFlippedByteCrashesAndPrefixesAreRefused) {
    for (const auto& m : Samples()) {
        auto bytes = Encode(m);
        for (std::size_t n = 0; n < bytes.size(); ++n) {
            std::vector<std::uint8_t> prefix(bytes.begin(), bytes.begin() + n);
            EXPECT_FALSE(Decode(prefix, ClientSideLimits()).ok()) << MessageName(m) << " cut at " << n;
        }
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            auto bad = bytes;
            // Inverts all eight bits of one byte. The result may still be a valid message, so only
            // survival is checked.
            bad[i] ^= 0xff;
            (void)Decode(bad, ClientSideLimits());  // must neither throw nor crash
        }
    }
}

std::vector<std::uint8_t> Frame(std::uint8_t type, std::vector<std::uint8_t> payload) {
    std::vector<std::uint8_t> f{type};
    auto n = static_cast<std::uint32_t>(payload.size());
    // The length goes out low byte first: a payload of 3 bytes gives 3, 0, 0, 0 after the type.
    for (int i = 0; i < 4; ++i) f.push_back(static_cast<std::uint8_t>(n >> (8 * i)));
    f.insert(f.end(), payload.begin(), payload.end());
    return f;
}

TEST(Protocol, MalformedFramesAreRefusedBeforeAllocating) {
    Limits small;
    small.maxText = 8;
    small.maxArgs = 2;
    small.maxMessage = 64;
    const std::uint8_t kJoin = 5, kCall = 7, kHello = 1;
    // Under these limits a text of 9 exceeds 8, 3 arguments exceed 2, and 100 payload bytes exceed
    // 64. The huge count claims 65535 entries with no bytes behind it, so it must be refused
    // before space is reserved for them.
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        {"empty", {}},
        {"short header", {kJoin, 0, 0}},
        {"unknown type", Frame(200, {})},
        {"type zero", Frame(0, {})},
        {"length says more", {kJoin, 9, 0, 0, 0, 0, 0}},
        {"text over limit", Frame(kJoin, {9, 0, 'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i'})},
        {"text past end", Frame(kJoin, {4, 0, 'a'})},
        {"huge count", Frame(kCall, {0, 0xff, 0xff})},
        {"trailing bytes", Frame(kJoin, {1, 0, 'a', 'z'})},
        {"bad bool", Frame(kCall, {0, 0, 0, 7})},
        {"bad target", Frame(kCall, {9, 0, 0})},
        {"too many args", Frame(kCall, {0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 'm', 3, 0})},
        {"bad value kind", Frame(kCall, {0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 'm', 1, 0, 9})},
        {"over the size limit", Frame(kHello, std::vector<std::uint8_t>(100, 0))},
    };
    for (const auto& c : cases) EXPECT_FALSE(Decode(c.bytes, small).ok()) << c.name;
    // A small valid join passes under the same limits, so the refusals above are not just the
    // limits being too tight.
    EXPECT_TRUE(Decode(Frame(kJoin, {1, 0, 'a'}), small).ok());
}

}  // namespace
}  // namespace tv::net
