/*
 * Tests web fetches end to end against a local HTTP server: the text or error of an answer, the
 * size and time limits, the log, and a coroutine that waits for a fetch. A fetch returns a request
 * handle at once, and its answer arrives while the device steps, so the tests loop over frames
 * until the handle or the component says it is finished. The server belongs to the fixture and
 * outlives the device that fetches from it.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/core/Engine.h"
#include "platform/core/Fields.h"
#include "platform/core/TypeRegistry.h"
#include "platform/web/TextMap.h"
#include "platform/web/Web.h"
#include "tests/web/TestServer.h"

namespace webtest {
namespace {

using tv::web::FetchOptions;
using tv::web::WebService;

// The privacy-version check as a menu does it: fetch, read the map, take "Tolv1".
class VersionReader : public tv::Component {
    TV_COMPONENT(VersionReader)
public:
    // Must be set before the routine starts, as its first statement reads it.
    std::string url;
    // Set last and on each path through the routine, so a waiting test also ends when no version
    // was found.
    bool finished = false;
    // Stays empty if the fetch fails, the text is no readable map or the key is absent.
    std::optional<std::string> version;
    // Holds on to the request across the wait, then goes on in a later frame once the answer is
    // in.
    tv::Routine readVersion() {
        auto req = WebService::Of(tv::Device::Current()).FetchText(url);
        co_await tv::web::Await(req);
        if (req->text())
            if (auto map = tv::web::ReadTextMap(*req->text()))
                if (auto it = map->find("Tolv1"); it != map->end()) version = it->second;
        finished = true;
    }
};
TV_DEFINE_COMPONENT(VersionReader)
void VersionReader::Describe(tv::TypeBuilder<VersionReader>& t) { t.Routine("readVersion", &VersionReader::readVersion); }

class FetchTest : public ::testing::Test {
protected:
    // Real sockets answer in real time: frames step until the answer is in, for a few seconds at most.
    template <class Done>
    void StepUntil(Done done) {
        // The steady clock keeps the limit right even if the system time is changed meanwhile.
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!done() && std::chrono::steady_clock::now() < end) {
            dev.Step();
            // The short sleep leaves the processor to the server's threads instead of spinning
            // through frames.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    // Looks for the part in error lines alone, so a mere notice naming the path does not count.
    bool ErrorLogged(const std::string& part) {
        for (const auto& l : dev.log().Lines())
            if (l.level == tv::LogLevel::Error && l.text.find(part) != std::string::npos) return true;
        return false;
    }
    // Declared before dev, so dev is destroyed first, while the server still runs. "/big" is 20480
    // bytes: over the default limit of 16384, under the 32768 that one case allows.
    TestServer server{{{"/version.json", {200, R"({"Tolv1": "v1.0.2", "Other": "x"})"}},
                       {"/big", {200, std::string(20 * 1024, 'a')}},
                       {"/empty", {200, ""}},
                       {"/slow", {200, "late", true}}}};
    tv::Device dev;
};

TEST_F(FetchTest, AnswersReachTheGameBetweenFramesAndFailuresAreNullAndLogged) {
    struct Case {
        const char* path;
        FetchOptions options;
        std::optional<std::string> text;
        const char* error;
    };
    // The options are the time-out in seconds and the most bytes taken. "imed out" leaves off the
    // first letter so that either case of it matches.
    const Case cases[] = {
        {"/version.json", {}, R"({"Tolv1": "v1.0.2", "Other": "x"})", ""},
        {"/missing", {}, std::nullopt, "HTTP status 404"},
        {"/big", {}, std::nullopt, "the answer is longer than 16384 bytes"},
        {"/big", {10, 32 * 1024}, std::string(20 * 1024, 'a'), ""},
        {"/empty", {}, std::nullopt, "the answer is empty"},
        {"/slow", {0.3, 16 * 1024}, std::nullopt, "imed out"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // "/big" is fetched twice, so the error line of the first time must not be found in the
        // second.
        dev.log().Clear();
        auto req = WebService::Of(dev).FetchText(server.Url(c.path), c.options);
        EXPECT_FALSE(req->done());  // never within the call: answers come between frames
        StepUntil([&] { return req->done(); });
        ASSERT_TRUE(req->done());
        EXPECT_EQ(req->text(), c.text);
        EXPECT_NE(req->error().find(c.error), std::string::npos) << req->error();
        // An error line naming the path must be there exactly when no text came back.
        EXPECT_EQ(ErrorLogged(c.path), !c.text.has_value());
    }
}

TEST_F(FetchTest, OnlyWebAddressesAreFetched) {
    auto req = WebService::Of(dev).FetchText("file:///etc/hostname");
    // A refused address still finishes its request, so waiting code is not left hanging.
    StepUntil([&] { return req->done(); });
    ASSERT_TRUE(req->done());
    EXPECT_FALSE(req->text().has_value());
}

TEST_F(FetchTest, AGoingDeviceDoesNotWaitOutASlowServer) {
    // The clock covers the inner block with the destructor of the other device, which is where a
    // wait would show.
    auto start = std::chrono::steady_clock::now();
    {
        tv::Device other;
        WebService::Of(other).FetchText(server.Url("/slow"));  // ten seconds of time-out
        other.Step();
    }
    // The bound lies well under the ten-second time-out, so a device that sat it out would fail
    // here.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

TEST_F(FetchTest, AWaitingRoutineReadsThePrivacyVersion) {
    tv::RegisterComponent<VersionReader>();
    auto* reader = dev.world().CreateObject("Menu")->AddComponent<VersionReader>();
    reader->url = server.Url("/version.json");
    reader->StartCoroutine(reader->readVersion(), "readVersion");
    StepUntil([&] { return reader->finished; });
    ASSERT_TRUE(reader->finished);
    EXPECT_EQ(reader->version, "v1.0.2");
}

}  // namespace
}  // namespace webtest
