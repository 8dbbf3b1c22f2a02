/*
 * Supplies the shared parts of the UI tests: a probe component that logs the events it hears, a
 * loader for UI scenes and a tap helper. Probe handlers write to one log per thread, and tests
 * count entries in it.
 */
#include "tests/ui/UiFixture.h"

#include <algorithm>

#include "platform/core/Fields.h"
#include "platform/core/Text.h"

namespace uitest {

std::vector<std::string>& Heard() {
    thread_local std::vector<std::string> heard;
    return heard;
}

TV_DEFINE_COMPONENT(UiProbe)
void UiProbe::Describe(tv::TypeBuilder<UiProbe>& t) {
    t.Method("OnClick", &UiProbe::OnClick)
        .Method("OnPress", &UiProbe::OnPress)
        .Method("OnSelect", &UiProbe::OnSelect)
        .Method("OnDragStart", &UiProbe::OnDragStart)
        .Method("OnDragEnd", &UiProbe::OnDragEnd)
        .Method("OnValue", &UiProbe::OnValue)
        .Method("OnToggle", &UiProbe::OnToggle)
        .Method("OnText", &UiProbe::OnText);
}

void UiProbe::OnValue(float v) {
    Note("OnValue", tv::FormatFloat(v));
}

void UiProbe::Note(const std::string& what, const std::string& arg) {
    // The colon before the argument appears only when there is one, so a plain click on Item reads
    // "Item:OnClick".
    Heard().push_back(name() + ":" + what + (arg.empty() ? "" : ":" + arg));
}

void RegisterTestTypes() {
    tv::RegisterComponent<tv::Camera>();
    tv::RegisterUiComponents();
    tv::RegisterComponent<UiProbe>();
}

void UiTest::LoadUi(const std::string& objectsJson) {
    // The argument must be a whole JSON array; it becomes the root's children, which is why test
    // paths begin with "UIRoot/".
    std::string scene =
        R"({"objects": [{"name": "UIRoot", "components": [{"type": "UIRoot", "manualHeight": 720}],
        "children": )" +
        objectsJson + "}]}";
    auto r = dev.scenes().LoadSceneFromJson("UiTest", nlohmann::json::parse(scene), "ui-test");
    // A failed assertion returns from this helper only, not from the test that called it.
    ASSERT_TRUE(r.ok()) << r.error();
}

void UiTest::TapAt(float x, float y, int finger) {
    input().InjectTouch(finger, tv::TouchPhase::Began, {x, y});
    input().InjectTouch(finger, tv::TouchPhase::Ended, {x, y});
    // Both phases are queued together but show one per frame, so a tap needs two steps.
    dev.StepFrames(2);
}

int UiTest::CountHeard(const std::string& entry) const {
    // Entries must match in full, including the object name and any argument.
    return static_cast<int>(std::count(Heard().begin(), Heard().end(), entry));
}

}  // namespace uitest
