// A headless client process for the integration tests: reads "net ..." commands on standard input,
// runs a frame loop, and prints every callback and remote call on standard output, one per line.
#include <poll.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <chrono>
#include <cstdio>
#include <sstream>
#include <thread>

#include "platform/net/Client.h"
#include "platform/net/Commands.h"

int main(int argc, char** argv) {
    CLI::App app{"net test client"};
    std::string regions, nick = "player";
    std::uint32_t timeoutMs = 10000;
    app.add_option("--regions", regions, "region table file")->required();
    app.add_option("--nick", nick, "nickname");
    app.add_option("--timeout-ms", timeoutMs, "peer timeout");
    CLI11_PARSE(app, argc, argv);
    // Piped output is fully buffered by default. Line buffering lets the test on the other end
    // read each line as soon as it is printed.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);

    tv::net::Client client;
    // A region table that fails to load ends the process with code 2 before the client is set up.
    auto table = tv::net::RegionTable::Load(regions);
    if (!table) {
        std::printf("error: %s\n", table.error().c_str());
        return 2;
    }
    client.SetRegions(table.value());
    client.SetTimeoutMs(timeoutMs);
    client.SetNickname(nick);
    client.Subscribe(
        [](const tv::net::ClientEvent& e) { std::printf("%s\n", tv::net::Describe(e).c_str()); });
    client.Calls().RegisterView(1, "Manager");
    for (const char* method : {"Hit", "Chat"})
        client.Calls().Allow("Manager", method, [](const tv::net::RemoteCall& c) {
            std::printf("%s\n", tv::net::CallLine(c).c_str());
        });

    std::string pending;
    while (true) {
        // The wait for input also paces the frame loop: with nothing to read, poll gives up after
        // 2 ms and the loop goes on to client.Poll().
        pollfd in{STDIN_FILENO, POLLIN, 0};
        if (poll(&in, 1, 2) > 0) {
            char buf[4096];
            ssize_t n = read(STDIN_FILENO, buf, sizeof buf);
            if (n <= 0) break;  // the test went away
            pending.append(buf, static_cast<std::size_t>(n));
        }
        // One read may hold several commands or only part of one. After "net a\nnet" the first
        // line runs and "net" stays in pending until its newline arrives.
        for (auto nl = pending.find('\n'); nl != std::string::npos; nl = pending.find('\n')) {
            std::string line = pending.substr(0, nl);
            pending.erase(0, nl + 1);
            std::istringstream words(line);
            std::vector<std::string> args;
            for (std::string w; words >> w;) args.push_back(w);
            if (args.empty()) continue;
            if (args[0] == "quit") return 0;
            if (args[0] != "net") {
                std::printf("error: unknown command %s\n", args[0].c_str());
                continue;
            }
            // The leading "net" is dropped, so "net a b" reaches RunNetCommand as {"a", "b"}. A
            // failed command is printed and the loop carries on.
            args.erase(args.begin());
            auto r = tv::net::RunNetCommand(client, args,
                                            [](const std::string& s) { std::printf("%s\n", s.c_str()); });
            if (!r) std::printf("error: %s\n", r.error().c_str());
        }
        client.Poll();
    }
    client.Disconnect();
    return 0;
}
