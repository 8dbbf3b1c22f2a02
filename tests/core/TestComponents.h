/*
 * Declares the components the core tests attach to objects: one turns engine callbacks into
 * counters and journal lines, the other mainly carries fields of different types for loading and
 * overriding. Tests drive the device and then compare the journal, whose order is the order in
 * which the callbacks ran.
 */
#pragma once
// Small components that record what happened to them, for the core's tests.
#include <string>
#include <vector>

#include "platform/core/Engine.h"

namespace coretest {

// Every hook appends "<object>.<hook>" to this device's journal.
std::vector<std::string>& Journal();

class Recorder : public tv::Component {
    TV_COMPONENT(Recorder)
public:
    int updates = 0;
    int lateUpdates = 0;
    int fixedUpdates = 0;
    int starts = 0;
    std::string label;
    tv::Ref<tv::GameObject> target;
    // Stays at -1 until the first Update.
    int lastUpdateFrame = -1;

    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override {
        ++starts;
        // A label is added to the entry, so "scene" gives "Start:scene".
        Note(label.empty() ? "Start" : "Start:" + label);
    }
    void Update() override {
        ++updates;
        lastUpdateFrame = static_cast<int>(tv::GameTime().frameCount());
        // The counters always advance, but per-frame entries are written only on request, to keep
        // them from flooding the journal.
        if (logUpdates) Note("Update");
    }
    void LateUpdate() override {
        ++lateUpdates;
        if (logUpdates) Note("LateUpdate");
    }
    // Counted only; it never reaches the journal.
    void FixedUpdate() override { ++fixedUpdates; }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }

    void Ping() { Note("Ping"); }
    void PingText(std::string s) { Note("PingText:" + s); }
    void PingInt(int i) { Note("PingInt:" + std::to_string(i)); }
    // Lets a test see how a throwing method is handled.
    void Boom() { throw std::runtime_error("boom"); }

    tv::Routine Wait(float s);
    tv::Routine Frames(int n);
    bool logUpdates = false;

private:
    // Reads the name at the time of the call, so entries after a rename carry the new name.
    void Note(const std::string& hook) { Journal().push_back(gameObject()->name() + "." + hook); }
};

// A component with no per-frame hooks.
class Plain : public tv::Component {
    TV_COMPONENT(Plain)
public:
    float speed = 1.5f;
    std::string text = "hi";
    std::vector<int> numbers;
    tv::Vector3 offset;
    std::vector<tv::Ref<tv::GameObject>> links;
};

void RegisterTestComponents();

}  // namespace coretest
