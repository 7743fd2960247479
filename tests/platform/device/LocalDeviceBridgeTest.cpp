// The desktop device: the API level comes from services.json, and vibrations, which this machine
// cannot give, are logged and recorded, also those of a library instance that outlives the bridge.
#include "platform/device/LocalDeviceBridge.h"
#include "platform/core/LocalServices.h"
#include "tests/support/TestLoop.h"

#include <gtest/gtest.h>

using Platform::LocalDeviceBridge;

namespace {

TEST(LocalDeviceBridge, ApiLevelIsASettingOfServicesJson) {
    struct Case {
        const char* content; // null: no file
        int apiLevel;
        bool warns;
    };
    const Case cases[] = {
        {nullptr, LocalDeviceBridge::DEFAULT_API_LEVEL, false},
        {R"({"analytics": {}})", LocalDeviceBridge::DEFAULT_API_LEVEL, false},
        {R"({"device": {}})", LocalDeviceBridge::DEFAULT_API_LEVEL, false},
        {R"({"device": {"apiLevel": 25}})", 25, false},
        {R"({"device": {"apiLevel": "25"}})", LocalDeviceBridge::DEFAULT_API_LEVEL, true},
        {R"({"device": {"apiLevel": 0}})", LocalDeviceBridge::DEFAULT_API_LEVEL, true},
        {R"({"device": 25})", LocalDeviceBridge::DEFAULT_API_LEVEL, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content ? c.content : "no file");
        VornTest::TempDir dir;
        if (c.content) dir.Write("services.json", c.content);
        Engine::LogCapture log;
        auto services = Platform::MakeLocalServices(dir.Path(), true);
        ASSERT_NE(services->device, nullptr);
        EXPECT_EQ(services->device->ApiLevel(), c.apiLevel);
        EXPECT_EQ(log.CountAt(Engine::LogLevel::Warning) > 0, c.warns);
    }
}

TEST(LocalDeviceBridge, VibrationsAreLoggedAndRecordedInOrder) {
    Engine::LogCapture log;
    auto bridge = std::make_unique<LocalDeviceBridge>();
    auto plugin = bridge->CreateVibrationPlugin();
    ASSERT_NE(plugin, nullptr);
    plugin->Vibrate(80, 255);
    bridge->VibrateDefault();
    const std::vector<LocalDeviceBridge::Vibration> expected = {{80, 255, false}, {0, 0, true}};
    EXPECT_EQ(bridge->Vibrations(), expected);
    EXPECT_TRUE(log.Contains("Vibration: 80 ms at amplitude 255"));
    EXPECT_TRUE(log.Contains("Vibration: the device's default"));
    bridge.reset();
    plugin->Vibrate(10, 40); // the library instance may outlive the bridge
    EXPECT_TRUE(log.Contains("Vibration: 10 ms at amplitude 40"));
}

} // namespace
