/*
 * Carries a client's frames over an ENet connection behind the Transport interface. ConnectEnet
 * turns an address into host and port, starting the machine's own relay if asked, and Open begins
 * a connect that is still in progress when it returns. The outcome comes through Poll, which has
 * to be called regularly because it drives ENet and turns its events into TransportEvents. A
 * connect event opens the way for Send; a disconnect sets done_, after which Poll reports nothing
 * more.
 */
#include <enet/enet.h>

#include <charconv>

#include "platform/net/EmbeddedRelay.h"
#include "platform/net/Transport.h"
#include "platform/net/protocol/Protocol.h"
#include "platform/net/relay/RelayServer.h"

namespace tv::net {
namespace {

class EnetTransport final : public Transport {
public:
    ~EnetTransport() override {
        // No Poll follows this, so the goodbye goes out at once without waiting for an answer.
        // Before the connect is complete there is nobody to tell.
        if (peer_ && connected_) {
            enet_peer_disconnect_now(peer_, kReasonClientQuit);
            enet_host_flush(host_);
        }
        if (host_) enet_host_destroy(host_);
    }

    tv::Result<void> Open(const std::string& host, std::uint16_t port, const TransportOptions& o) {
        if (!relay::InitEnet()) return tv::Fail("ENet failed to initialise");
        host_ = enet_host_create(nullptr, 1, kChannelCount, 0, 0);
        if (!host_) return tv::Fail("cannot open a client socket");
        // ENet then refuses larger messages in both directions, an incoming one before its
        // fragments are gathered.
        host_->maximumPacketSize = ClientSideLimits().maxMessage;
        ENetAddress address{};
        if (enet_address_set_host(&address, host.c_str()) != 0) return tv::Fail("cannot resolve " + host);
        address.port = port;
        peer_ = enet_host_connect(host_, &address, kChannelCount, 0);
        if (!peer_) return tv::Fail("cannot start connecting to " + host);
        // The ping interval is a fifth of the timeout, held within 50 to 500 ms. Silence shows
        // when a ping goes unanswered, so the interval is taken off the timeout: timeoutMs 10000
        // gives 500 and 9500, and 1000 gives 200 and 800.
        std::uint32_t ping = std::max<std::uint32_t>(50, std::min<std::uint32_t>(500, o.timeoutMs / 5));
        enet_peer_ping_interval(peer_, ping);
        enet_peer_timeout(peer_, 0, o.timeoutMs - ping, o.timeoutMs - ping);
        return {};
    }

    void Send(std::vector<std::uint8_t> frame, bool reliable) override {
        if (!connected_) return;
        ENetPacket* p =
            enet_packet_create(frame.data(), frame.size(),
                               reliable ? ENET_PACKET_FLAG_RELIABLE : ENET_PACKET_FLAG_UNRELIABLE_FRAGMENT);
        // ENet owns the packet once enet_peer_send returns 0. On a refusal, as when Close has
        // already begun the disconnect, it is still ours to destroy.
        if (p && enet_peer_send(peer_, reliable ? kReliableChannel : kUnreliableChannel, p) != 0)
            enet_packet_destroy(p);
    }

    void Poll(std::vector<TransportEvent>& out) override {
        // Close ended an unfinished connect with enet_peer_reset, which raises no ENet event, so
        // the Disconnected event is made up here, once.
        if (closeEarly_) {
            closeEarly_ = false;
            done_ = true;
            out.push_back({TransportEvent::Kind::Disconnected, {}, kReasonClientQuit});
        }
        if (!host_ || done_) return;
        ENetEvent ev;
        while (!done_ && enet_host_service(host_, &ev, 0) > 0) {
            switch (ev.type) {
                case ENET_EVENT_TYPE_CONNECT:
                    connected_ = true;
                    out.push_back({TransportEvent::Kind::Connected, {}, 0});
                    break;
                case ENET_EVENT_TYPE_RECEIVE:
                    out.push_back(
                        {TransportEvent::Kind::Received,
                         std::vector<std::uint8_t>(ev.packet->data, ev.packet->data + ev.packet->dataLength),
                         0});
                    enet_packet_destroy(ev.packet);
                    break;
                case ENET_EVENT_TYPE_DISCONNECT:
                    connected_ = false;
                    done_ = true;
                    // ENet has reset the peer by now; with null, Close does nothing and
                    // RoundTripMs returns 0.
                    peer_ = nullptr;
                    // The end of our own goodbye carries no data; report it as what it was.
                    out.push_back(
                        {TransportEvent::Kind::Disconnected, {}, closing_ ? kReasonClientQuit : ev.data});
                    break;
                default:
                    break;
            }
        }
        if (host_ && !done_) enet_host_flush(host_);
    }

    void Close() override {
        if (!peer_) return;
        if (connected_) {
            // The disconnect completes later, as an event in Poll, so the owner must go on polling
            // to see it.
            closing_ = true;
            enet_peer_disconnect(peer_, kReasonClientQuit);
        } else {  // nothing to say goodbye to yet
            enet_peer_reset(peer_);
            peer_ = nullptr;
            closeEarly_ = true;
        }
    }

    int RoundTripMs() const override { return peer_ ? static_cast<int>(peer_->roundTripTime) : 0; }

private:
    ENetHost* host_ = nullptr;
    ENetPeer* peer_ = nullptr;
    bool connected_ = false;
    bool done_ = false;
    bool closeEarly_ = false;
    bool closing_ = false;
};

}  // namespace

tv::Result<std::unique_ptr<Transport>> ConnectEnet(const std::string& address,
                                                   const TransportOptions& options) {
    std::string host;
    std::uint16_t port = 0;
    if (address == "embedded") {
        auto started = EmbeddedRelay::EnsureStarted();
        if (!started) return tv::Fail(started.error());
        host = "127.0.0.1";
        port = started.value();
    } else {
        auto colon = address.rfind(':');
        if (colon == std::string::npos) return tv::Fail("relay address \"" + address + "\" has no port");
        host = address.substr(0, colon);
        const char* b = address.data() + colon + 1;
        const char* e = address.data() + address.size();
        auto [ptr, ec] = std::from_chars(b, e, port);
        // from_chars fails on an empty port and on one that does not fit 16 bits, so "relay:" and
        // "relay:70000" are both refused.
        if (ec != std::errc() || ptr != e || port == 0)
            return tv::Fail("bad port in relay address \"" + address + "\"");
    }
    auto t = std::make_unique<EnetTransport>();
    auto opened = t->Open(host, port, options);
    if (!opened) return tv::Fail(opened.error());
    return std::unique_ptr<Transport>(std::move(t));
}

}  // namespace tv::net
