/*
 * Gives the engine the test components' names, fields, methods and routines, so that scene files
 * and calls by name can reach them, and holds the journal they write to. The component types must
 * be registered before a scene that names them is loaded.
 */
#include "tests/core/TestComponents.h"

#include "platform/core/Fields.h"

namespace coretest {

std::vector<std::string>& Journal() {
    // One journal per thread, kept until it is cleared, so entries do not vanish when a device
    // goes away.
    thread_local std::vector<std::string> journal;
    return journal;
}

TV_DEFINE_COMPONENT(Recorder)
void Recorder::Describe(tv::TypeBuilder<Recorder>& t) {
    // Frames is not listed, so tests start it by passing the routine itself.
    t.Field("label", &Recorder::label)
        .Field("target", &Recorder::target)
        .Field("logUpdates", &Recorder::logUpdates)
        .Method("Ping", &Recorder::Ping)
        .Method("PingText", &Recorder::PingText)
        .Method("PingInt", &Recorder::PingInt)
        .Method("Boom", &Recorder::Boom)
        .Routine("Wait", &Recorder::Wait);
}

tv::Routine Recorder::Wait(float s) {
    Note("WaitBegin");
    co_await tv::WaitSeconds{s};
    Note("WaitEnd@" + std::to_string(tv::GameTime().frameCount()));
}

tv::Routine Recorder::Frames(int n) {
    for (int i = 0; i < n; ++i) {
        // Waits before it notes, so nothing is written in the starting frame and n ticks take n
        // later frames.
        co_await tv::NextFrame();
        Note("Tick@" + std::to_string(tv::GameTime().frameCount()));
    }
}

TV_DEFINE_COMPONENT(Plain)
void Plain::Describe(tv::TypeBuilder<Plain>& t) {
    t.Field("speed", &Plain::speed)
        .Field("text", &Plain::text)
        .Field("numbers", &Plain::numbers)
        .Field("offset", &Plain::offset)
        .Field("links", &Plain::links);
}

void RegisterTestComponents() {
    tv::RegisterComponent<tv::Camera>();
    tv::RegisterComponent<Recorder>();
    tv::RegisterComponent<Plain>();
}

}  // namespace coretest
