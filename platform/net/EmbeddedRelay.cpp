#include "platform/net/EmbeddedRelay.h"

#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/core/Log.h"
#include "platform/net/relay/RelayServer.h"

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
        server->Shutdown();  // the goodbyes tell the other games to host it anew
    }
};

Embedded& Instance() {
    static Embedded embedded;  // process-wide on purpose: all devices of the process meet here
    return embedded;
}

}  // namespace

tv::Result<std::uint16_t> EmbeddedRelay::ConfiguredPort() {
    const char* text = std::getenv("TOLVAR_EMBEDDED_PORT");
    if (!text || !*text) return kDefaultPort;
    std::uint16_t port = 0;
    const char* end = text + std::char_traits<char>::length(text);
    auto [ptr, ec] = std::from_chars(text, end, port);
    if (ec != std::errc() || ptr != end)
        return tv::Fail(std::string("TOLVAR_EMBEDDED_PORT must be a port from 0 to 65535, not \"") + text + "\"");
    return port;
}

tv::Result<std::uint16_t> EmbeddedRelay::EnsureStarted() {
    Embedded& e = Instance();
    std::lock_guard lock(e.mutex);
    if (e.server) return e.port;
    auto port = ConfiguredPort();
    if (!port) return tv::Fail("embedded relay: " + port.error());
    relay::RelayConfig config;
    config.address = "127.0.0.1";
    config.port = port.value();
    config.region = "local";
    config.limits.peersPerAddress = config.maxPeers;  // every peer comes from this machine
    // Binding is the test: only one process of the machine can hold the port, so two games
    // starting together cannot both host it.
    int error = 0;
    auto started = relay::RelayServer::Start(config, nullptr, &error);
    if (!started) {
        if (config.port != 0 && error == EADDRINUSE) return config.port;  // another game hosts it
        return tv::Fail("embedded relay: " + started.error());
    }
    e.server = std::move(started.value());
    e.port = e.server->Port();
    e.stop = false;
    e.thread = std::thread([&e] { e.server->Run(e.stop); });
    LogInfo("net: hosting the machine's relay on 127.0.0.1:" + std::to_string(e.port));
    return e.port;
}

bool EmbeddedRelay::Hosting() {
    Embedded& e = Instance();
    std::lock_guard lock(e.mutex);
    return e.server != nullptr;
}

}  // namespace tv::net
