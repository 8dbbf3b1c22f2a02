#include "platform/net/EmbeddedRelay.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

#include "server/RelayServer.h"

namespace tv::net {
namespace {

struct Embedded {
    std::mutex mutex;
    std::unique_ptr<relay::RelayServer> server;
    std::thread thread;
    std::atomic<bool> stop{false};
    std::uint16_t port = 0;

    ~Embedded() {
        if (!thread.joinable()) return;
        stop = true;
        thread.join();
        server->Shutdown();
    }
};

Embedded& Instance() {
    static Embedded embedded;  // process-wide on purpose: all devices of the process meet here
    return embedded;
}

}  // namespace

tv::Result<std::uint16_t> EmbeddedRelay::EnsureStarted() {
    Embedded& e = Instance();
    std::lock_guard lock(e.mutex);
    if (e.server) return e.port;
    relay::RelayConfig config;
    config.address = "127.0.0.1";
    config.port = 0;
    config.region = "local";
    config.limits.peersPerAddress = config.maxPeers;  // every peer comes from this machine
    auto started = relay::RelayServer::Start(config, nullptr);
    if (!started) return tv::Fail("embedded relay: " + started.error());
    e.server = std::move(started.value());
    e.port = e.server->Port();
    e.thread = std::thread([&e] { e.server->Run(e.stop); });
    return e.port;
}

}  // namespace tv::net
