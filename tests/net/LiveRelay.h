/*
 * Runs a relay for tests that need real sockets: construction starts the server and its thread,
 * destruction stops and joins it, and the thread copies the server's counters into atomics after
 * each service pass.
 */
#pragma once
// A real relay on a free port, serviced on a thread of its own.
#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "platform/net/relay/RelayServer.h"

namespace tv::net::testing {

struct LiveRelay {
    std::unique_ptr<relay::RelayServer> server;
    std::atomic<bool> stop{false};
    std::thread thread;
    // Copies for the test thread, so that it need not call Stats() while the service thread is
    // changing them.
    std::atomic<std::uint64_t> guardDropped{0}, malformed{0}, oversized{0}, rateLimited{0};

    explicit LiveRelay(relay::RelayConfig c) {
        c.port = 0;
        server = std::move(relay::RelayServer::Start(c, nullptr).value());
        thread = std::thread([this] {
            while (!stop) {
                server->Service(5);
                const auto& s = server->Stats();
                guardDropped = s.guardDropped, malformed = s.malformed, oversized = s.oversized,
                rateLimited = s.rateLimited;
            }
        });
    }
    ~LiveRelay() {
        // The thread sees this once Service(5) returns; the join keeps server alive until then.
        stop = true;
        thread.join();
    }
    std::string Address() const { return "127.0.0.1:" + std::to_string(server->Port()); }
};

}  // namespace tv::net::testing
