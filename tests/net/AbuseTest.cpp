// A real relay on a socket: bad packets and a flood from one peer leave the others' traffic intact.
#include <enet/enet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/net/relay/RelayServer.h"
#include "tests/net/LiveRelay.h"
#include "tests/net/NetHarness.h"

namespace tv::net {
namespace {

using testing::LiveRelay;
using testing::Recorder;
using Clock = std::chrono::steady_clock;

// A peer that speaks ENet but not our protocol.
struct RawPeer {
    // A null address makes a host that only connects out; it has one peer, two channels and no
    // bandwidth limits.
    ENetHost* host = enet_host_create(nullptr, 1, 2, 0, 0);
    ENetPeer* peer = nullptr;
    bool connected = false, disconnected = false;
    explicit RawPeer(std::uint16_t port) {
        ENetAddress a{};
        enet_address_set_host_ip(&a, "127.0.0.1");
        a.port = port;
        // This only starts the handshake; connected turns true in a later Pump.
        peer = enet_host_connect(host, &a, 2, 0);
    }
    ~RawPeer() { enet_host_destroy(host); }
    void Pump() {
        ENetEvent ev;
        // A timeout of 0 never waits, so one call drains what is ready and returns.
        while (enet_host_service(host, &ev, 0) > 0) {
            if (ev.type == ENET_EVENT_TYPE_CONNECT) connected = true;
            if (ev.type == ENET_EVENT_TYPE_DISCONNECT) disconnected = true;
            // ENet hands a received packet over to the application, which has to free it.
            if (ev.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(ev.packet);
        }
    }
    void Send(const std::vector<std::uint8_t>& bytes, bool reliable = true) {
        // ENet copies the bytes, so a temporary vector is fine. Reliable packets use channel 0,
        // the others channel 1.
        ENetPacket* p =
            enet_packet_create(bytes.data(), bytes.size(),
                               reliable ? ENET_PACKET_FLAG_RELIABLE : ENET_PACKET_FLAG_UNRELIABLE_FRAGMENT);
        // ENet takes ownership of the packet only when the send succeeds; otherwise it must be
        // freed here.
        if (enet_peer_send(peer, reliable ? 0 : 1, p) != 0) enet_packet_destroy(p);  // refused once dropped
    }
};

TEST(RelayAbuse, BadPacketsAndAFloodDisturbOnlyTheirSender) {
    relay::RelayConfig config;
    // The flood below is 600 messages in a short burst, far over these limits, while ann's 20
    // calls stay well under them.
    config.limits.messagesPerSecond = 100;
    config.limits.messageBurst = 100;
    LiveRelay relay(config);
    Recorder a("ann"), b("bob");
    for (Recorder* r : {&a, &b}) {
        RegionTable t;
        t.Set("us", relay.Address());
        r->client->SetRegions(t);
        r->client->SetTimeoutMs(2000);
        ASSERT_TRUE(r->client->Connect("v1").ok());
    }
    RawPeer raw(relay.server->Port());
    // All three peers are served from this thread, so each wait has to pump them all or one side
    // of an exchange would stall.
    auto pumpAll = [&] {
        a.client->Poll();
        b.client->Poll();
        raw.Pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    };
    auto until = [&](auto done) {
        auto end = Clock::now() + std::chrono::seconds(3);
        while (!done() && Clock::now() < end) pumpAll();
        // Asked once more after the deadline, so a condition met by the last pump still counts.
        return done();
    };
    ASSERT_TRUE(until([&] { return a.client->IsConnected() && b.client->IsConnected() && raw.connected; }));
    ASSERT_TRUE(a.client->CreateRoom("r", {}).ok());
    ASSERT_TRUE(until([&] { return a.client->InRoom(); }));
    ASSERT_TRUE(b.client->JoinRoom("r").ok());
    ASSERT_TRUE(until([&] { return b.client->InRoom(); }));

    // A large genuine call travels in ENet fragments, which the guard must let through.
    std::string big(4000, 'q');
    // Three strings of 4000 characters make 12000, well above one datagram; with its prefix the
    // recorded line must be longer than 12000.
    ASSERT_TRUE(a.client->Call(1, "Hit", {big, big, big}).ok());
    ASSERT_TRUE(until([&] { return !b.lines.empty() && b.Last().size() > 12000; }));

    // A well-formed greeting goes first, so the bad packets come from a peer that has introduced
    // itself.
    raw.Send(Encode(Hello{kProtocolVersion, "v1", "mallory"}));
    raw.Send({1, 2, 3});  // malformed
    // Oversized; unreliable, so that its refused fragments are not resent ahead of what follows.
    raw.Send(std::vector<std::uint8_t>(20000, 7), false);
    // A plain UDP socket can send bytes that ENet would not produce itself. They arrive from a
    // different port than the raw peer's.
    int fd = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(relay.server->Port());
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const std::uint8_t badFragment[] = {0, 1, 0x88, 0, 0, 5,    0, 5, 0, 4, 0, 0, 0, 9, 0,
                                        0, 0, 10,   0, 0, 0x10, 0, 0, 0, 0, 0, 1, 2, 3, 4};
    sendto(fd, badFragment, sizeof badFragment, 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
    close(fd);
    // These are lower bounds rather than exact counts, since the oversized packet alone travels as
    // many fragments.
    ASSERT_TRUE(until([&] { return relay.malformed >= 1 && relay.guardDropped >= 2; }));
    EXPECT_FALSE(raw.disconnected) << "bad packets are dropped, not their sender";

    // Now the flood, while ann keeps talking to bob.
    b.lines.clear();
    // Each round mixes 30 flood messages with one genuine call, so ann's traffic has to get
    // through during the flood and not just after it.
    for (int round = 0; round < 20; ++round) {
        for (int i = 0; i < 30; ++i) raw.Send(Encode(ListRooms{}));
        ASSERT_TRUE(a.client->Call(1, "Chat", {std::int64_t{round}}).ok());
        pumpAll();
    }
    // The list was cleared before the flood, so exactly 20 lines means that no chat call was lost
    // or repeated.
    ASSERT_TRUE(until([&] { return raw.disconnected && b.lines.size() == 20; }));
    // Rounds run from 0 to 19, so the last call in order carries 19.
    EXPECT_EQ(b.lines.back(), "call from=1 view=1 method=Chat args=i:19");
    // One count for the whole flood: the sender is dropped once, and neither ann nor bob is ever
    // limited.
    EXPECT_EQ(relay.rateLimited, 1u);
    EXPECT_TRUE(a.client->InRoom() && b.client->InRoom());
}

}  // namespace
}  // namespace tv::net
