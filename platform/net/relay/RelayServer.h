#pragma once
// The relay over ENet: one host, the datagram guard in its intercept hook, RelayCore for the rules.
#include <atomic>
#include <cstdint>
#include <memory>

#include "platform/core/Result.h"
#include "platform/net/relay/RelayCore.h"

typedef struct _ENetHost ENetHost;
typedef struct _ENetPeer ENetPeer;

namespace tv::relay {

// ENet needs one global initialisation per process; safe to call from any thread, any number of times.
bool InitEnet();

class RelayServer : private RelayOutput {
public:
    // A failure carries the system's reason; `systemError` gets its errno (EADDRINUSE...).
    static tv::Result<std::unique_ptr<RelayServer>> Start(const RelayConfig& config, LogFn log,
                                                          int* systemError = nullptr);
    ~RelayServer() override;

    std::uint16_t Port() const { return port_; }
    // Waits up to timeoutMs for traffic, handles everything that arrived, pushes changed room lists.
    void Service(std::uint32_t timeoutMs);
    void Run(const std::atomic<bool>& stop);
    // Says goodbye to every peer and waits briefly for the goodbyes to leave.
    void Shutdown();

    RelayCore& Core() { return *core_; }
    Counters& Stats() { return core_->Stats(); }

private:
    RelayServer() = default;
    void Send(std::span<const PeerId> peers, std::vector<std::uint8_t> frame, bool reliable) override;
    void Drop(PeerId peer, std::uint32_t reason) override;
    void HandleEvent(void* event);
    void DropSilentPeers();
    static constexpr std::uint32_t kSweepMs = 50;
    static constexpr std::uint32_t kEnetReadsPerPass = 256;  // fixed inside ENet's receive loop
    static constexpr int kMaxPassesPerTick = 16;

    RelayConfig config_;
    std::unique_ptr<RelayCore> core_;
    ENetHost* host_ = nullptr;
    std::uint16_t port_ = 0;
    PeerId nextId_ = 1;
    std::uint64_t lastSweepMs_ = 0;
    std::unordered_map<PeerId, ENetPeer*> peers_;
};

std::uint64_t NowMs();

}  // namespace tv::relay
