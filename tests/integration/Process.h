#pragma once
// A child process with its standard input and output on pipes, for the integration tests.
#include <signal.h>
#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

namespace tv::testing {

class Process {
public:
    explicit Process(std::vector<std::string> argv);
    ~Process();
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    void Send(const std::string& line);
    // Waits for an output line that contains `text`; every line read stays in Lines().
    bool WaitFor(const std::string& text, std::chrono::milliseconds timeout = std::chrono::seconds(5));
    // The first line containing `text` already read, or empty.
    std::string Find(const std::string& text) const;
    const std::vector<std::string>& Lines() const { return lines_; }
    // Sends the signal and waits for the end: the exit status, or -1 when the signal ended it.
    int Kill(int signal = SIGKILL);
    // Waits for the process to end on its own; its exit status, or -1 on a timeout or a signal.
    int Wait(std::chrono::milliseconds timeout);

private:
    bool ReadSome(int timeoutMs);
    pid_t pid_ = -1;
    int in_ = -1, out_ = -1;
    std::string partial_;
    std::vector<std::string> lines_;
    std::size_t scanned_ = 0;
};

}  // namespace tv::testing
