// tolvar-relay: one relay process serving one region.
#include <spdlog/spdlog.h>

#include <CLI/CLI.hpp>
#include <atomic>
#include <csignal>
#include <cstdio>

#include "platform/net/relay/RelayServer.h"

namespace {
// The handler does nothing but store to this flag, because logging or closing sockets inside a
// signal handler is not async-signal-safe; the real stopping happens in main once Run returns.
std::atomic<bool> gStop{false};
void OnSignal(int) {
    gStop.store(true);
}
}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Tolvar relay service"};
    std::string address, region, configPath;
    // -1 means the option was not given. 0 could not serve for that, as it is a valid request for
    // a free port.
    int port = -1;
    app.add_option("--address", address, "address to listen on (default 127.0.0.1)");
    app.add_option("--port", port, "UDP port, 0 for a free one (default 5055)")->check(CLI::Range(0, 65535));
    app.add_option("--region", region, "region code served (default us)");
    app.add_option("--config", configPath, "JSON config file; command-line values win");
    bool helpConfig = false;
    app.add_flag("--help-config", helpConfig, "list the config file's keys with their defaults and ranges");
    app.footer(tv::relay::RelayConfigHelp());
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // CLI11 also throws for --help, where exit() prints the text and returns 0; its other
        // codes all become 2.
        return app.exit(e) == 0 ? 0 : 2;  // a bad command line is status 2, as for the game
    }
    if (helpConfig) {
        std::fputs(tv::relay::RelayConfigHelp().c_str(), stdout);
        return 0;
    }
    spdlog::default_logger()->flush_on(
        spdlog::level::info);  // log lines are read live by operators and tests

    tv::relay::RelayConfig config;
    if (!configPath.empty()) {
        auto loaded = tv::relay::LoadRelayConfig(configPath, config);
        if (!loaded) {
            spdlog::error("{}", loaded.error());
            return 2;
        }
        config = loaded.value();
    }
    // Three layers, weakest first: the struct's defaults, the config file, then the command line.
    // An empty string counts as not given, so it leaves the file's value standing.
    if (!address.empty()) config.address = address;
    if (port >= 0) config.port = static_cast<std::uint16_t>(port);
    if (!region.empty()) config.region = region;

    auto server =
        tv::relay::RelayServer::Start(config, [](std::string_view line) { spdlog::info("{}", line); });
    if (!server) {
        spdlog::error("{}", server.error());
        return 1;
    }
    // The handlers go in only after Start has succeeded; until then a signal has its default
    // effect and simply ends the process.
    struct sigaction sa {};
    sa.sa_handler = OnSignal;
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
    // The port is asked of the server, since config.port still holds 0 when a free one was
    // requested.
    spdlog::info("listening on {}:{} region={}", config.address, server.value()->Port(), config.region);
    server.value()->Run(gStop);
    server.value()->Shutdown();
    const auto& c = server.value()->Stats();
    spdlog::info(
        "stopped connects={} disconnects={} timeouts={} rooms_created={} packets_in={} packets_out={} "
        "malformed={} oversized={} rate_limited={} guard_dropped={} refused_peers={}",
        c.connects, c.disconnects, c.timeouts, c.roomsCreated, c.packetsIn, c.packetsOut, c.malformed,
        c.oversized, c.rateLimited, c.guardDropped, c.refusedPeers);
    return 0;
}
