/*
 * Pins down how tv::Event keeps its callbacks: their order, duplicates, changes during a raise and
 * subscribers that die. Subscribers write into a journal owned by the test, so the order and
 * number of calls can be compared as a list of strings. Follow adds or removes a callback by its
 * flag, beside the separate Add and Remove.
 */
#include "platform/core/Event.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Subscriber : tv::Object {
    explicit Subscriber(std::string n, std::vector<std::string>& j) : name(std::move(n)), journal(j) {}
    std::string name;
    std::vector<std::string>& journal;
    void Hit(int v) { journal.push_back(name + std::to_string(v)); }
    void Other(int v) { journal.push_back(name + "other" + std::to_string(v)); }
};

using Event = tv::Event<int>;

}  // namespace

TEST(Events, RaisingWithNoSubscriberDoesNothing) {
    Event e;
    EXPECT_TRUE(e.empty());
    e.Raise(1);
    std::vector<std::string> j;
    Subscriber a("a", j);
    e.Remove(Event::Callback::Member(&a, &Subscriber::Hit));  // never added: no change
    e.Raise(2);
    EXPECT_TRUE(j.empty());
}

TEST(Events, DoubleRegistrationCallsTwiceAndOneRemovalTakesOneOut) {
    std::vector<std::string> j;
    Subscriber a("a", j), b("b", j);
    Event e;
    e.Add(Event::Callback::Member(&a, &Subscriber::Hit));
    e.Add(Event::Callback::Member(&b, &Subscriber::Hit));
    e.Add(Event::Callback::Member(&a, &Subscriber::Hit));
    e.Add(Event::Callback::Member(&a, &Subscriber::Other));
    e.Raise(1);
    EXPECT_EQ(j, (std::vector<std::string>{"a1", "b1", "a1", "aother1"}));

    j.clear();
    // The fresh callback matches by object and method, so the entry for Other stays. Of the two
    // equal entries the later one goes: losing the first would have given b2, a2, aother2.
    e.Remove(Event::Callback::Member(&a, &Subscriber::Hit));
    e.Raise(2);
    EXPECT_EQ(j, (std::vector<std::string>{"a2", "b2", "aother2"}));

    j.clear();
    // One removal per method is enough here, since a single Hit of a is left by now.
    e.Follow(false, &a, &Subscriber::Hit);
    e.Follow(false, &a, &Subscriber::Other);
    e.Follow(false, &b, &Subscriber::Hit);
    e.Raise(3);
    EXPECT_TRUE(j.empty());
    EXPECT_TRUE(e.empty());
}

TEST(Events, ChangesMadeDuringARaiseCountFromTheNextRaise) {
    std::vector<std::string> j;
    Subscriber b("b", j);
    Event e;
    struct SelfRemover : tv::Object {
        Event* e;
        Subscriber* b;
        std::vector<std::string>* j;
        void Hit(int v) {
            j->push_back("r" + std::to_string(v));
            // The raise in progress keeps to the callbacks it started with: b is added here but is
            // not called until value 2, when r is already out.
            e->Follow(false, this, &SelfRemover::Hit);
            e->Follow(true, b, &Subscriber::Hit);
        }
    } r;
    r.e = &e;
    r.b = &b;
    r.j = &j;
    e.Follow(true, &r, &SelfRemover::Hit);
    e.Raise(1);
    EXPECT_EQ(j, (std::vector<std::string>{"r1"}));
    e.Raise(2);
    EXPECT_EQ(j, (std::vector<std::string>{"r1", "b2"}));
    e.Follow(false, &b, &Subscriber::Hit);
}

TEST(Events, ADestroyedSubscriberIsNeverCalled) {
    std::vector<std::string> j;
    Event e;
    auto gone = std::make_unique<Subscriber>("gone", j);
    Subscriber kept("kept", j);
    e.Follow(true, gone.get(), &Subscriber::Hit);
    e.Follow(true, &kept, &Subscriber::Hit);
    // Nothing unsubscribes this object by hand; the raise has to notice that its target no longer
    // exists.
    gone.reset();
    e.Raise(1);
    EXPECT_EQ(j, (std::vector<std::string>{"kept1"}));
    e.Follow(false, &kept, &Subscriber::Hit);
    EXPECT_TRUE(e.empty());  // the dead entry left with the change
}
