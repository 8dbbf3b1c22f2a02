// The client as a device service: devices in lockstep over the in-process relay, networked views
// from a scene and from code, the console command, and a scene load in the middle of a match.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/core/Console.h"
#include "platform/core/GameObject.h"
#include "platform/core/Lockstep.h"
#include "platform/core/Scene.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"
#include "platform/net/InProcessRelay.h"
#include "platform/net/NetService.h"
#include "platform/net/NetworkView.h"

namespace tv::net {
namespace {

const char* kScene =
    R"({"objects": [{"name": "Manager", "components": [{"type": "NetworkView", "viewID": 1}]}]})";

// Runs one line in a console of its own and folds both outcomes into one string: the printed text
// on success, "error: " plus the reason on failure. An empty result means the command succeeded
// and printed nothing.
std::string Console(tv::Device& d, const std::string& line) {
    std::ostringstream out;
    tv::Console console(d, out);
    auto r = console.Execute(line);
    return r ? out.str() : "error: " + r.error();
}

TEST(NetDevices, ViewsReceiveCallsWithTheSenderAcrossASceneLoad) {
    tv::RegisterComponent<NetworkView>();
    RegisterConsoleCommands();
    tv::Lockstep ls;
    for (int i = 0; i < 3; ++i) {
        tv::DeviceOptions o;
        o.name = "d" + std::to_string(i);
        ls.Add(o);
    }
    // Declared after ls, so it is destroyed before the devices that use it.
    InProcessRelay relay;
    UseInProcessRelay(ls, relay);

    // One list per device. The handlers below hold got by reference but i by value, since the loop
    // variable is gone by the time a call arrives.
    std::vector<std::string> got[3];
    for (std::size_t i = 0; i < 3; ++i)
        ls[i].Run([&, i](tv::Device& d) {
            if (i < 2) {
                ASSERT_TRUE(
                    d.scenes().LoadSceneFromJson("Arena", nlohmann::json::parse(kScene), "arena.json").ok());
            } else {  // the third device fixes the id from code
                // The same object name and view id as in the scene, so a call to view 1 finds its
                // match on all three devices.
                d.world().CreateObject("Manager")->AddComponent<NetworkView>()->SetViewId(1);
            }
            NetClient().Calls().Allow(
                "Manager", "OtherPlayersInfoToLocation", [&got, i](const RemoteCall& c) {
                    got[i].push_back(std::to_string(c.sender) + ":" + *Arg<std::string>(c, 0));
                });
            EXPECT_EQ(Console(d, "net connect us ios_tolvar_v1.3.5"), "");
        });
    // The connect command only starts the connection; these frames let it finish before a room is
    // created.
    ls.StepFrames(40);
    ls[0].Run(
        [](tv::Device& d) { Console(d, "net create arena 8 map=CRScene1_1 version=1.3.5 roundtime=5"); });
    ls.StepFrames(40);
    // Joining one after the other, with frames between, fixes the player numbers: d1 becomes 2 and
    // d2 becomes 3.
    for (std::size_t i = 1; i < 3; ++i) {
        ls[i].Run([](tv::Device& d) { Console(d, "net join arena"); });
        ls.StepFrames(5);
    }

    // The first device reloads its scene: the connection stays, the new manager claims id 1.
    ls[0].Run([](tv::Device& d) {
        ASSERT_TRUE(d.scenes().LoadSceneFromJson("Arena", nlohmann::json::parse(kScene), "arena.json").ok());
        EXPECT_TRUE(NetClient().InRoom());
    });
    ls[1].Run([](tv::Device& d) {
        auto* view = d.world().Find("Manager")->GetComponent<NetworkView>();
        EXPECT_TRUE(view->RPC("OtherPlayersInfoToLocation", {std::string("p2state")}).ok());
        // RPC still succeeds because the allow-list is applied on the receiving side, which logs
        // the drop.
        EXPECT_TRUE(view->RPC("Quit", {}).ok());  // not on anyone's allow-list
    });
    ls.StepFrames(3);
    EXPECT_EQ(got[0], std::vector<std::string>{"2:p2state"});
    EXPECT_EQ(got[2], std::vector<std::string>{"2:p2state"});
    // The sender does not get its own call back.
    EXPECT_TRUE(got[1].empty());

    ls[0].Run([](tv::Device& d) {
        EXPECT_TRUE(d.log().Contains("net: joined room=arena number=1"));
        EXPECT_TRUE(d.log().Contains("net: player-entered number=3 nickname="));
        EXPECT_TRUE(
            d.log().Contains("remote call dropped: \"Quit\" on \"Manager\" is not allowed (from player 2)"));
    });
    ls[1].Run([](tv::Device& d) {
        EXPECT_EQ(Console(d, "net status"), "state=in-room room=arena player=2 players=3/8 ping=33\n");
        EXPECT_EQ(Console(d, "net join"), "error: usage: net join NAME");
    });
}

TEST(NetDevices, HeadlessScriptsWaitForTheConnectionInRealTime) {
    RegisterConsoleCommands();
    tv::Device d;
    EXPECT_EQ(Console(d, "net connect us v1"), "");  // the embedded relay, over sockets
    // Nothing steps frames in this test, so the wait itself has to keep the client running until
    // the state is reached.
    EXPECT_EQ(Console(d, "net wait connected 3"), "");
    // No room has been asked for yet, so this wait can only run out; the short limit keeps the
    // test quick.
    EXPECT_EQ(Console(d, "net wait in-room 0.05"), "error: net wait: still connected after 0.05 s");
    EXPECT_EQ(Console(d, "net wait lost"), "error: net wait: unknown state \"lost\"");
    EXPECT_EQ(Console(d, "net create solo 2"), "");
    EXPECT_EQ(Console(d, "net wait in-room 3"), "");
    EXPECT_TRUE(d.log().Contains("net: joined room=solo number=1"));
}

}  // namespace
}  // namespace tv::net
