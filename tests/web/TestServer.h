/*
 * Serves canned HTTP answers over real sockets so that a client can be tested without a network.
 * The constructor binds, listens and starts an accept thread, which hands each connection to a
 * thread of its own; that thread reads the request head, looks up the path, answers and closes.
 * The destructor sets a flag that releases the held answers, ends the accept loop and joins the
 * threads, so none of them outlives the members it uses.
 */
#pragma once
// A small HTTP server on 127.0.0.1 for the fetch tests: a fixed answer per path, one thread per
// connection, and a slow path that holds its answer until the server stops.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace webtest {

struct Answer {
    int status = 200;
    std::string body;
    bool slow = false;  // answers only when the server stops
};

class TestServer {
public:
    explicit TestServer(std::map<std::string, Answer> routes) : routes_(std::move(routes)) {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        int one = 1;
        setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the system choose a free one, so parallel runs do not collide.
        a.sin_port = 0;
        bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        listen(fd_, 16);
        socklen_t len = sizeof a;
        // Reads back the port that was chosen, for Url().
        getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
        // Started last, as the loop needs the listening socket.
        accept_ = std::thread([this] { AcceptLoop(); });
    }
    ~TestServer() {
        {
            std::lock_guard<std::mutex> lock(m_);
            stopping_ = true;
        }
        // Wakes the slow answers; without it the joins below would wait for them without end.
        cv_.notify_all();
        shutdown(fd_, SHUT_RDWR);
        close(fd_);
        // Joined before the connections, because the loop may still add to that vector until it
        // ends.
        accept_.join();
        for (auto& t : connections_) t.join();
    }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

private:
    void AcceptLoop() {
        for (;;) {
            int c = accept(fd_, nullptr, nullptr);
            if (c < 0) return;
            connections_.emplace_back([this, c] { Serve(c); });
        }
    }
    void Serve(int c) {
        std::string request;
        char buf[2048];
        // A request head may come in several pieces and ends at the blank line.
        while (request.find("\r\n\r\n") == std::string::npos) {
            ssize_t n = recv(c, buf, sizeof buf, 0);
            if (n <= 0) break;
            request.append(buf, static_cast<size_t>(n));
        }
        // Skips "GET " and takes what precedes the next space: in "GET /big HTTP/1.1" that space
        // is at 8, so 8 - 4 = 4 characters, "/big".
        std::string path = request.substr(4, request.find(' ', 4) - 4);
        auto it = routes_.find(path);
        Answer a = it == routes_.end() ? Answer{404, "not here"} : it->second;
        if (a.slow) {
            std::unique_lock<std::mutex> lock(m_);
            // The condition also covers a stop that came before this wait began.
            cv_.wait(lock, [this] { return stopping_; });
        }
        std::string reply = "HTTP/1.1 " + std::to_string(a.status) + " X\r\nContent-Length: " +
                            std::to_string(a.body.size()) + "\r\nConnection: close\r\n\r\n" + a.body;
        // The client may have given up by now; MSG_NOSIGNAL turns the write to a closed connection
        // into an error instead of a signal that ends the process.
        send(c, reply.data(), reply.size(), MSG_NOSIGNAL);
        close(c);
    }

    // Not changed after construction, so the connection threads read it without the lock.
    std::map<std::string, Answer> routes_;
    int fd_ = -1;
    int port_ = 0;
    std::thread accept_;
    std::vector<std::thread> connections_;  // touched by the accept thread only, until it is joined
    std::mutex m_;
    std::condition_variable cv_;
    // Guarded by m_.
    bool stopping_ = false;
};

}  // namespace webtest
