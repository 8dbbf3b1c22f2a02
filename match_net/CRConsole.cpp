/*
 * Provides the "cr" console command for watching and driving a match. Run checks the words and
 * picks the subcommand; status and wait both rely on CRStatusLine, so whatever status prints can
 * also be waited for. Wait and hold share StepInRealTime, which advances the device frame by frame
 * until a condition or a deadline is met. RegisterCRConsoleCommands has to be called before the
 * command exists.
 */
#include "match_net/CRConsole.h"

#include <fmt/format.h>

#include <chrono>
#include <cmath>
#include <thread>

#include "match_net/CRMultiplayerManager.h"
#include "platform/core/Console.h"
#include "platform/core/Device.h"
#include "platform/core/Text.h"

// The manager's myPlayerInfo must be set, as it is dereferenced without a check. Scripts match on
// the printed KEY=VALUE pairs, so renaming a key or putting a space inside a value changes what
// "cr wait" can find.
std::string CRStatusLine(const CRMultiplayerManager& mgr) {
    const CRPlayerInfo& me = *mgr.myPlayerInfo;
    int slots = 0;
    // An id of "null" marks an empty slot, so just the other entries are counted.
    for (const auto& r : mgr.otherPlayersInfoList) slots += r.mId != "null";
    return fmt::format("id={} status={} role={} team={} server={} door={} slots={} rest={} result={} ended={}",
                       me.mId, me.mConnnectStatus, me.mServerOrClient == 0 ? "server" : "client", me.mTeam,
                       mgr.serverPeerId, mgr.mEDoorOpenOrClose, slots,
                       static_cast<int>(std::floor(mgr.mGameRoundTimeRest)), me.mWinOrLose,
                       mgr.mAllIsGameEnd ? 1 : 0);
}

namespace {

// Tests the condition before the deadline, so a limit of 0 s still succeeds when the condition
// already holds, and otherwise fails without stepping a frame. The deadline is looked at between
// frames, so one slow frame can overrun it.
template <class Done>
tv::Result<void> StepInRealTime(tv::Device& device, double seconds, Done done) {
    // steady_clock does not jump when the system's time is changed.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline) return tv::Fail("timed out");
        device.Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return {};
}

tv::Result<void> Run(tv::Console& console, const std::vector<std::string>& a) {
    const std::string usage = "usage: cr status | open | wait KEY VALUE [SECONDS] | hold SECONDS";
    if (a.size() < 2) return tv::Fail(usage);
    // A function and not a stored pointer: stepping frames can replace or destroy the manager, so
    // each use looks it up again.
    auto manager = [] { return CRMultiplayerManager::mInstance.get(); };
    // Handled ahead of the manager check, so hold also works in a scene without a session. Its
    // condition is never true, so the timeout is the normal end and counts as success.
    if (a[1] == "hold") {
        auto s = a.size() == 3 ? tv::ParseDouble(a[2]) : std::nullopt;
        if (!s || *s < 0) return tv::Fail(usage);
        (void)StepInRealTime(console.device(), *s, [] { return false; });
        return {};
    }
    if (!manager()) return tv::Fail("cr: no session manager in this scene");
    if (a[1] == "status" && a.size() == 2) {
        console.Print(CRStatusLine(*manager()));
        return {};
    }
    if (a[1] == "open" && a.size() == 2) {
        manager()->SetEntranceDoorState(true);
        return {};
    }
    if (a[1] == "wait" && (a.size() == 4 || a.size() == 5)) {
        // Without the fifth word the limit is 10 s. Text that is not a number, or a negative
        // number, gives the usage message.
        auto s = a.size() == 5 ? tv::ParseDouble(a[4]) : std::optional<double>(10.0);
        if (!s || *s < 0) return tv::Fail(usage);
        const std::string want = a[2] + "=" + a[3];
        auto done = [&] {
            CRMultiplayerManager* m = manager();
            // No manager means "not yet", so the wait carries on through a scene change.
            if (!m) return false;
            // The added spaces make the search match whole pairs: "rest=90" does not match "
            // rest=900 ", and the first and last pairs can be found like the others. The
            // comparison is textual, so "rest=900.0" never matches.
            std::string line = " " + CRStatusLine(*m) + " ";
            return line.find(" " + want + " ") != std::string::npos;
        };
        if (StepInRealTime(console.device(), *s, done)) return {};
        return tv::Fail(fmt::format("cr wait: no {} after {} s ({})", want, *s,
                                    manager() ? CRStatusLine(*manager()) : "no manager"));
    }
    return tv::Fail(usage);
}

}  // namespace

void RegisterCRConsoleCommands() {
    tv::Console::RegisterCommand("cr", Run, "cr status | open | wait KEY VALUE [SECONDS] | hold SECONDS");
}
