#pragma once
// The device's log: info, warning and error lines, kept in a ring for tests and the console,
// and forwarded to a sink (spdlog in the apps).
#include <cstddef>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tv {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

class Log {
public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    explicit Log(std::size_t capacity = 4096) : capacity_(capacity) {}

    void Write(LogLevel level, std::string_view text);
    void Info(std::string_view text) { Write(LogLevel::Info, text); }
    void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
    void Error(std::string_view text) { Write(LogLevel::Error, text); }

    // Last n lines, oldest first.
    std::vector<LogLine> Last(std::size_t n) const;
    const std::deque<LogLine>& Lines() const { return lines_; }
    bool Contains(std::string_view exactText) const;
    void Clear() { lines_.clear(); }
    void SetSink(Sink sink) { sink_ = std::move(sink); }
    // Lines are also echoed to stderr when no sink is set and echo is on.
    void SetEcho(bool echo) { echo_ = echo; }

private:
    std::size_t capacity_;
    std::deque<LogLine> lines_;
    Sink sink_;
    bool echo_ = false;
};

const char* LogLevelName(LogLevel level);

// The current device's log; a process-wide fallback when no device is bound to this thread.
Log& CurrentLog();
inline void LogInfo(std::string_view t) { CurrentLog().Info(t); }
inline void LogWarning(std::string_view t) { CurrentLog().Warning(t); }
inline void LogError(std::string_view t) { CurrentLog().Error(t); }

}  // namespace tv
