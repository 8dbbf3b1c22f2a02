// The relay's own share of a delivery, without ENet and sockets: decoding a player-state call,
// encoding it, and the whole fan-out to the seven others of a room. The baseline is copying the
// frame once, which any relay has to do.
#include <benchmark/benchmark.h>

#include "platform/net/relay/RelayCore.h"

namespace {

using namespace tv;

std::vector<std::uint8_t> StateCall(std::size_t bytes) {
    return net::Encode(net::SendCall{net::Target::Others,
                                     {},
                                     true,
                                     1,
                                     "OtherPlayersInfoToLocation",
                                     {std::string(bytes, 's'), std::int64_t{123456789}}});
}

void BM_CopyFrame(benchmark::State& state) {
    auto frame = StateCall(200);
    for (auto _ : state) {
        std::vector<std::uint8_t> copy(frame);
        benchmark::DoNotOptimize(copy.data());
    }
}
BENCHMARK(BM_CopyFrame);

void BM_DecodeCall(benchmark::State& state) {
    auto frame = StateCall(200);
    net::Limits limits;
    for (auto _ : state) {
        auto m = net::Decode(frame, limits);
        benchmark::DoNotOptimize(m.ok());
    }
}
BENCHMARK(BM_DecodeCall);

void BM_EncodeDelivery(benchmark::State& state) {
    net::CallDelivery d{2, 1, "OtherPlayersInfoToLocation", {std::string(200, 's'), std::int64_t{1}}};
    for (auto _ : state) {
        auto bytes = net::Encode(d);
        benchmark::DoNotOptimize(bytes.data());
    }
}
BENCHMARK(BM_EncodeDelivery);

struct NullOutput : relay::RelayOutput {
    std::size_t sent = 0;
    void Send(std::span<const relay::PeerId> peers, std::vector<std::uint8_t>, bool) override {
        sent += peers.size();
    }
    void Drop(relay::PeerId, std::uint32_t) override {}
};

// One call into a full room of eight: rate limit, decode, routing, stamping, one encode.
void BM_RelayFanOut(benchmark::State& state) {
    NullOutput out;
    relay::RelayConfig config;
    config.limits.messagesPerSecond = 1e12;
    config.limits.messageBurst = 1e12;
    relay::RelayCore core(config, out, nullptr);
    for (relay::PeerId id = 1; id <= 8; ++id) {
        core.OnConnect(id, "127.0.0.1:" + std::to_string(id), 0);
        core.OnPacket(id, net::Encode(net::Hello{net::kProtocolVersion, "v", "p"}), 0);
        if (id == 1)
            core.OnPacket(id, net::Encode(net::CreateRoom{"r", 8, true, true, {}, {}}), 0);
        else
            core.OnPacket(id, net::Encode(net::JoinRoom{"r"}), 0);
    }
    auto frame = StateCall(static_cast<std::size_t>(state.range(0)));
    std::uint64_t now = 0;
    for (auto _ : state) core.OnPacket(2, frame, ++now);
    state.counters["deliveries"] =
        benchmark::Counter(static_cast<double>(out.sent), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RelayFanOut)->Arg(200)->Arg(1500);

}  // namespace

BENCHMARK_MAIN();
