#include "platform/net/InProcessRelay.h"

#include <fmt/format.h>

#include <deque>

namespace tv::net {

struct InProcessRelay::Link {
    relay::PeerId id = 0;
    bool connected = false;  // the relay has seen the connect
    bool closing = false;    // the client said goodbye
    bool gone = false;       // the relay forgot this peer
    std::vector<std::pair<std::vector<std::uint8_t>, bool>> toRelay;
    std::deque<std::pair<std::uint64_t, TransportEvent>> toClient;  // by due frame
};

class InProcessRelay::Output final : public relay::RelayOutput {
public:
    explicit Output(InProcessRelay& r) : relay_(r) {}
    void Send(std::span<const relay::PeerId> peers, std::vector<std::uint8_t> frame, bool reliable) override {
        for (relay::PeerId id : peers) {
            auto it = relay_.links_.find(id);
            if (it != relay_.links_.end())
                relay_.Deliver(*it->second, {TransportEvent::Kind::Received, frame, 0}, reliable);
        }
    }
    void Drop(relay::PeerId id, std::uint32_t reason) override {
        auto it = relay_.links_.find(id);
        if (it == relay_.links_.end()) return;
        it->second->gone = true;
        relay_.Deliver(*it->second, {TransportEvent::Kind::Disconnected, {}, reason}, true);
    }

private:
    InProcessRelay& relay_;
};

class InProcessRelay::Pipe final : public Transport {
public:
    Pipe(InProcessRelay& r, std::shared_ptr<Link> link) : relay_(r), link_(std::move(link)) {}
    ~Pipe() override {
        std::lock_guard lock(relay_.mutex_);
        link_->closing = true;
    }
    void Send(std::vector<std::uint8_t> frame, bool reliable) override {
        std::lock_guard lock(relay_.mutex_);
        if (!link_->closing && !link_->gone) link_->toRelay.emplace_back(std::move(frame), reliable);
    }
    void Poll(std::vector<TransportEvent>& out) override {
        std::lock_guard lock(relay_.mutex_);
        while (!link_->toClient.empty() && link_->toClient.front().first <= relay_.frame_) {
            out.push_back(std::move(link_->toClient.front().second));
            link_->toClient.pop_front();
        }
    }
    void Close() override {
        std::lock_guard lock(relay_.mutex_);
        link_->closing = true;
    }
    int RoundTripMs() const override {
        return static_cast<int>(2 * relay_.options_.latencyFrames * relay_.options_.frameMs + 0.5);
    }

private:
    InProcessRelay& relay_;
    std::shared_ptr<Link> link_;
};

InProcessRelay::InProcessRelay(InProcessOptions options)
    : options_(std::move(options)), output_(std::make_unique<Output>(*this)), rng_(options_.seed) {
    if (options_.latencyFrames == 0) options_.latencyFrames = 1;
    options_.config.limits.peersPerAddress = options_.config.maxPeers;
    core_ = std::make_unique<relay::RelayCore>(options_.config, *output_, nullptr);
}

InProcessRelay::~InProcessRelay() = default;

void InProcessRelay::Attach(Client& client) {
    client.SetTransportFactory(
        [this](const std::string&, const TransportOptions&) -> tv::Result<std::unique_ptr<Transport>> {
            return Open();
        });
    RegionTable regions;
    for (const auto& [code, address] : client.Regions().Entries()) regions.Set(code, "in-process");
    regions.Set(client.PreferredRegion(), "in-process");
    client.SetRegions(std::move(regions));
}

std::unique_ptr<Transport> InProcessRelay::Open() {
    std::lock_guard lock(mutex_);
    auto link = std::make_shared<Link>();
    link->id = nextId_++;
    links_[link->id] = link;
    return std::make_unique<Pipe>(*this, link);
}

void InProcessRelay::Deliver(Link& link, TransportEvent event, bool reliable) {
    if (!reliable && options_.loss > 0 && std::uniform_real_distribution<double>(0, 1)(rng_) < options_.loss)
        return;
    link.toClient.emplace_back(frame_ + options_.latencyFrames, std::move(event));
}

void InProcessRelay::Step() {
    std::lock_guard lock(mutex_);
    auto nowMs = static_cast<std::uint64_t>(frame_ * options_.frameMs);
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
    std::erase_if(links_, [](const auto& kv) { return kv.second->gone && kv.second.use_count() == 1; });
    ++frame_;
}

std::uint64_t InProcessRelay::Frame() const {
    std::lock_guard lock(mutex_);
    return frame_;
}

relay::Counters InProcessRelay::Stats() const {
    std::lock_guard lock(mutex_);
    return core_->Stats();
}

}  // namespace tv::net
