/*
 * Keeps the newest log lines in a bounded queue and passes each one on as it is written, to the
 * sink if there is one. CurrentLog finds the log to use through a thread-local pointer.
 */
#include "platform/core/Log.h"

#include <cstdio>

namespace tv {

namespace detail {
thread_local Log* tCurrentLog = nullptr;
}

const char* LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "info";
}

void Log::Write(LogLevel level, std::string_view text) {
    if (lines_.size() >= capacity_) lines_.pop_front();
    lines_.push_back(LogLine{level, std::string(text)});
    if (sink_) {
        sink_(level, text);
    } else if (echo_) {
        // A string_view need not end in a null, so its length goes along.
        std::fprintf(stderr, "[%s] %.*s\n", LogLevelName(level), static_cast<int>(text.size()), text.data());
    }
}

std::vector<LogLine> Log::Last(std::size_t n) const {
    // With 10 lines and n = 3 this is 7; asking for more than there are gives 0, hence all lines.
    std::size_t from = lines_.size() > n ? lines_.size() - n : 0;
    return {lines_.begin() + static_cast<std::ptrdiff_t>(from), lines_.end()};
}

bool Log::Contains(std::string_view exactText) const {
    for (const auto& l : lines_)
        if (l.text == exactText) return true;
    return false;
}

Log& CurrentLog() {
    if (detail::tCurrentLog) return *detail::tCurrentLog;
    // Outside any device (tools, early start-up): one log per thread, so nothing is shared.
    thread_local Log fallback;
    return fallback;
}

}  // namespace tv
