#include <gtest/gtest.h>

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
    ASSERT_EQ(web.openMode(), tv::web::OpenMode::Record);
    std::string mail = tv::web::WithQuery(tv::web::Link("FeedbackEmail"), "subject=EmailSubject&body=EmailBody");
    EXPECT_EQ(mail, "mailto:feedback@tolvar.example?subject=EmailSubject&body=EmailBody");
    EXPECT_TRUE(web.OpenURL(tv::web::Link("PrivacyPolicy")));
    EXPECT_TRUE(web.OpenURL(mail));
    EXPECT_FALSE(web.OpenURL("http://tolvar.example/"));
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
    EXPECT_TRUE(tv::web::Link("NoSuchLink").empty());

    tv::Device dev;
    auto& web = WebService::Of(dev);
    ASSERT_TRUE(web.OpenDataPrivacyPage());
    ASSERT_EQ(web.opened().size(), 1u);
    const std::string& page = web.opened().front();
    if (tv::web::Link("DataPrivacy").empty()) {
        EXPECT_TRUE(page.starts_with("file://")) << page;
        EXPECT_TRUE(page.ends_with("/web/privacy.html")) << page;
    } else {
        EXPECT_EQ(page, tv::web::Link("DataPrivacy"));
    }
}

}  // namespace
