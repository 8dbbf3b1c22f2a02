#pragma once
// Region codes to relay addresses. An address is "host:port" or "embedded" (the loopback relay
// inside the client). The game's choices are United States "us", Europe "eu", Asia "asia", Japan "jp".
#include <map>
#include <string>
#include <string_view>

#include "platform/core/Result.h"

namespace tv::net {

class RegionTable {
public:
    // Every region on the embedded relay.
    static RegionTable Default();
    static tv::Result<RegionTable> Parse(std::string_view json);
    static tv::Result<RegionTable> Load(const std::string& path);
    // "regions.json" next to the executable, else assets/net/regions.json, else the default.
    static RegionTable Find();

    // Region codes are matched without regard to case.
    tv::Result<std::string> AddressFor(std::string_view region) const;
    void Set(std::string region, std::string address);
    const std::map<std::string, std::string>& Entries() const { return addresses_; }

private:
    std::map<std::string, std::string> addresses_;
};

}  // namespace tv::net
