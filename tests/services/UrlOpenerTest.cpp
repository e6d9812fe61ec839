/*
 * Checks which addresses UrlOpener passes on to the system and which it refuses. A recording
 * launcher stands in for the real one, so no browser starts and the tests can compare exactly what
 * would have been opened.
 */
#include "services/UrlOpener.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/log/LogCapture.h"

namespace {

// The launcher writes into this object, so the destructor removes it before the list goes away.
struct UrlOpenerTest : testing::Test {
    UrlOpenerTest() {
        UrlOpener::SetLauncher([this](const std::string& url) {
            opened.push_back(url);
            return true;
        });
    }
    ~UrlOpenerTest() override { UrlOpener::SetLauncher({}); }
    std::vector<std::string> opened;
};

TEST_F(UrlOpenerTest, HttpAndHttpsAddressesAreHandedToTheOpenerAsTheyAre) {
    for (const std::string url :
         {"https://example.com/verdant?ref=game#top", "http://example.com", "HTTPS://EXAMPLE.COM"})
        EXPECT_TRUE(UrlOpener::Open(url)) << url;
    EXPECT_EQ(opened, (std::vector<std::string>{"https://example.com/verdant?ref=game#top", "http://example.com",
                                                "HTTPS://EXAMPLE.COM"}));
}

TEST_F(UrlOpenerTest, AnythingElseIsRefusedAndLoggedWithoutReachingTheOpener) {
    // Covers an empty address, other schemes, a missing scheme or host, shell characters and a
    // line break.
    const char* refused[] = {
        "",
        "file:///etc/passwd",
        "javascript:alert(1)",
        "https://example.com/;rm -rf ~",
        "https://example.com/$(reboot)",
        "https://example.com/a|b",
        "https://example.com/`id`",
        "https://example.com/a&b=c'",
        "https://example.com/\nsecond",
        "https://",
        "http:///path",
        "ftp://example.com",
        "example.com",
        "//example.com",
    };
    for (const char* url : refused) {
        // A fresh capture for each address keeps one refusal's log line from counting for the
        // next.
        engine::LogCapture log;
        EXPECT_FALSE(UrlOpener::Open(url)) << url;
        EXPECT_FALSE(UrlOpener::Refusal(url).empty()) << url;
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Refused to open the address")) << url;
    }
    EXPECT_TRUE(opened.empty());
}

}  // namespace
