/*
 * Joins clients to a RelayCore through queues in memory, with time counted in frames. Attach gives
 * a client a factory whose transports are Pipes; a Pipe and the relay share a Link, where Send
 * leaves packets for Step and Poll picks up the events that have come due. Step feeds those
 * packets to the core, whose answers return through Output and Deliver. The mutex in Hub guards
 * the links and the frame counter; Output and Deliver take no lock of their own because Step
 * already holds it.
 */
#include "platform/net/InProcessRelay.h"

#include <fmt/format.h>

#include <algorithm>
#include <deque>

namespace tv::net {

struct InProcessRelay::Hub {
    std::mutex mutex;
    std::uint64_t frame = 0;
    bool alive = true;
    int roundTripMs = 0;
};

struct InProcessRelay::Link {
    relay::PeerId id = 0;
    bool connected = false;  // the relay has seen the connect
    bool closing = false;    // the client said goodbye
    bool gone = false;       // the relay forgot this peer
    std::vector<std::pair<std::vector<std::uint8_t>, bool>> toRelay;
    std::deque<std::pair<std::uint64_t, TransportEvent>> toClient;  // by due frame
    std::uint64_t lastDue = 0;
};

class InProcessRelay::Output final : public relay::RelayOutput {
public:
    explicit Output(InProcessRelay& r) : relay_(r) {}
    void Send(std::span<const relay::PeerId> peers, std::vector<std::uint8_t> frame, bool reliable) override {
        for (relay::PeerId id : peers) {
            auto it = relay_.links_.find(id);
            // Loss and jitter are drawn anew for each peer, so one may miss an unreliable frame
            // that another gets.
            if (it != relay_.links_.end())
                relay_.Deliver(*it->second, {TransportEvent::Kind::Received, frame, 0}, reliable);
        }
    }
    void Drop(relay::PeerId id, std::uint32_t reason) override {
        auto it = relay_.links_.find(id);
        if (it == relay_.links_.end()) return;
        // Marked, not erased: Step may be walking links_ at this moment, and its last sweep
        // removes the link.
        it->second->gone = true;
        relay_.Deliver(*it->second, {TransportEvent::Kind::Disconnected, {}, reason}, true);
    }

private:
    InProcessRelay& relay_;
};

class InProcessRelay::Pipe final : public Transport {
public:
    Pipe(std::shared_ptr<Hub> hub, std::shared_ptr<Link> link)
        : hub_(std::move(hub)), link_(std::move(link)) {}
    ~Pipe() override {
        std::lock_guard lock(hub_->mutex);
        link_->closing = true;
    }
    void Send(std::vector<std::uint8_t> frame, bool reliable) override {
        std::lock_guard lock(hub_->mutex);
        if (!link_->closing && !link_->gone) link_->toRelay.emplace_back(std::move(frame), reliable);
    }
    void Poll(std::vector<TransportEvent>& out) override {
        std::lock_guard lock(hub_->mutex);
        while (!link_->toClient.empty() && link_->toClient.front().first <= hub_->frame) {
            out.push_back(std::move(link_->toClient.front().second));
            link_->toClient.pop_front();
        }
        if (!hub_->alive && !link_->gone) {  // the relay went away under us
            link_->gone = true;
            out.push_back({TransportEvent::Kind::Disconnected, {}, kReasonShutdown});
        }
    }
    void Close() override {
        std::lock_guard lock(hub_->mutex);
        link_->closing = true;
    }
    int RoundTripMs() const override { return hub_->roundTripMs; }

private:
    std::shared_ptr<Hub> hub_;
    std::shared_ptr<Link> link_;
};

InProcessRelay::InProcessRelay(InProcessOptions options)
    : hub_(std::make_shared<Hub>()),
      options_(std::move(options)),
      output_(std::make_unique<Output>(*this)),
      rng_(options_.seed) {
    if (options_.latencyFrames == 0) options_.latencyFrames = 1;
    // Adding 0.5 rounds to the nearest millisecond: one frame of latency at 60 frames a second
    // gives 33.3 + 0.5, cut to 33.
    hub_->roundTripMs = static_cast<int>(2 * options_.latencyFrames * options_.frameMs + 0.5);
    options_.config.limits.peersPerAddress = options_.config.maxPeers;
    core_ = std::make_unique<relay::RelayCore>(options_.config, *output_, nullptr);
}

InProcessRelay::~InProcessRelay() {
    std::lock_guard lock(hub_->mutex);
    hub_->alive = false;
}

void InProcessRelay::Attach(Client& client) {
    // The factory holds this relay by pointer, so the client must not connect through it once the
    // relay is destroyed. The address is ignored.
    client.SetTransportFactory(
        [this](const std::string&, const TransportOptions&) -> tv::Result<std::unique_ptr<Transport>> {
            return Open();
        });
    RegionTable regions;
    for (const auto& [code, address] : client.Regions().Entries()) regions.Set(code, "in-process");
    // The preferred region may be missing from the client's table, and it has to lead here too.
    regions.Set(client.PreferredRegion(), "in-process");
    client.SetRegions(std::move(regions));
}

std::unique_ptr<Transport> InProcessRelay::Open() {
    std::lock_guard lock(hub_->mutex);
    auto link = std::make_shared<Link>();
    link->id = nextId_++;
    links_[link->id] = link;
    return std::make_unique<Pipe>(hub_, link);
}

void InProcessRelay::Deliver(Link& link, TransportEvent event, bool reliable) {
    if (!reliable && options_.loss > 0 && std::uniform_real_distribution<double>(0, 1)(rng_) < options_.loss)
        return;
    std::uint64_t due = hub_->frame + options_.latencyFrames;
    if (options_.jitterFrames > 0)
        due += std::uniform_int_distribution<std::uint32_t>(0, options_.jitterFrames)(rng_);
    // Jitter must not reorder a link's events. At frame 10 with latency 1, a draw of 3 gives frame
    // 14; a draw of 0 for the next event gives 11, which is raised to 14. Poll relies on this when
    // it stops at the first event not yet due.
    link.lastDue = std::max(link.lastDue, due);
    link.toClient.emplace_back(link.lastDue, std::move(event));
}

void InProcessRelay::Step() {
    std::lock_guard lock(hub_->mutex);
    // Time comes from the frame count and not from a clock, so that a run repeats: frame 30 at 60
    // frames a second is 500 ms.
    auto nowMs = static_cast<std::uint64_t>(static_cast<double>(hub_->frame) * options_.frameMs);
    for (auto it = links_.begin(); it != links_.end();) {
        auto link = it->second;  // the core may drop this very link
        ++it;
        if (!link->connected && !link->gone) {
            link->connected = true;
            if (core_->OnConnect(link->id, fmt::format("in-process:{}", link->id), nowMs))
                Deliver(*link, {TransportEvent::Kind::Connected, {}, 0}, true);
            else
                output_->Drop(link->id, kReasonTooManyPeers);
        }
        auto packets = std::move(link->toRelay);
        link->toRelay.clear();
        // Packets go to the core before closing is looked at, so what a client sent before Close
        // is still handled. If the core drops the peer on the way, the rest are discarded.
        for (auto& [bytes, reliable] : packets) {
            if (link->gone) break;
            if (!reliable && options_.loss > 0 &&
                std::uniform_real_distribution<double>(0, 1)(rng_) < options_.loss)
                continue;
            core_->OnPacket(link->id, bytes, nowMs);
        }
        if (link->closing && !link->gone) {
            core_->OnDisconnect(link->id, false);
            link->gone = true;
            Deliver(*link, {TransportEvent::Kind::Disconnected, {}, kReasonClientQuit}, true);
        }
    }
    core_->Flush(nowMs);
    // A count of 1 means that the Pipe is destroyed and the map holds the last reference; other
    // links wait for a later Step.
    std::erase_if(links_, [](const auto& kv) { return kv.second->gone && kv.second.use_count() == 1; });
    // Raised last: answers made while the counter is 5, with latency 1, are due at 6, which is
    // what the clients' next Poll sees.
    ++hub_->frame;
}

std::uint64_t InProcessRelay::Frame() const {
    std::lock_guard lock(hub_->mutex);
    return hub_->frame;
}

relay::Counters InProcessRelay::Stats() const {
    std::lock_guard lock(hub_->mutex);
    return core_->Stats();
}

}  // namespace tv::net
