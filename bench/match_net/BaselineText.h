#pragma once
// The plain way to cut a wire text, for the baselines: string copies through a stream.
#include <sstream>
#include <string>
#include <vector>

namespace benchbaseline {

inline std::vector<std::string> SplitCopies(const std::string& s, char sep) {
    std::vector<std::string> out;
    std::string cur;
    std::istringstream in(s);
    while (std::getline(in, cur, sep)) out.push_back(cur);
    if (!s.empty() && s.back() == sep) out.emplace_back();
    return out;
}

}  // namespace benchbaseline
