/*
 * Builds the table from region code to relay address and answers lookups in it. Find tries the
 * candidate files in order, Load reads one and Parse checks its JSON. Entries go in through Set,
 * which lowers the code just as AddressFor does, so both sides meet on the same key.
 */
#include "platform/net/Regions.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/core/Log.h"

namespace tv::net {
namespace {

std::string Lower(std::string_view s) {
    std::string out(s);
    // The unsigned char parameter matters: tolower is undefined for negative char values.
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

}  // namespace

RegionTable RegionTable::Default() {
    RegionTable t;
    for (const char* code : {"us", "eu", "asia", "jp"}) t.Set(code, "embedded");
    return t;
}

tv::Result<RegionTable> RegionTable::Parse(std::string_view text) {
    // With exceptions turned off, bad JSON comes back as a discarded value, which the next test
    // catches.
    auto j = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    if (j.is_discarded() || !j.is_object() || !j.contains("regions") || !j["regions"].is_object())
        return tv::Fail("region table needs an object \"regions\"");
    RegionTable t;
    for (const auto& [code, address] : j["regions"].items()) {
        // One entry that is not text rejects the whole table, so no partly filled one gets out.
        if (!address.is_string()) return tv::Fail("region \"" + code + "\" needs an address text");
        t.Set(code, address.get<std::string>());
    }
    return t;
}

tv::Result<RegionTable> RegionTable::Load(const std::string& path) {
    std::ifstream in(path);
    if (!in) return tv::Fail("cannot read region table " + path);
    std::stringstream ss;
    ss << in.rdbuf();
    auto t = Parse(ss.str());
    if (!t) return tv::Fail(path + ": " + t.error());
    return t;
}

RegionTable RegionTable::Find() {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    std::vector<fs::path> candidates;
    if (!ec) candidates.push_back(exe.parent_path() / "regions.json");
#ifdef TOLVAR_SOURCE_DIR
    candidates.push_back(fs::path(TOLVAR_SOURCE_DIR) / "assets/net/regions.json");
#endif
    for (const auto& c : candidates) {
        // Passing ec makes a failed check count as absent instead of throwing.
        if (!fs::exists(c, ec)) continue;
        auto t = Load(c.string());
        if (t) return t.value();
        // A file that exists but does not parse is logged, and the search moves on.
        LogWarning(t.error());
    }
    return Default();
}

tv::Result<std::string> RegionTable::AddressFor(std::string_view region) const {
    auto it = addresses_.find(Lower(region));
    if (it == addresses_.end()) return tv::Fail("unknown region \"" + std::string(region) + "\"");
    return it->second;
}

void RegionTable::Set(std::string region, std::string address) {
    addresses_[Lower(region)] = std::move(address);
}

}  // namespace tv::net
