/*
 * Checks the hub that passes world events, such as bombs, valves and props, to its subscribers.
 * The events are static and so are the functions that raise them, but raising works only while a
 * live hub is registered as the instance. Subscriptions belong to the events and not to the hub:
 * they outlast one hub and work again with the next. A listener therefore has to unsubscribe
 * before it goes away.
 */
#include "match_net/CRSynEvent.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "match_net/Register.h"
#include "platform/core/Engine.h"

namespace {

// Stands in for the session manager, the hub's one subscriber.
struct Listener : tv::Object {
    std::vector<std::string> heard;
    void Bomb(bool b) { heard.push_back(std::string("bomb ") + (b ? "in" : "out")); }
    void ValveEnable(int32_t id) { heard.push_back("valve " + std::to_string(id)); }
    void ValveKnock(int32_t id) { heard.push_back("knock " + std::to_string(id)); }
    void Ladder(int32_t id) { heard.push_back("ladder " + std::to_string(id)); }
    void Box(int32_t id) { heard.push_back("box " + std::to_string(id)); }
    void Created(CRProp* p) { heard.push_back(p ? "created" : "created null"); }
    void Destroyed(CRProp* p) { heard.push_back(p ? "destroyed" : "destroyed null"); }

    // Every call with true needs one with false, since a second registration adds up and does not
    // replace the first.
    void Follow(bool on) {
        CRSynEvent::OnBombInstall.Follow(on, this, &Listener::Bomb);
        CRSynEvent::OnValveEnable.Follow(on, this, &Listener::ValveEnable);
        CRSynEvent::OnValveKnock.Follow(on, this, &Listener::ValveKnock);
        CRSynEvent::OnLadderEnable.Follow(on, this, &Listener::Ladder);
        CRSynEvent::OnPropBoxOpen.Follow(on, this, &Listener::Box);
        CRSynEvent::OnPropCreate.Follow(on, this, &Listener::Created);
        CRSynEvent::OnPropDestroy.Follow(on, this, &Listener::Destroyed);
    }
};

// The order and the arguments match kEveryEvent line by line; change both together. The bomb event
// is raised twice, so seven events give eight lines.
void RaiseEveryEvent() {
    CRSynEvent::GenBombInstall(true);
    CRSynEvent::GenBombInstall(false);
    CRSynEvent::GenValveEnableEvent(3);
    CRSynEvent::GenValveKnockEvent(51);
    CRSynEvent::GenLadderEnableEvent(9);
    CRSynEvent::GenProbBoxOpenEvent(17);
    CRSynEvent::GenPropCreateEvent(nullptr);
    CRSynEvent::GenPropDestroyEvent(nullptr);
}

const std::vector<std::string> kEveryEvent = {"bomb in",  "bomb out", "valve 3",      "knock 51",
                                              "ladder 9", "box 17",   "created null", "destroyed null"};

class HubTest : public ::testing::Test {
protected:
    // The component type is registered before the hub is added. Adding it makes it the live
    // instance, with no frame needed.
    HubTest() {
        RegisterMatchNetComponents();
        hub = dev.world().CreateObject("CRSynEvent")->AddComponent<CRSynEvent>();
    }
    tv::Device dev;
    CRSynEvent* hub = nullptr;
};

}  // namespace

TEST_F(HubTest, EveryEventReachesItsSubscriberWithItsArgument) {
    EXPECT_EQ(CRSynEvent::mInstance.get(), hub);
    dev.log().Clear();
    RaiseEveryEvent();  // nobody listens yet: nothing happens, nothing is logged
    for (const auto& line : dev.log().Lines()) ADD_FAILURE() << line.text;
    Listener l;
    l.Follow(true);
    RaiseEveryEvent();
    // The listener is a local object while the events live on, so it is removed before the test
    // ends.
    l.Follow(false);
    EXPECT_EQ(l.heard, kEveryEvent);
}

TEST_F(HubTest, DoubleRegistrationAndOneRemoval) {
    Listener l;
    CRSynEvent::OnValveKnock.Follow(true, &l, &Listener::ValveKnock);
    // The same method is now registered twice and hears event 1 twice. Each removal takes away one
    // registration: event 2 is heard once and event 3 not at all.
    CRSynEvent::OnValveKnock.Follow(true, &l, &Listener::ValveKnock);
    CRSynEvent::GenValveKnockEvent(1);
    CRSynEvent::OnValveKnock.Follow(false, &l, &Listener::ValveKnock);
    CRSynEvent::GenValveKnockEvent(2);
    CRSynEvent::OnValveKnock.Follow(false, &l, &Listener::ValveKnock);
    CRSynEvent::GenValveKnockEvent(3);
    EXPECT_EQ(l.heard, (std::vector<std::string>{"knock 1", "knock 1", "knock 2"}));
}

TEST_F(HubTest, WithoutALiveHubNothingIsRaised) {
    Listener l;
    l.Follow(true);
    // Disabling is enough to empty the instance slot. The listener stays subscribed but hears
    // nothing.
    hub->Disable();
    EXPECT_EQ(CRSynEvent::mInstance.get(), nullptr);
    RaiseEveryEvent();
    EXPECT_TRUE(l.heard.empty());

    // A new hub takes the slot; the old one's end leaves it alone.
    auto* next = dev.world().CreateObject("Next")->AddComponent<CRSynEvent>();
    tv::Destroy(hub->gameObject());
    // The destruction is carried out during this frame. The old hub must not clear a slot that now
    // holds its successor.
    dev.Step();
    EXPECT_EQ(CRSynEvent::mInstance.get(), next);
    RaiseEveryEvent();
    EXPECT_EQ(l.heard, kEveryEvent);

    l.heard.clear();
    tv::Destroy(next->gameObject());
    dev.Step();
    RaiseEveryEvent();
    l.Follow(false);
    EXPECT_TRUE(l.heard.empty());
}
