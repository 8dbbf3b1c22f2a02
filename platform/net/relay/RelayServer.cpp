#include "platform/net/relay/RelayServer.h"

#include <enet/enet.h>
#include <enet/time.h>
#include <fmt/format.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <mutex>
#include <thread>

#include "platform/net/relay/DatagramGuard.h"

namespace tv::relay {
namespace {

// The intercept hook has no user pointer; the server servicing on this thread is the one meant.
thread_local Counters* tGuardCounters = nullptr;
thread_local std::size_t tGuardMaxPacket = 0;

// 1 tells ENet the datagram was handled, here: dropped.
int GuardIntercept(ENetHost* host, ENetEvent*) {
    GuardVerdict v = InspectDatagram({host->receivedData, host->receivedDataLength}, tGuardMaxPacket);
    if (v == GuardVerdict::Pass) return 0;
    if (tGuardCounters) ++tGuardCounters->guardDropped;
    return 1;
}

PeerId IdOf(const ENetPeer* peer) {
    return static_cast<PeerId>(reinterpret_cast<std::uintptr_t>(peer->data));
}

std::string AddressText(const ENetAddress& a) {
    char ip[64] = "?";
    enet_address_get_host_ip(&a, ip, sizeof ip);
    return fmt::format("{}:{}", ip, a.port);
}

}  // namespace

bool InitEnet() {
    static std::once_flag once;
    static bool ok = false;
    std::call_once(once, [] {
        ok = enet_initialize() == 0;
        if (ok) std::atexit(enet_deinitialize);
    });
    return ok;
}

std::uint64_t NowMs() {
    using namespace std::chrono;
    return static_cast<std::uint64_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

tv::Result<std::unique_ptr<RelayServer>> RelayServer::Start(const RelayConfig& config, LogFn log, int* systemError) {
    if (!InitEnet()) return tv::Fail("ENet failed to initialise");
    ENetAddress address{};
    if (enet_address_set_host_ip(&address, config.address.c_str()) != 0)
        return tv::Fail("bad relay address " + config.address);
    address.port = config.port;
    std::unique_ptr<RelayServer> s(new RelayServer());
    s->config_ = config;
    errno = 0;
    s->host_ = enet_host_create(&address, config.maxPeers, net::kChannelCount, 0, 0);
    if (!s->host_) {
        int err = errno;
        if (systemError) *systemError = err;
        return tv::Fail(fmt::format("cannot listen on {}:{}: {}", config.address, config.port,
                                    err ? std::strerror(err) : "ENet could not make its host"));
    }
    s->host_->maximumPacketSize = config.limits.wire.maxMessage;
    // Room for a few milliseconds of a busy region's traffic while a tick is being handled; the
    // kernel caps these at its own maximum.
    enet_socket_set_option(s->host_->socket, ENET_SOCKOPT_RCVBUF, 4 << 20);
    enet_socket_set_option(s->host_->socket, ENET_SOCKOPT_SNDBUF, 4 << 20);
    s->host_->intercept = &GuardIntercept;
    ENetAddress bound{};
    enet_socket_get_address(s->host_->socket, &bound);
    s->port_ = bound.port;
    RelayOutput& output = *s;
    s->core_ = std::make_unique<RelayCore>(config, output, std::move(log));
    return s;
}

RelayServer::~RelayServer() {
    if (host_) enet_host_destroy(host_);
}

void RelayServer::Service(std::uint32_t timeoutMs) {
    tGuardCounters = &core_->Stats();
    tGuardMaxPacket = config_.limits.wire.maxMessage;
    ENetEvent ev;
    std::uint32_t before = host_->totalReceivedPackets;
    int got = enet_host_service(host_, &ev, timeoutMs);
    while (got > 0) {
        HandleEvent(&ev);
        got = enet_host_check_events(host_, &ev);
    }
    // ENet reads at most kEnetReadsPerPass datagrams per pass. A backlog left in the socket holds
    // acks, and every peer whose ack waits there gets resends, which deepen the backlog: drain it.
    for (int pass = 1; pass < kMaxPassesPerTick && host_->totalReceivedPackets - before >= kEnetReadsPerPass;
         ++pass) {
        before = host_->totalReceivedPackets;
        got = enet_host_service(host_, &ev, 0);
        while (got > 0) {
            HandleEvent(&ev);
            got = enet_host_check_events(host_, &ev);
        }
    }
    std::uint64_t now = NowMs();
    if (now - lastSweepMs_ >= kSweepMs) {
        lastSweepMs_ = now;
        DropSilentPeers();
    }
    // What the core queued goes out in the next pass, at the start of the next tick: one more walk
    // over every peer per tick costs more than that wait.
    core_->Flush(now);
}

// ENet notices a dead peer only when a resend of its backed-off retries runs out, which can be
// seconds past the timeout. Live peers are heard from at least every ping interval, so silence
// is a sharper test: a peer silent for the timeout, less one sweep, is reported at the next sweep.
void RelayServer::DropSilentPeers() {
    std::uint32_t limit = config_.limits.peerTimeoutMs - kSweepMs;
    std::vector<PeerId> silent;
    for (auto& [id, peer] : peers_)
        if (ENET_TIME_DIFFERENCE(host_->serviceTime, peer->lastReceiveTime) >= limit) silent.push_back(id);
    for (PeerId id : silent) {
        ENetPeer* peer = peers_[id];
        peers_.erase(id);
        peer->data = nullptr;
        enet_peer_reset(peer);
        core_->OnDisconnect(id, true);
    }
}

void RelayServer::HandleEvent(void* raw) {
    ENetEvent& ev = *static_cast<ENetEvent*>(raw);
    switch (ev.type) {
        case ENET_EVENT_TYPE_CONNECT: {
            PeerId id = nextId_++;
            ev.peer->data = reinterpret_cast<void*>(static_cast<std::uintptr_t>(id));
            // A silent peer is reported within the timeout: ping often enough that the last
            // unanswered ping cannot be older than the interval when the timeout starts counting.
            std::uint32_t timeout = config_.limits.peerTimeoutMs;
            std::uint32_t ping = std::max<std::uint32_t>(50, std::min<std::uint32_t>(500, timeout / 5));
            enet_peer_ping_interval(ev.peer, ping);
            enet_peer_timeout(ev.peer, 0, timeout - ping, timeout - ping);
            // ENet's throttle shrinks a peer's window when its round trip wobbles, which on a busy
            // relay queues reliable commands that every pass then walks again; keep it open.
            enet_peer_throttle_configure(ev.peer, ENET_PEER_PACKET_THROTTLE_INTERVAL,
                                         ENET_PEER_PACKET_THROTTLE_SCALE, 0);
            peers_[id] = ev.peer;
            if (!core_->OnConnect(id, AddressText(ev.peer->address), NowMs())) {
                peers_.erase(id);
                ev.peer->data = nullptr;
                enet_peer_disconnect_now(ev.peer, net::kReasonTooManyPeers);
            }
            break;
        }
        case ENET_EVENT_TYPE_RECEIVE: {
            PeerId id = IdOf(ev.peer);
            if (id != 0) core_->OnPacket(id, {ev.packet->data, ev.packet->dataLength}, NowMs());
            enet_packet_destroy(ev.packet);
            break;
        }
        case ENET_EVENT_TYPE_DISCONNECT: {
            PeerId id = IdOf(ev.peer);
            if (id == 0) break;
            // A client that leaves says so in its goodbye; ENet reports a timeout with no data.
            peers_.erase(id);
            ev.peer->data = nullptr;
            core_->OnDisconnect(id, ev.data != net::kReasonClientQuit);
            break;
        }
        default:
            break;
    }
}

void RelayServer::Send(std::span<const PeerId> peers, std::vector<std::uint8_t> frame, bool reliable) {
    ENetPacket* packet =
        enet_packet_create(frame.data(), frame.size(),
                           reliable ? ENET_PACKET_FLAG_RELIABLE : ENET_PACKET_FLAG_UNRELIABLE_FRAGMENT);
    if (!packet) return;
    std::uint8_t channel = reliable ? net::kReliableChannel : net::kUnreliableChannel;
    for (PeerId id : peers) {
        auto it = peers_.find(id);
        if (it != peers_.end()) enet_peer_send(it->second, channel, packet);
    }
    if (packet->referenceCount == 0) enet_packet_destroy(packet);
}

void RelayServer::Drop(PeerId id, std::uint32_t reason) {
    auto it = peers_.find(id);
    if (it == peers_.end()) return;
    it->second->data = nullptr;
    enet_peer_disconnect_now(it->second, reason);
    peers_.erase(it);
}

void RelayServer::Run(const std::atomic<bool>& stop) {
    // Every ENet service pass walks all peers, so passes are batched into ticks: under load each
    // tick handles everything that arrived since the last one in one pass.
    const auto tick = std::chrono::microseconds(config_.tickUs);
    while (!stop.load(std::memory_order_relaxed)) {
        auto start = std::chrono::steady_clock::now();
        Service(20);
        auto next = start + tick;
        if (std::chrono::steady_clock::now() < next) std::this_thread::sleep_until(next);
    }
}

void RelayServer::Shutdown() {
    for (auto& [id, peer] : peers_) enet_peer_disconnect(peer, net::kReasonShutdown);
    std::uint64_t until = NowMs() + 500;
    while (!peers_.empty() && NowMs() < until) Service(10);
}

}  // namespace tv::relay
