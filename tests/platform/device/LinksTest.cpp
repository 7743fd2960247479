// Links through the desktop device bridge: only https and the social app's own scheme get through
// to the opener, everything else is refused with a warning; the store page is built from its two
// settings; the system opener gets the address as one argument, never through a shell.
#include "platform/device/LinkOpener.h"
#include "platform/device/LinkSettings.h"
#include "platform/device/LocalDeviceBridge.h"
#include "tests/support/TestLoop.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sys/stat.h>
#include <thread>

using Platform::LinkSettings;
using Platform::LocalDeviceBridge;

namespace {

LinkSettings Links(const std::string& appLink) {
    LinkSettings s;
    s.socialAppLink = appLink;
    s.socialWebAddress = "https://social.example/vorn";
    s.storeAddress = "https://store.example";
    s.applicationId = "com.pelvarix.vorn";
    return s;
}

std::vector<std::string> RecordedUrls(const std::filesystem::path& file) {
    std::vector<std::string> urls;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        const auto j = nlohmann::json::parse(line);
        EXPECT_TRUE(j.contains("time"));
        urls.push_back(j.value("url", ""));
    }
    return urls;
}

TEST(Links, OnlyHttpsAndTheSocialAppSchemeAreOpened) {
    struct Case {
        const char* appLink; // the social app link setting
        const char* url;
        bool opens;
    };
    const Case cases[] = {
        {"fb://page/1", "https://store.example/store/apps/details?id=x", true},
        {"fb://page/1", "HTTPS://social.example/", true},
        {"fb://page/1", "fb://page/1", true},
        {"fb://page/1", "FB://profile/2", true},
        {"", "fb://page/1", false}, // no app scheme configured
        {"fb://page/1", "http://social.example/", false},
        {"http://social.example", "http://social.example/", false}, // http never counts as an app scheme
        {"fb://page/1", "javascript:alert(1)", false},
        {"fb://page/1", "file:///etc/passwd", false},
        {"fb://page/1", "intent://scan/#Intent;scheme=zxing;end", false},
        {"fb://page/1", "--help", false},
        {"fb://page/1", "-https://x", false},
        {"fb://page/1", "https:/one-slash", false},
        {"fb://page/1", "https://", false},
        {"fb://page/1", "https:///no-host", false},
        {"fb://page/1", "https://a.example/x y", false},
        {"fb://page/1", "https://a.example/\n$(reboot)", false},
        {"fb://page/1", "fb:", false},
        {"fb://page/1", "", false},
        {"fb://page/1", "social.example/no-scheme", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.appLink) + " / " + c.url);
        VornTest::TempDir dir;
        LocalDeviceBridge::Options o;
        o.links = Links(c.appLink);
        o.linksFile = dir.Path() / "links.jsonl";
        LocalDeviceBridge bridge(o);
        Engine::LogCapture log;
        EXPECT_EQ(bridge.OpenURL(c.url), c.opens);
        EXPECT_EQ(log.CountContaining("Links: refused"), c.opens ? 0 : 1);
        EXPECT_EQ(log.CountAt(Engine::LogLevel::Warning), c.opens ? 0 : 1);
        const auto recorded = RecordedUrls(o.linksFile);
        EXPECT_EQ(recorded, c.opens ? std::vector<std::string>{c.url} : std::vector<std::string>{});
    }
    // Far too long an address is refused as well.
    LocalDeviceBridge::Options o;
    o.links = Links("fb://page/1");
    LocalDeviceBridge bridge(o);
    EXPECT_FALSE(bridge.OpenURL("https://a.example/" + std::string(LocalDeviceBridge::MAX_URL_LENGTH, 'a')));
}

TEST(Links, StorePageAndSettingsFile) {
    LinkSettings s = Links("fb://page/1");
    EXPECT_EQ(s.StorePage(), "https://store.example/store/apps/details?id=com.pelvarix.vorn");
    s.storeAddress = "https://store.example//";
    s.applicationId = "com.x&y=1 z";
    EXPECT_EQ(s.StorePage(), "https://store.example/store/apps/details?id=com.x%26y%3D1%20z");

    VornTest::TempDir dir;
    dir.Write("Links.json", R"({"socialAppLink": "Fb://page/9", "storeAddress": 5, "applicationId": "a.b"})");
    Engine::LogCapture log;
    const LinkSettings read = LinkSettings::Load(dir.Path() / "Links.json");
    EXPECT_EQ(read.SocialAppScheme(), "fb");
    EXPECT_EQ(read.storeAddress, "");
    EXPECT_EQ(read.applicationId, "a.b");
    EXPECT_EQ(log.CountContaining("\"storeAddress\" must be a string"), 1);
    // No file: nothing opens, with one warning.
    const LinkSettings none = LinkSettings::Load(dir.Path() / "missing.json");
    EXPECT_EQ(none.StorePage(), "/store/apps/details?id=");
    EXPECT_EQ(log.CountContaining("No link settings"), 1);

    // The shipped settings: a store page on https and an app scheme of the social app's own.
    const LinkSettings shipped =
        LinkSettings::Load(std::filesystem::path(VORN_ASSETS_DIR) / "Settings/Links.json");
    LocalDeviceBridge::Options o;
    o.links = shipped;
    LocalDeviceBridge bridge(o);
    EXPECT_EQ(bridge.RefusalReason(shipped.StorePage()), "");
    EXPECT_EQ(bridge.RefusalReason(shipped.socialWebAddress), "");
    EXPECT_EQ(bridge.RefusalReason(shipped.socialAppLink), "");
    EXPECT_EQ(bridge.AllowedSchemes().size(), 2u);
}

TEST(Links, TheSystemOpenerGetsTheAddressAsOneArgumentWithoutAShell) {
    VornTest::TempDir dir;
    const auto out = dir.Path() / "args.txt";
    const auto marker = dir.Path() / "pwned";
    // A stand-in opener that writes each argument it gets on a line of its own.
    const auto script = dir.Path() / "opener.sh";
    dir.Write("opener.sh",
              "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + out.string() + "'\n");
    ::chmod(script.c_str(), 0755);

    const std::string url = "https://a.example/?q=$(touch " + marker.string() + ")&b=`touch " +
                            marker.string() + "`;touch " + marker.string();
    Platform::SystemLinkOpener opener(script.string());
    ASSERT_TRUE(opener.Open(url));
    std::string line;
    for (int i = 0; i < 200 && line.empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::ifstream in(out);
        std::getline(in, line);
    }
    EXPECT_EQ(line, url);
    EXPECT_FALSE(std::filesystem::exists(marker));

    Engine::LogCapture log;
    Platform::SystemLinkOpener missing((dir.Path() / "no-such-opener").string());
    EXPECT_FALSE(missing.Open("https://a.example/"));
    EXPECT_EQ(log.CountContaining("could not start"), 1);
}

} // namespace
