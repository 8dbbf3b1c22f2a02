/*
 * Starts a program with its standard streams on pipes and lets a test talk to it line by line.
 * Output is taken in only while Wait, WaitFor or Kill runs; they call ReadSome, which cuts the
 * bytes into lines and keeps them for Find and Lines. Wait and Kill collect the exit status and
 * set pid_ to -1, so the process isn't signalled or waited for twice.
 */
#include "tests/integration/Process.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

namespace tv::testing {

Process::Process(std::vector<std::string> argv) {
    int toChild[2], fromChild[2];
    if (pipe(toChild) != 0 || pipe(fromChild) != 0) std::abort();
    pid_ = fork();
    if (pid_ == 0) {
        dup2(toChild[0], STDIN_FILENO);
        dup2(fromChild[1], STDOUT_FILENO);
        // Errors share the pipe with normal output, so WaitFor and Find see both.
        dup2(fromChild[1], STDERR_FILENO);
        // If the child kept its copy of this write end, it would never see the end of its input.
        close(toChild[1]);
        close(fromChild[0]);
        std::vector<char*> args;
        for (auto& a : argv) args.push_back(a.data());
        args.push_back(nullptr);
        execv(args[0], args.data());
        _exit(127);
    }
    // The parent drops the child's ends too; otherwise its own copy would keep the output pipe
    // from ever reporting its end.
    close(toChild[0]);
    close(fromChild[1]);
    in_ = toChild[1];
    out_ = fromChild[0];
    fcntl(out_, F_SETFL, O_NONBLOCK);
    // Holds for the whole test process: writing to a child that has already ended then fails
    // quietly instead of killing the test.
    signal(SIGPIPE, SIG_IGN);
}

Process::~Process() {
    if (in_ >= 0) close(in_);
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
    if (out_ >= 0) close(out_);
}

void Process::Send(const std::string& line) {
    std::string l = line + "\n";
    (void)!write(in_, l.data(), l.size());
}

int Process::Wait(std::chrono::milliseconds timeout) {
    auto end = std::chrono::steady_clock::now() + timeout;
    while (pid_ > 0 && std::chrono::steady_clock::now() < end) {
        // Reading while waiting keeps the pipe from filling up, which would block the child before
        // it could exit.
        ReadSome(10);
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            // Takes in what the child wrote just before it ended.
            while (ReadSome(100)) {
            }
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
    }
    return -1;
}

bool Process::ReadSome(int timeoutMs) {
    pollfd p{out_, POLLIN, 0};
    if (poll(&p, 1, timeoutMs) <= 0) return false;
    char buf[4096];
    ssize_t n = read(out_, buf, sizeof buf);
    if (n <= 0) return false;
    partial_.append(buf, static_cast<std::size_t>(n));
    // One read may bring several lines or part of one. With "ab\ncd", "ab" becomes a line and "cd"
    // waits in partial_ for the rest.
    for (auto nl = partial_.find('\n'); nl != std::string::npos; nl = partial_.find('\n')) {
        lines_.push_back(partial_.substr(0, nl));
        partial_.erase(0, nl + 1);
    }
    return true;
}

bool Process::WaitFor(const std::string& text, std::chrono::milliseconds timeout) {
    auto end = std::chrono::steady_clock::now() + timeout;
    while (true) {
        for (; scanned_ < lines_.size(); ++scanned_)
            if (lines_[scanned_].find(text) != std::string::npos) {
                // Steps past the match, so the next WaitFor looks only at later lines. A chain of
                // calls thus also checks the order, while Find still searches from the start.
                ++scanned_;
                return true;
            }
        auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        ReadSome(static_cast<int>(std::min<long>(left.count(), 50)));
    }
}

std::string Process::Find(const std::string& text) const {
    for (const auto& l : lines_)
        if (l.find(text) != std::string::npos) return l;
    return {};
}

int Process::Kill(int signal) {
    if (pid_ <= 0) return -1;
    kill(pid_, signal);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    while (ReadSome(100)) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace tv::testing
