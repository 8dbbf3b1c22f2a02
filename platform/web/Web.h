#pragma once
// The web as the game sees it: links opened in the system's browser or mail client, text files
// fetched over HTTP(S), and the data-privacy page. Links open only as https: or mailto: addresses;
// headless runs (and tests) record them instead of starting a program. A fetch runs on a thread of
// its own and its answer reaches the game between frames, so a waiting routine can wait for it:
//     auto req = tv::web::WebService::Of(device).FetchText(url);
//     co_await tv::web::Await(req);
//     if (req->text()) ...
#include <atomic>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/core/Device.h"
#include "platform/core/Routine.h"

namespace tv::web {

// https://host... or mailto:address..., with no blanks or control characters.
bool IsAllowedLink(std::string_view url);
// The address with "?query" (or "&query" when it has one already).
std::string WithQuery(std::string_view url, std::string_view query);

struct FetchOptions {
    double timeoutSeconds = 10;
    std::size_t maxBytes = 16 * 1024;  // a longer answer is a failure, not a cut text
};

class TextRequest {
public:
    // Set between frames, once the answer (or the failure) is in.
    bool done() const { return done_; }
    // The body; none on failure or for an empty body. Read these once done.
    const std::optional<std::string>& text() const { return text_; }
    const std::string& error() const { return error_; }
    long status() const { return status_; }
    const std::string& url() const { return url_; }

private:
    friend class WebService;
    std::string url_;
    FetchOptions options_;
    std::atomic<bool> finished_{false};  // the worker's side
    std::atomic<bool> cancel_{false};    // the service is going: give up soon
    bool done_ = false;
    std::optional<std::string> text_;
    std::string error_;
    long status_ = 0;
};

inline WaitUntil Await(std::shared_ptr<TextRequest> request) {
    return WaitUntil{[r = std::move(request)] { return !r || r->done(); }};
}

enum class OpenMode {
    Record,  // write the address to the log and keep it (headless, tests)
    System,  // hand it to xdg-open as one argument, without a shell; the frame never waits on it
};

class WebService : public DeviceService {
public:
    explicit WebService(Device& device);
    ~WebService() override;
    static WebService& Of(Device& device) { return device.Service<WebService>(); }

    void SetOpenMode(OpenMode mode) { mode_ = mode; }
    OpenMode openMode() const { return mode_; }
    // The program System mode hands links to; "xdg-open" unless a test names another.
    void SetOpener(std::string program) { opener_ = std::move(program); }
    // Openers started and not yet seen to end. One that fails says so on the log between frames.
    std::size_t pendingOpens() const { return children_.size(); }
    // False, with an error line, for an address that is not an allowed link.
    bool OpenURL(std::string_view url);
    // The data-privacy page: the build's "DataPrivacy" link when set, else our bundled page.
    bool OpenDataPrivacyPage();
    // Addresses opened so far (in either mode).
    const std::vector<std::string>& opened() const { return opened_; }

    std::shared_ptr<TextRequest> FetchText(std::string url, FetchOptions options = {});

    void OnFrameStart() override;

private:
    bool Open(const std::string& target);

    void ReapOpeners();

    Device& device_;
    OpenMode mode_ = OpenMode::Record;
    std::string opener_ = "xdg-open";
    std::vector<std::string> opened_;
    struct Child {
        int pid = 0;
        std::string link;  // as logged
    };
    std::vector<Child> children_;
    struct Pending {
        std::shared_ptr<TextRequest> request;
        std::thread worker;
    };
    std::vector<Pending> pending_;
};

// The link of a name given to the build ("PrivacyPolicy", "TermsOfUse", "PrivacyVersion",
// "DataPrivacy", "Facebook", "Twitter", "FeedbackEmail", "MoreGame1" to "MoreGame5",
// "RecommendGame"); empty when the build has none.
std::string_view Link(std::string_view name);

}  // namespace tv::web
