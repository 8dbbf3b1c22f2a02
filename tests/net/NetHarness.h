/*
 * Wraps a client so that tests can compare its events, accepted remote calls and command output as
 * plain text lines in arrival order.
 */
#pragma once
// Clients that record what reaches them, one line per callback or remote call.
#include <memory>
#include <string>
#include <vector>

#include "platform/net/Client.h"
#include "platform/net/Commands.h"

namespace tv::net::testing {

struct Recorder {
    std::unique_ptr<Client> client = std::make_unique<Client>();
    std::vector<std::string> lines;

    explicit Recorder(const std::string& nickname, int viewId = 1) {
        client->SetNickname(nickname);
        // The callbacks capture this, so a Recorder must stay at one address while its client
        // lives.
        client->Subscribe([this](const ClientEvent& e) {
            // Room list updates arrive on the relay's schedule and would hide the line a test
            // expects from Last().
            if (e.kind != ClientEvent::Kind::RoomListUpdated) lines.push_back(Describe(e));
        });
        // Only Hit and Chat on this view are let through; other calls are dropped before they
        // reach lines.
        client->Calls().RegisterView(viewId, "Manager");
        for (const char* method : {"Hit", "Chat"})
            client->Calls().Allow("Manager", method,
                                  [this](const RemoteCall& c) { lines.push_back(CallLine(c)); });
    }
    bool Saw(const std::string& line) const {
        for (const auto& l : lines)
            if (l == line) return true;
        return false;
    }
    std::string Last() const { return lines.empty() ? "" : lines.back(); }
    tv::Result<void> Run(const std::vector<std::string>& args) {
        return RunNetCommand(*client, args, [this](const std::string& s) { lines.push_back(s); });
    }
};

}  // namespace tv::net::testing
