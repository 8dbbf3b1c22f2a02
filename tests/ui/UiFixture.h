#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/Console.h"
#include "platform/core/Engine.h"
#include "platform/ui/Ui.h"

namespace uitest {

// What the probes heard, in order: "Name:Event" or "Name:Event:arg".
std::vector<std::string>& Heard();

// Takes every pointer event and notification by name and writes it to Heard().
class UiProbe : public tv::Component {
    TV_COMPONENT(UiProbe)
public:
    void OnClick() { Note("OnClick"); }
    void OnPress(bool down) { Note("OnPress", down ? "1" : "0"); }
    void OnSelect(bool s) { Note("OnSelect", s ? "1" : "0"); }
    void OnDragStart() { Note("OnDragStart"); }
    void OnDragEnd() { Note("OnDragEnd"); }
    void OnValue(float v);
    void OnToggle(bool v) { Note("OnToggle", v ? "1" : "0"); }
    void OnText(std::string s) { Note("OnText", s); }

private:
    void Note(const std::string& what, const std::string& arg = {});
};

void RegisterTestTypes();

// A device with a 1280x720 screen and a UI root at its centre at scale 1, so a widget at local
// (x, y) is at screen (640 + x, 360 + y).
class UiTest : public ::testing::Test {
protected:
    UiTest() {
        RegisterTestTypes();
        Heard().clear();
    }
    void LoadUi(const std::string& objectsJson);
    tv::GameObject* Obj(const std::string& path) { return dev.world().Find(path); }
    template <class T>
    T* Get(const std::string& path) {
        tv::GameObject* go = Obj(path);
        return go ? go->GetComponent<T>() : nullptr;
    }
    tv::Input& input() { return tv::Input::Of(dev); }
    // Down and up at a point (two frames).
    void TapAt(float x, float y, int finger = 1);
    void Down(float x, float y, int finger = 1) { Finger(finger, tv::TouchPhase::Began, x, y); }
    void MoveTo(float x, float y, int finger = 1) { Finger(finger, tv::TouchPhase::Moved, x, y); }
    void Up(float x, float y, int finger = 1) { Finger(finger, tv::TouchPhase::Ended, x, y); }
    void Finger(int finger, tv::TouchPhase phase, float x, float y) {
        input().InjectTouch(finger, phase, {x, y});
        dev.Step();
    }
    int CountHeard(const std::string& entry) const;

    tv::Device dev;
};

}  // namespace uitest
