/*
 * Tests the reader that turns a JSON object of strings into a text map. ParseTextMap returns
 * either the map or a reason, and the tables pin both down, the reason word for word. ReadTextMap
 * returns an optional instead and puts the reason on the device's log.
 */
#include "platform/web/TextMap.h"

#include <gtest/gtest.h>

#include "platform/core/Device.h"

namespace {

using tv::web::ParseTextMap;
using tv::web::TextMap;

TEST(TextMapTest, ObjectsOfTextsRead) {
    struct Case {
        const char* json;
        TextMap map;
    };
    // White space around the object is fine, an escaped é comes out as its two UTF-8 bytes, and of
    // two equal keys the later one wins.
    const Case cases[] = {
        {R"({"Tolv1": "v1.0.2"})", {{"Tolv1", "v1.0.2"}}},
        {"{}", {}},
        {" \n{\"a\" : \"\\u00e9\\n\", \"b\": \"\"}\t", {{"a", "\xc3\xa9\n"}, {"b", ""}}},
        {R"({"a": "1", "a": "2"})", {{"a", "2"}}},
    };
    for (const Case& c : cases) {
        auto r = ParseTextMap(c.json);
        ASSERT_TRUE(r.ok()) << c.json << ": " << r.error();
        EXPECT_EQ(*r, c.map) << c.json;
    }
}

TEST(TextMapTest, AnythingElseIsUnreadableAndSaysWhy) {
    struct Case {
        const char* json;
        const char* error;
    };
    // Bytes count from 1, and an early end is reported one past the last byte: {"a": "b" has 9
    // bytes, so byte 10. In the case with two objects the first takes 10 bytes and a space
    // follows, so the second starts at 12.
    const Case cases[] = {
        {"", "not JSON (at byte 1)"},
        {"Tolv1=v1", "not JSON (at byte 1)"},
        {R"({"a": "b")", "not JSON (at byte 10)"},
        {R"({"a": "b"} {})", "not JSON (at byte 12)"},
        {R"(["a"])", "not an object"},
        {R"("a")", "not an object"},
        {R"({"a": 1})", "a value is a number"},
        {R"({"a": null})", "a value is null"},
        {R"({"a": true})", "a value is true or false"},
        {R"({"a": {"b": "c"}})", "a value is an object"},
        {R"({"a": ["b"]})", "a value is a list"},
        {"{\"a\": \"\xff\"}", "not JSON (at byte 8)"},
    };
    for (const Case& c : cases) {
        auto r = ParseTextMap(c.json);
        ASSERT_FALSE(r.ok()) << c.json;
        EXPECT_EQ(r.error(), c.error) << c.json;
    }
}

TEST(TextMapTest, DeepNestingStopsAtTheFirstLevel) {
    // A reader that called itself for each bracket could run out of stack on 100000 of them.
    std::string deep = "{\"a\": " + std::string(100000, '[') + std::string(100000, ']') + "}";
    EXPECT_FALSE(ParseTextMap(deep).ok());
}

TEST(TextMapTest, ReadingLogsTheReasonAndGivesNone) {
    // The device is not passed to ReadTextMap, yet its log gets the reason, so it has to exist
    // before the call.
    tv::Device dev;
    EXPECT_FALSE(tv::web::ReadTextMap("[1]").has_value());
    EXPECT_TRUE(dev.log().Contains("JSON text map: not an object"));
    EXPECT_EQ(tv::web::ReadTextMap(R"({"Tolv1": "v2"})")->at("Tolv1"), "v2");
}

}  // namespace
