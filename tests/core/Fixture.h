/*
 * Gives the core tests a device of their own, short ways to build objects and scenes, and lookups
 * in the journal that the test components write.
 */
#pragma once
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/core/Engine.h"
#include "platform/core/Console.h"
#include "platform/core/Fields.h"
#include "tests/core/TestComponents.h"

namespace coretest {

// A fresh device per test, with its settings in memory and the core's test components.
class CoreTest : public ::testing::Test {
protected:
    CoreTest() {
        RegisterTestComponents();
        // The journal lives outside the fixture, so entries of an earlier test could otherwise
        // still be in it.
        Journal().clear();
    }
    tv::GameObject* Make(const std::string& name, tv::Transform* parent = nullptr) {
        return dev.world().CreateObject(name, parent);
    }
    void LoadJson(const std::string& name, const char* text) {
        auto r = dev.scenes().LoadSceneFromJson(name, nlohmann::json::parse(text), name);
        // A failed ASSERT leaves just this helper; the calling test runs on.
        ASSERT_TRUE(r.ok()) << r.error();
    }
    size_t IndexOf(const std::string& entry) const {
        auto& j = Journal();
        for (size_t i = 0; i < j.size(); ++i)
            if (j[i] == entry) return i;
        // A missing entry sorts after all real ones, so an order check means something when both
        // entries are present.
        return SIZE_MAX;
    }
    int CountOf(const std::string& entry) const {
        int n = 0;
        for (auto& e : Journal()) n += e == entry;
        return n;
    }
    tv::Device dev;
};

}  // namespace coretest
