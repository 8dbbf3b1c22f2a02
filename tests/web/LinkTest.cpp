/*
 * Tests which links may open and how they are opened. The plain tests check the link filter, the
 * links built in by name and Record mode, in which OpenURL just notes the link. The fixture
 * switches to System mode and puts a small shell script in place of the system's opener, so the
 * tests can see what argument it got, how long it runs and how its failures reach the log. OpenURL
 * returns once the opener is started; its end is noticed while frames step, which is why those
 * tests step before they read results.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/core/Engine.h"
#include "platform/web/Web.h"

namespace {

using tv::web::IsAllowedLink;
using tv::web::WebService;

TEST(LinkTest, OnlyHttpsAndMailtoAddressesOpen) {
    struct Case {
        const char* url;
        bool allowed;
    };
    // Besides the scheme, an address needs a host or a mailbox, and may hold no user name before
    // the host, no space and no control character.
    const Case cases[] = {
        {"https://tolvar.example/privacy", true},
        {"https://tolvar.example", true},
        {"mailto:feedback@tolvar.example?subject=EmailSubject&body=EmailBody", true},
        {"http://tolvar.example/privacy", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"https://", false},
        {"https:///path", false},
        {"https://user@evil.example/", false},
        {"mailto:", false},
        {"mailto:?subject=x", false},
        {"https://tolvar.example/a b", false},
        {"https://tolvar.example/\n--help", false},
        {"--help", false},
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsAllowedLink(c.url), c.allowed) << c.url;
}

TEST(LinkTest, HeadlessRunsRecordWhatWouldOpen) {
    tv::Device dev;
    auto& web = WebService::Of(dev);
    // Asserted before anything is opened, so a run in another mode stops here instead of starting
    // a browser.
    ASSERT_EQ(web.openMode(), tv::web::OpenMode::Record);
    std::string mail = tv::web::WithQuery(tv::web::Link("FeedbackEmail"), "subject=EmailSubject&body=EmailBody");
    EXPECT_EQ(mail, "mailto:feedback@tolvar.example?subject=EmailSubject&body=EmailBody");
    EXPECT_TRUE(web.OpenURL(tv::web::Link("PrivacyPolicy")));
    EXPECT_TRUE(web.OpenURL(mail));
    EXPECT_FALSE(web.OpenURL("http://tolvar.example/"));
    // The list holds what was accepted, in order, with the mail's full query; the refused http
    // link is absent.
    EXPECT_EQ(web.opened(), (std::vector<std::string>{"https://tolvar.example/privacy", mail}));
    EXPECT_TRUE(dev.log().Contains("web: open https://tolvar.example/privacy"));
    // The query of a mail stays out of the log.
    EXPECT_TRUE(dev.log().Contains("web: open mailto:feedback@tolvar.example"));
    EXPECT_TRUE(dev.log().Contains("web: not opened, only https and mailto links open: http://tolvar.example/"));
}

TEST(LinkTest, EveryBuiltLinkIsAllowedAndTheDataPrivacyPageIsOurs) {
    for (const char* name : {"PrivacyPolicy", "TermsOfUse", "PrivacyVersion", "Facebook", "Twitter", "FeedbackEmail",
                             "MoreGame1", "MoreGame5", "RecommendGame"})
        EXPECT_TRUE(IsAllowedLink(tv::web::Link(name))) << name;
    // An unknown name gives an empty text, not an error.
    EXPECT_TRUE(tv::web::Link("NoSuchLink").empty());

    tv::Device dev;
    auto& web = WebService::Of(dev);
    ASSERT_TRUE(web.OpenDataPrivacyPage());
    ASSERT_EQ(web.opened().size(), 1u);
    const std::string& page = web.opened().front();
    // The page depends on the build: a configured DataPrivacy link is opened as it is, otherwise
    // the page is a local file.
    if (tv::web::Link("DataPrivacy").empty()) {
        EXPECT_TRUE(page.starts_with("file://")) << page;
        EXPECT_TRUE(page.ends_with("/web/privacy.html")) << page;
    } else {
        EXPECT_EQ(page, tv::web::Link("DataPrivacy"));
    }
}

// In the window links go to the system's opener: the link is its one argument, with no shell to
// read it, and neither a missing opener nor a slow or failing one holds up the frame.
class SystemOpenTest : public ::testing::Test {
protected:
    // dev is declared before web, so it exists when the reference is bound here.
    SystemOpenTest() : web(WebService::Of(dev)) {
        // The process id and the test's name keep parallel runs and neighbouring tests out of each
        // other's directory.
        dir = std::filesystem::temp_directory_path() /
              ("tolvar-web-" + std::to_string(getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that was killed may have left the directory behind, and process ids come round
        // again.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        web.SetOpenMode(tv::web::OpenMode::System);
    }
    ~SystemOpenTest() override { std::filesystem::remove_all(dir); }

    // A stand-in opener: runs `body` after writing its arguments to args.txt, one a line.
    void UseOpener(const std::string& body) {
        const auto path = dir / "opener";
        // The arguments are written before the body runs, so they are on disk even if the body
        // fails. The stream is a temporary that closes at the end of this statement, so the script
        // is complete before it can be started.
        std::ofstream(path) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '"
                            << (dir / "args.txt").string() << "'\n"
                            << body << "\n";
        // Without the execute bit the script could not be started as a program.
        chmod(path.c_str(), 0755);
        web.SetOpener(path.string());
    }
    // Steps frames until every opener has ended, as the game does between them.
    bool StepUntilOpenersEnd() {
        // The limit keeps a stuck opener from hanging the run; the result is then false.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (web.pendingOpens() > 0 && std::chrono::steady_clock::now() < deadline) dev.Step();
        return web.pendingOpens() == 0;
    }
    // Gives an empty text if the opener has not written its file.
    std::string Args() {
        std::ifstream in(dir / "args.txt");
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    bool LogHas(const std::string& text) { return dev.log().Contains(text); }

    tv::Device dev;
    WebService& web;
    std::filesystem::path dir;
};

TEST_F(SystemOpenTest, TheLinkIsTheOpenersOneArgumentAndTheFrameNeverWaits) {
    // Held until the test lets it go: the frames run on meanwhile.
    const auto gate = dir / "gate";
    // Opening a FIFO for reading blocks until someone opens it for writing, so the opener's cat
    // stays put until the test opens the gate.
    ASSERT_EQ(mkfifo(gate.c_str(), 0600), 0);
    UseOpener("cat '" + gate.string() + "' > /dev/null");
    // Full of characters a shell would act on: a semicolon, expansions, a pipe, backticks and a
    // lone quote. ${IFS} takes the place of a space, which the link filter refuses.
    const std::string link = "https://tolvar.example/a;touch${IFS}x|id?q=$(id)&r=`id`'";
    ASSERT_TRUE(tv::web::IsAllowedLink(link));
    EXPECT_TRUE(web.OpenURL(link));
    dev.StepFrames(3);
    // Three frames have gone by and the opener still runs, so neither OpenURL nor a step waited
    // for it.
    EXPECT_EQ(web.pendingOpens(), 1u);
    ::close(::open(gate.c_str(), O_WRONLY));
    // Opening the gate for writing released cat, and closing it again gave cat its end of file, so
    // the opener can end now.
    ASSERT_TRUE(StepUntilOpenersEnd());
    // One line in the file means one argument, with each character as it was given.
    EXPECT_EQ(Args(), link + "\n");
    EXPECT_FALSE(std::filesystem::exists(dir / "x"));
    // An opening that works leaves no "web:" line in this mode.
    for (const auto& line : dev.log().Lines()) EXPECT_FALSE(line.text.starts_with("web:")) << line.text;
}

TEST_F(SystemOpenTest, AMissingOrFailingOpenerIsReportedOnTheLog) {
    const std::string link = "https://tolvar.example/privacy";
    UseOpener("exit 3");  // what xdg-open says when it finds no browser
    // True means that the opener was started; its exit status is known later.
    EXPECT_TRUE(web.OpenURL(link + "?who=me"));
    ASSERT_TRUE(StepUntilOpenersEnd());
    // The message gives the link without "?who=me": the query stays out of the log here too.
    EXPECT_TRUE(LogHas("web: " + (dir / "opener").string() + " could not open " + link + " (exit status 3)"));

    web.SetOpener("tolvar-no-such-opener");
    // Here the start itself fails, so the answer is false at once and no frame is needed.
    EXPECT_FALSE(web.OpenURL(link));
    EXPECT_TRUE(
        LogHas("web: cannot start tolvar-no-such-opener (No such file or directory); not opened: " + link));

    // A fresh machine without xdg-utils: the log names the package.
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    // The directory holds just the script named opener, so xdg-open is not found even where it is
    // installed. The old value was copied into a string because setenv may overwrite what getenv
    // pointed to.
    setenv("PATH", dir.c_str(), 1);
    web.SetOpener("xdg-open");
    const bool opened = web.OpenURL(link);
    // Put back before the checks, so the rest of the process has its usual search path.
    setenv("PATH", path.c_str(), 1);
    EXPECT_FALSE(opened);
    EXPECT_TRUE(
        LogHas("web: cannot start xdg-open (not installed; the xdg-utils package provides it); not opened: " +
               link));
    // Openers that did not start are not counted as pending.
    EXPECT_EQ(web.pendingOpens(), 0u);
}

}  // namespace
