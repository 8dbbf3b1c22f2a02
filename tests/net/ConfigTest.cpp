/*
 * Checks how relay settings and region tables are read from JSON: keys given in the text replace
 * built-in defaults, keys left out keep them, and a mistake is refused with an error that names
 * the key. The parsers are called directly on literal text, one test starts two real servers to
 * provoke a listen failure, and two read files from the source tree and compare them with the
 * compiled-in defaults. The tests share no state.
 */
#include <gtest/gtest.h>

#include <cerrno>

#include "platform/net/Regions.h"
#include "platform/net/relay/RelayConfig.h"
#include "platform/net/relay/RelayServer.h"

namespace tv {
namespace {

TEST(RelayConfig, KeysOverrideDefaultsAndBadValuesAreRefused) {
    auto c = relay::ParseRelayConfig(R"({"port": 6000, "region": "eu",
        "limits": {"peer_timeout_ms": 2000, "messages_per_second": 5.5, "max_text": 100}})");
    ASSERT_TRUE(c.ok()) << c.error();
    EXPECT_EQ(c->port, 6000);
    EXPECT_EQ(c->region, "eu");
    EXPECT_EQ(c->address, "127.0.0.1");
    EXPECT_EQ(c->limits.peerTimeoutMs, 2000u);
    EXPECT_EQ(c->limits.messagesPerSecond, 5.5);
    EXPECT_EQ(c->limits.wire.maxText, 100);
    // Compared with a fresh RelayLimits and not with a number, so changing the default does not
    // break this check.
    EXPECT_EQ(c->limits.roomsPerMinute, relay::RelayLimits{}.roomsPerMinute);

    // Each text breaks one rule: not JSON, not an object, a value out of range or of the wrong
    // type. A timeout of 10 fails because the smallest accepted value is 200.
    for (const char* bad :
         {"", "[]", "{\"port\": 70000}", "{\"port\": -1}", "{\"region\": 3}", "{\"limits\": 3}",
          "{\"limits\": {\"max_text\": \"x\"}}", "{\"limits\": {\"messages_per_second\": 0}}",
          "{\"max_peers\": 0}", "{\"limits\": {\"peer_timeout_ms\": 10}}"})
        EXPECT_FALSE(relay::ParseRelayConfig(bad).ok()) << bad;
}

// Expected errors are matched as substrings, so a list of known keys may grow after the part
// quoted here. Columns count from 1: on the second line a space and the quoted tick_us fill
// columns 1 to 10, another space is column 11, and the stray 0 is column 12.
TEST(RelayConfig, MistakesAreRefusedNamingTheKeyAndTheRange) {
    struct Case {
        const char* json;
        const char* error;
    } cases[] = {
        {R"({"prot": 5055})", "unknown config key \"prot\"; the known keys are: limits, address, port, region,"},
        {R"({"limits": {"max_txt": 5}})", "unknown config key \"limits.max_txt\"; the known limits are: max_message_bytes,"},
        {R"({"tick_us": 0})", "config key \"tick_us\" must be a whole number from 100 to 100000, not 0"},
        {R"({"port": 70000})", "config key \"port\" must be a whole number from 0 to 65535, not 70000"},
        {R"({"limits": {"messages_per_second": 0}})", "\"limits.messages_per_second\" must be a number from 0.1 to 100000, not 0"},
        {R"({"limits": {"max_room_players": -5}})", "\"limits.max_room_players\" must be a whole number from 1 to 255, not -5"},
        {R"({"region": ""})", "config key \"region\" must be a text of 1 to 64 characters"},
        {"{\"port\": 1,\n \"tick_us\" 0}", "relay config: parse error at line 2, column 12"},
        {"[1]", "relay config must be a JSON object, not array"},
    };
    for (const auto& c : cases) {
        auto r = relay::ParseRelayConfig(c.json);
        ASSERT_FALSE(r.ok()) << c.json;
        EXPECT_NE(r.error().find(c.error), std::string::npos) << r.error();
    }
    std::string help = relay::RelayConfigHelp();
    for (const char* line : {"tick_us", "limits.peer_timeout_ms", "(default 10000; 200 to 600000)", "(default 5055; 0 to 65535)"})
        EXPECT_NE(help.find(line), std::string::npos) << line;
}

TEST(RelayConfig, AListenErrorGivesTheSystemsReason) {
    relay::RelayConfig c;
    c.port = 0;
    // Port 0 lets the system choose a free port. first stays alive to the end of the test, so the
    // second Start on the same port must fail.
    auto first = relay::RelayServer::Start(c, nullptr);
    ASSERT_TRUE(first.ok()) << first.error();
    c.port = first.value()->Port();
    int error = 0;
    auto second = relay::RelayServer::Start(c, nullptr, &error);
    ASSERT_FALSE(second.ok());
    EXPECT_EQ(error, EADDRINUSE);
    EXPECT_NE(second.error().find(": Address already in use"), std::string::npos) << second.error();
}

TEST(RelayConfig, TheExampleFileListsTheDefaults) {
    auto example = relay::LoadRelayConfig(std::string(TOLVAR_SOURCE_DIR) + "/server/relay.example.json");
    ASSERT_TRUE(example.ok()) << example.error();
    // A default changed in the code but not in the example file fails here, for the fields
    // compared.
    relay::RelayConfig d;
    EXPECT_EQ(example->port, d.port);
    EXPECT_EQ(example->lobbyPushIntervalMs, d.lobbyPushIntervalMs);
    EXPECT_EQ(example->limits.peersPerAddress, d.limits.peersPerAddress);
    EXPECT_EQ(example->limits.peerTimeoutMs, d.limits.peerTimeoutMs);
    EXPECT_EQ(example->limits.wire.maxMessage, d.limits.wire.maxMessage);
    EXPECT_TRUE(relay::LoadRelayConfig(std::string(TOLVAR_SOURCE_DIR) + "/server/relay.loadtest.json").ok());
}

TEST(RegionTable, DefaultIsEmbeddedAndCodesIgnoreCase) {
    auto d = net::RegionTable::Default();
    for (const char* code : {"us", "EU", "Asia", "jp"})
        EXPECT_EQ(d.AddressFor(code).value(), "embedded") << code;
    EXPECT_FALSE(d.AddressFor("mars").ok());

    // The key is upper case and the lookup below lower case, so case does not matter on either
    // side.
    auto t = net::RegionTable::Parse(R"({"regions": {"US": "10.0.0.1:5055"}})");
    ASSERT_TRUE(t.ok());
    EXPECT_EQ(t->AddressFor("us").value(), "10.0.0.1:5055");
    EXPECT_FALSE(net::RegionTable::Parse(R"({"regions": {"us": 5}})").ok());
    EXPECT_FALSE(net::RegionTable::Parse("{}").ok());

    auto shipped = net::RegionTable::Load(std::string(TOLVAR_SOURCE_DIR) + "/assets/net/regions.json");
    ASSERT_TRUE(shipped.ok()) << shipped.error();
    EXPECT_EQ(shipped->Entries(), d.Entries());
}

}  // namespace
}  // namespace tv
