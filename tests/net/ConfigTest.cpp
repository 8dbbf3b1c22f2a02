#include <gtest/gtest.h>

#include "platform/net/Regions.h"
#include "server/RelayConfig.h"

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
    EXPECT_EQ(c->limits.roomsPerMinute, relay::RelayLimits{}.roomsPerMinute);

    for (const char* bad :
         {"", "[]", "{\"port\": 70000}", "{\"port\": -1}", "{\"region\": 3}", "{\"limits\": 3}",
          "{\"limits\": {\"max_text\": \"x\"}}", "{\"limits\": {\"messages_per_second\": 0}}",
          "{\"max_peers\": 0}", "{\"limits\": {\"peer_timeout_ms\": 10}}"})
        EXPECT_FALSE(relay::ParseRelayConfig(bad).ok()) << bad;
}

TEST(RelayConfig, TheExampleFileListsTheDefaults) {
    auto example = relay::LoadRelayConfig(std::string(TOLVAR_SOURCE_DIR) + "/server/relay.example.json");
    ASSERT_TRUE(example.ok()) << example.error();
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
