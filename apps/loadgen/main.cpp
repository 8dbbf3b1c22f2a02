// tolvar-loadgen: rooms of simulated players against one relay, at the game's rates.
// Each player sends its player-state text to the others of its room; each room's master also sends
// the match-state text. Every call carries its send time, so receivers measure delivery latency.
#include <enet/enet.h>
#include <fmt/format.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/net/protocol/Protocol.h"
#include "platform/net/relay/RelayServer.h"

namespace {

using namespace tv::net;
using Clock = std::chrono::steady_clock;

// A steady clock never steps back, and senders and receivers share this process, so a send stamp
// can be subtracted directly from a reading taken on arrival.
std::int64_t NowUs() {
    return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now().time_since_epoch()).count();
}

// With the defaults 80 clients send 400 state calls and 50 match calls a second. Each call goes to
// 7 others, so the relay should deliver about 3150 a second.
struct Options {
    std::string address = "127.0.0.1";
    std::uint16_t port = 5055;
    int rooms = 10;
    int players = 8;
    double seconds = 10;
    int stateBytes = 200;
    int matchBytes = 1500;
    double stateRate = 5;
    double matchRate = 5;
    int threads = 4;
    bool unreliable = false;
    double setupSeconds = 60;
    double connectRate = 500;  // new connections per second, over all threads
    int pollUs = 100;
};

// A client moves from Connecting to Greeting when the connection opens, to Lobby on Welcome, to
// Joining once it has asked for its room, and to InRoom on Joined. A failed join returns it to
// Lobby, and a disconnect leads to Gone, which it does not leave.
enum class Phase { Connecting, Greeting, Lobby, Joining, InRoom, Gone };

// One simulated client, touched only by the thread that runs its room. A nextStateUs of 0 means
// that its sends have not been scheduled yet.
struct Sim {
    ENetPeer* peer = nullptr;
    int room = 0;
    bool creator = false;
    Phase phase = Phase::Connecting;
    std::int32_t number = 0;
    std::int64_t nextStateUs = 0;
    std::int64_t nextMatchUs = 0;
    std::uint64_t sent = 0;  // calls sent inside the window
    std::uint64_t sentMatch = 0;
};

// What main and the client threads share. The atomics steer the run while it is going; the vector
// and the totals are filled under the mutex as each thread finishes, and main reads them after
// joining the threads.
struct Shared {
    Options o;
    std::atomic<int> joined{0};
    std::atomic<bool> measuring{false};
    std::atomic<bool> stopSending{false};
    std::atomic<bool> quit{false};
    std::atomic<std::int64_t> windowStartUs{0};
    std::atomic<std::int64_t> windowEndUs{0};
    std::mutex mutex;
    std::vector<std::uint32_t> latenciesUs;
    std::uint64_t sent = 0, delivered = 0, expected = 0;
    int clients = 0;
};

void Send(ENetPeer* peer, const Message& m, bool reliable) {
    auto bytes = Encode(m);
    // ENet copies the bytes into the packet, so this buffer may go at the end of the function. The
    // unreliable flag lets a text larger than the MTU travel in unreliable fragments; without it
    // ENet would send the fragments reliably.
    ENetPacket* p =
        enet_packet_create(bytes.data(), bytes.size(),
                           reliable ? ENET_PACKET_FLAG_RELIABLE : ENET_PACKET_FLAG_UNRELIABLE_FRAGMENT);
    // A successful send hands the packet to ENet. After a failure it still belongs to the caller
    // and has to be destroyed here.
    if (enet_peer_send(peer, reliable ? kReliableChannel : kUnreliableChannel, p) != 0)
        enet_packet_destroy(p);
}

// One thread drives whole rooms through one ENet host, so room set-up needs no locking.
void RunThread(Shared& s, int firstRoom, int roomCount) {
    const Options& o = s.o;
    int n = roomCount * o.players;
    if (n == 0) return;
    // No address to bind, since this host only connects outwards; it has one peer slot for each
    // simulated client.
    ENetHost* host = enet_host_create(nullptr, static_cast<std::size_t>(n), kChannelCount, 0, 0);
    if (!host) {
        std::fprintf(stderr, "loadgen: cannot create a client host\n");
        return;
    }
    host->maximumPacketSize = ClientSideLimits().maxMessage;
    enet_socket_set_option(host->socket, ENET_SOCKOPT_RCVBUF, 4 << 20);  // one socket serves many clients
    enet_socket_set_option(host->socket, ENET_SOCKOPT_SNDBUF, 4 << 20);
    ENetAddress address{};
    enet_address_set_host(&address, o.address.c_str());
    address.port = o.port;
    // Sized once and never resized, because each ENet peer keeps a pointer to its element.
    std::vector<Sim> sims(static_cast<std::size_t>(n));
    std::vector<bool> roomReady(static_cast<std::size_t>(roomCount), false);
    for (int i = 0; i < n; ++i) {
        // Rooms are numbered locally and players lie side by side: with 8 players, client 16
        // creates room 2 and client 17 joins it.
        sims[static_cast<std::size_t>(i)].room = i / o.players;
        sims[static_cast<std::size_t>(i)].creator = i % o.players == 0;
    }
    // Connections are spread out: a real relay never sees thousands of handshakes at once.
    const std::int64_t startUs = NowUs();
    const double perThreadRate = o.connectRate / o.threads;
    int opened = 0;
    const std::string state(static_cast<std::size_t>(o.stateBytes), 's');
    const std::string match(static_cast<std::size_t>(o.matchBytes), 'm');
    const auto stateGap = static_cast<std::int64_t>(1e6 / o.stateRate);
    const auto matchGap = static_cast<std::int64_t>(1e6 / o.matchRate);
    std::vector<std::uint32_t> latencies;
    latencies.reserve(1 << 20);
    std::uint64_t delivered = 0;
    const bool reliable = !o.unreliable;
    // Adding firstRoom makes the name unique across threads: local room 1 of a thread that starts
    // at 5 is "load-6".
    auto roomName = [&](int local) { return fmt::format("load-{}", firstRoom + local); };

    while (!s.quit.load(std::memory_order_relaxed)) {
        ENetEvent ev;
        // Sleeping in poll on the socket would make every relay datagram wake this thread, and on
        // loopback the relay's core pays for those wake-ups; a short timed sleep keeps them off it.
        int got = enet_host_service(host, &ev, 0);
        // An error from the service call also counts as idle, so the thread sleeps instead of
        // spinning.
        const bool idle = got <= 0;
        while (got > 0) {
            Sim* c = ev.peer->data ? static_cast<Sim*>(ev.peer->data) : nullptr;
            if (c && ev.type == ENET_EVENT_TYPE_CONNECT) {
                c->phase = Phase::Greeting;
                Send(c->peer, Hello{kProtocolVersion, "loadgen", "bot"}, true);
            } else if (c && ev.type == ENET_EVENT_TYPE_DISCONNECT) {
                // Only a client that was in its room had been counted, so joined stays the number
                // of clients currently in rooms.
                if (c->phase == Phase::InRoom) s.joined.fetch_sub(1);
                c->phase = Phase::Gone;
            } else if (c && ev.type == ENET_EVENT_TYPE_RECEIVE) {
                auto m = Decode({ev.packet->data, ev.packet->dataLength}, ClientSideLimits());
                // The packet is released before the message is used, so a decoded message must not
                // point into it.
                enet_packet_destroy(ev.packet);
                if (m) {
                    if (auto* call = std::get_if<CallDelivery>(&m.value())) {
                        // The load calls carry two arguments, the text and the send time. Calls of
                        // another shape, or stamped before the window, are not counted. Because
                        // measuring stays set through the drain, late arrivals still count.
                        const auto* sentAt =
                            call->args.size() == 2 ? std::get_if<std::int64_t>(&call->args[1]) : nullptr;
                        if (sentAt && *sentAt >= s.windowStartUs.load() && s.measuring.load()) {
                            ++delivered;
                            latencies.push_back(
                                static_cast<std::uint32_t>(std::max<std::int64_t>(0, NowUs() - *sentAt)));
                        }
                    } else if (std::holds_alternative<Welcome>(m.value())) {
                        c->phase = Phase::Lobby;
                    } else if (auto* j = std::get_if<Joined>(&m.value())) {
                        c->phase = Phase::InRoom;
                        c->number = j->localNumber;
                        // Opens the room to the others, which wait in Lobby until its creator is
                        // inside; an earlier JoinRoom could reach the relay before the room
                        // exists.
                        if (c->creator) roomReady[static_cast<std::size_t>(c->room)] = true;
                        s.joined.fetch_add(1);
                    } else if (std::holds_alternative<JoinFailed>(m.value())) {
                        c->phase = Phase::Lobby;  // try again
                    }
                }
            } else if (ev.type == ENET_EVENT_TYPE_RECEIVE) {
                // A packet from a peer with no client attached still has to be freed.
                enet_packet_destroy(ev.packet);
            }
            // Takes the remaining queued events without touching the socket again, so the inner
            // loop ends once they are handled.
            got = enet_host_check_events(host, &ev);
        }

        std::int64_t now = NowUs();
        // The first connection opens at once and the rest follow the rate. At the default 125 a
        // second per thread, 40 ms after the start allows 6 in all.
        while (opened < n && opened < 1 + (now - startUs) * perThreadRate / 1e6) {
            Sim& c = sims[static_cast<std::size_t>(opened++)];
            c.peer = enet_host_connect(host, &address, kChannelCount, 0);
            // The failed client has already been counted as opened, so it is not tried again. It
            // stays in Connecting, where nothing below sends through its null peer.
            if (!c.peer) continue;
            // The connect event can only come from a later service call, so the pointer is in
            // place before it is needed.
            c.peer->data = &c;
            // Ten seconds of unacknowledged reliable traffic ends the connection; the 0 keeps
            // ENet's default for the first limit.
            enet_peer_timeout(c.peer, 0, 10000, 10000);
        }
        bool measuring = s.measuring.load(std::memory_order_relaxed);
        bool sending = measuring && !s.stopSending.load(std::memory_order_relaxed);
        for (Sim& c : sims) {
            if (c.phase == Phase::Lobby) {
                if (c.creator) {
                    Send(c.peer,
                         CreateRoom{roomName(c.room),
                                    static_cast<std::uint16_t>(o.players),
                                    true,
                                    true,
                                    {{"map", "CRScene1"}},
                                    {"map"}},
                         true);
                    // Set as soon as the request is sent, so that the next pass does not send it
                    // again while the answer is on its way.
                    c.phase = Phase::Joining;
                } else if (roomReady[static_cast<std::size_t>(c.room)]) {
                    Send(c.peer, JoinRoom{roomName(c.room)}, true);
                    c.phase = Phase::Joining;
                }
            }
            if (!sending || c.phase != Phase::InRoom) continue;
            if (c.nextStateUs == 0) {  // spread the first sends over one period
                // The primes scatter neighbours over the period. With a gap of 200000 us, client 1
                // starts 7919 us from now and client 30 at 237570 modulo 200000, or 37570 us.
                c.nextStateUs = now + static_cast<std::int64_t>((&c - sims.data()) * 7919 % stateGap);
                c.nextMatchUs = now + static_cast<std::int64_t>((&c - sims.data()) * 104729 % matchGap);
            }
            if (now >= c.nextStateUs) {
                Send(c.peer,
                     SendCall{Target::Others, {}, reliable, 1, "OtherPlayersInfoToLocation", {state, now}},
                     reliable);
                // Advances from the due time, not from now, so a late pass does not lower the
                // average rate. A call due at 1000000 us but sent at 1030000 is followed by one
                // due at 1200000. A client that is several periods behind catches up by one call
                // per pass.
                c.nextStateUs += stateGap;
                ++c.sent;
            }
            if (c.creator && now >= c.nextMatchUs) {  // the creator is number 1, the room's master
                Send(c.peer,
                     SendCall{Target::Others, {}, reliable, 1, "ServerGameInfoToLocation", {match, now}},
                     reliable);
                c.nextMatchUs += matchGap;
                ++c.sentMatch;
            }
        }
        // Sends what this pass queued at once; otherwise it would wait for the next service call,
        // and the sleep below would add to the measured latency.
        enet_host_flush(host);
        if (idle) std::this_thread::sleep_for(std::chrono::microseconds(o.pollUs));
    }

    // Expected deliveries: every call reaches the others of its room that stayed in.
    std::vector<int> present(static_cast<std::size_t>(roomCount), 0);
    for (const Sim& c : sims)
        if (c.phase == Phase::InRoom) ++present[static_cast<std::size_t>(c.room)];
    // Only clients still in their rooms are counted. If 8 players each sent 50 state calls and the
    // creator another 50 match calls, the room expects 450 times 7, or 3150 deliveries. The count
    // of present clients includes the sender, so subtracting 1 cannot go below zero.
    std::uint64_t sent = 0, expected = 0;
    int clients = 0;
    for (const Sim& c : sims) {
        if (c.phase != Phase::InRoom) continue;
        ++clients;
        sent += c.sent + c.sentMatch;
        expected += (c.sent + c.sentMatch) *
                    static_cast<std::uint64_t>(present[static_cast<std::size_t>(c.room)] - 1);
    }
    // Tells the relay at once that these clients are leaving, without waiting for an answer. The
    // peers belong to the host and must not be used after it is destroyed.
    for (Sim& c : sims)
        if (c.peer && c.phase != Phase::Gone) enet_peer_disconnect_now(c.peer, kReasonClientQuit);
    enet_host_flush(host);
    enet_host_destroy(host);
    // Taken only here, after the loop, so threads do not contend for it during the measurement.
    std::lock_guard lock(s.mutex);
    s.latenciesUs.insert(s.latenciesUs.end(), latencies.begin(), latencies.end());
    s.sent += sent;
    s.delivered += delivered;
    s.expected += expected;
    s.clients += clients;
}

}  // namespace

// Starts the client threads, waits for the rooms to fill, opens the measured window, lets late
// deliveries arrive and prints one line of results. Exits with 2 when there are too many clients
// for the threads and 1 when ENet does not start.
int main(int argc, char** argv) {
    Shared s;
    Options& o = s.o;
    CLI::App app{"Tolvar relay load generator"};
    app.add_option("--address", o.address, "relay address");
    app.add_option("--port", o.port, "relay port");
    // The lower bounds matter as well: rooms and players are used as divisors later, as are the
    // rates.
    app.add_option("--rooms", o.rooms, "rooms")->check(CLI::Range(1, 4000));
    app.add_option("--players", o.players, "players per room")->check(CLI::Range(1, 64));
    app.add_option("--seconds", o.seconds, "length of the measured window")->check(CLI::PositiveNumber);
    app.add_option("--state-bytes", o.stateBytes, "player-state text size")->check(CLI::Range(1, 4000));
    app.add_option("--match-bytes", o.matchBytes, "match-state text size")->check(CLI::Range(1, 4000));
    app.add_option("--state-rate", o.stateRate, "player-state sends per second")->check(CLI::PositiveNumber);
    app.add_option("--match-rate", o.matchRate, "match-state sends per second")->check(CLI::PositiveNumber);
    app.add_option("--threads", o.threads, "client threads")->check(CLI::Range(1, 64));
    app.add_flag("--unreliable", o.unreliable, "send the texts unreliably");
    app.add_option("--setup-seconds", o.setupSeconds, "time allowed for connecting and joining");
    app.add_option("--connect-rate", o.connectRate, "new connections per second")->check(CLI::PositiveNumber);
    app.add_option("--poll-us", o.pollUs, "sleep between service passes of an idle client thread")
        ->check(CLI::Range(0, 1000));
    CLI11_PARSE(app, argc, argv);
    // Each thread has a single ENet host, and ENet allows at most 4095 peers on a host. Four
    // threads thus allow 16380 clients, while 4000 rooms of 8 need at least 8 threads.
    if (o.rooms * o.players > 4095 * o.threads) {
        std::fprintf(stderr, "loadgen: too many clients for %d threads\n", o.threads);
        return 2;
    }
    if (!tv::relay::InitEnet()) return 1;

    std::vector<std::thread> threads;
    // A room is never split between threads, so more threads than rooms would have nothing to do.
    int threadCount = std::min(o.threads, o.rooms);
    for (int t = 0; t < threadCount; ++t) {
        // Integer division gives contiguous ranges without gaps: 10 rooms on 4 threads become 0-1,
        // 2-4, 5-6 and 7-9.
        int first = o.rooms * t / threadCount, last = o.rooms * (t + 1) / threadCount;
        threads.emplace_back(RunThread, std::ref(s), first, last - first);
    }
    const int total = o.rooms * o.players;
    auto setupEnd = Clock::now() + std::chrono::duration<double>(o.setupSeconds);
    while (s.joined.load() < total && Clock::now() < setupEnd)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // The run goes on with the clients that did join; the printed client count shows how many
    // remained.
    if (s.joined.load() < total)
        std::fprintf(stderr, "loadgen: only %d of %d clients joined in time\n", s.joined.load(), total);

    std::this_thread::sleep_for(std::chrono::milliseconds(200));  // let the last room lists settle
    // Stored before measuring is set, so a thread that sees measuring also sees the start of the
    // window.
    s.windowStartUs = NowUs();
    s.measuring = true;
    std::this_thread::sleep_for(std::chrono::duration<double>(o.seconds));
    // Ends the sending but leaves measuring set, so calls still in flight are counted during the
    // drain.
    s.stopSending = true;
    s.windowEndUs = NowUs();
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));  // drain
    s.quit = true;
    for (auto& t : threads) t.join();

    // The drain second is not part of this divisor, although deliveries that arrive in it are
    // counted.
    double window = static_cast<double>(s.windowEndUs - s.windowStartUs) / 1e6;
    auto percentile = [&](double q) {
        if (s.latenciesUs.empty()) return 0.0;
        // Picks the sample at that fraction of the sorted order: with 1000 samples, 0.99 gives
        // index 990. The upper bound keeps the index inside the vector, and nth_element places
        // just that one value without a full sort.
        std::size_t k =
            std::min(s.latenciesUs.size() - 1, static_cast<std::size_t>(q * s.latenciesUs.size()));
        std::nth_element(s.latenciesUs.begin(), s.latenciesUs.begin() + static_cast<std::ptrdiff_t>(k),
                         s.latenciesUs.end());
        return s.latenciesUs[k] / 1000.0;
    };
    double p50 = percentile(0.50), p99 = percentile(0.99);
    // Clamped because delivered can exceed expected: calls from a client that later left are
    // counted on arrival, but its sends are left out of expected.
    std::uint64_t dropped = s.expected > s.delivered ? s.expected - s.delivered : 0;
    fmt::print(
        "loadgen: clients={} rooms={} sent_per_s={:.0f} delivered_per_s={:.0f} p50_ms={:.2f} p99_ms={:.2f} "
        "dropped={}\n",
        s.clients, o.rooms, s.sent / window, s.delivered / window, p50, p99, dropped);
    return 0;
}
