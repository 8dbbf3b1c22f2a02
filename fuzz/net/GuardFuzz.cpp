// Raw datagrams into a live relay from a connected ENet peer's own address and peer id, so that
// ENet's command handling (fragments included) is reached through the datagram guard.
#include <enet/enet.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/net/relay/RelayServer.h"

namespace {

// A relay and one ENet client in the same process, joined over loopback. Pump services the two in
// turn, relay first.
struct Rig {
    std::unique_ptr<tv::relay::RelayServer> relay;
    ENetHost* client = nullptr;
    ENetPeer* peer = nullptr;
    ENetAddress relayAddress{};

    Rig() {
        tv::relay::RelayConfig c;
        // Port 0 lets the system pick a free port, which is read back from the relay below.
        c.port = 0;
        // Rates this high keep the message limits from cutting a long run of inputs short.
        c.limits.messagesPerSecond = 1e9;
        c.limits.messageBurst = 1e9;
        auto started = tv::relay::RelayServer::Start(c, nullptr);
        if (!started) std::abort();
        relay = std::move(started.value());
        enet_address_set_host_ip(&relayAddress, "127.0.0.1");
        relayAddress.port = relay->Port();
        client = enet_host_create(nullptr, 1, 2, 0, 0);
        if (!client) std::abort();
    }

    void Pump(int rounds) {
        for (int i = 0; i < rounds; ++i) {
            relay->Service(0);
            ENetEvent ev;
            while (enet_host_service(client, &ev, 0) > 0)
                if (ev.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(ev.packet);
        }
    }

    // An input may have broken the connection, so this is asked before each send. The old peer is
    // reset first because the client host has just one peer slot, and a new connect needs it free.
    bool Connected() {
        if (peer && peer->state == ENET_PEER_STATE_CONNECTED) return true;
        if (peer) enet_peer_reset(peer);
        peer = enet_host_connect(client, &relayAddress, 2, 0);
        for (int i = 0; i < 200 && peer->state != ENET_PEER_STATE_CONNECTED; ++i) Pump(1);
        return peer->state == ENET_PEER_STATE_CONNECTED;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Rig rig;
    if (size < 2 || size > 4096 || !rig.Connected()) return 0;
    std::vector<std::uint8_t> d(data, data + size);
    // Keep the input's header flags, but address the relay's side of our peer.
    std::uint16_t flags = static_cast<std::uint16_t>((d[0] << 8 | d[1]) & 0xc000);
    // The peer id takes the low bits, the session the two bits above it, the flags the top two.
    // Input bytes 0x80 0x05 with peer id 0 and session 1 give 0x9000, sent as 0x90 0x00.
    std::uint16_t header =
        static_cast<std::uint16_t>(flags | rig.peer->outgoingPeerID |
                                   (rig.peer->outgoingSessionID << ENET_PROTOCOL_HEADER_SESSION_SHIFT));
    d[0] = static_cast<std::uint8_t>(header >> 8);
    d[1] = static_cast<std::uint8_t>(header);
    ENetBuffer buffer{d.data(), d.size()};
    // Goes straight out of the client's own socket, past ENet's packet building, so the bytes
    // arrive unchanged from the address the relay knows.
    enet_socket_send(rig.client->socket, &rig.relayAddress, &buffer, 1);
    rig.Pump(2);
    return 0;
}
