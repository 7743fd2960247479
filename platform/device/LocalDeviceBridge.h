// The desktop stand-in for the device: there is no vibrator, so every vibration is logged and
// recorded; the Android API level is a setting, the "device" section of services.json in the
// data folder:
//   {"device": {"apiLevel": 25}}
// Links are checked here and only then handed to the link opener (see LinkOpener.h): https, and
// the scheme of the social app link in Settings/Links.json, nothing else. By default the opener
// records each link in links.jsonl in the data folder; the windowed game sets the system's.
#pragma once

#include "platform/device/DeviceBridge.h"
#include "platform/device/LinkOpener.h"
#include "platform/device/LinkSettings.h"

#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace Platform {

class LocalDeviceBridge : public DeviceBridge {
public:
    /// The API level of a device nobody configured: one with graded vibration.
    static constexpr int DEFAULT_API_LEVEL = 33;

    /// Longest address the bridge hands on.
    static constexpr size_t MAX_URL_LENGTH = 2048;

    struct Options {
        int apiLevel = DEFAULT_API_LEVEL;
        /// Where the default opener records links; empty: links are refused.
        std::filesystem::path linksFile;
        /// Given: no settings file is read.
        std::optional<LinkSettings> links;
        /// Empty: Settings/Links.json under the running loop's assets.
        std::filesystem::path linkSettingsFile;
    };
    /// The options of a "device" settings object (a missing value keeps its default; a bad one
    /// too, with a warning).
    static Options OptionsFromSettings(const nlohmann::json& device);

    /// One vibration the device was asked for.
    struct Vibration {
        int milliseconds = 0; ///< 0 for the default vibration
        int amplitude = 0;    ///< 0 for the default vibration
        bool platformDefault = false;
        bool operator==(const Vibration&) const = default;
    };

    LocalDeviceBridge() : LocalDeviceBridge(Options{}) {}
    explicit LocalDeviceBridge(Options options);

    int ApiLevel() const override { return options_.apiLevel; }
    std::unique_ptr<VibrationPlugin> CreateVibrationPlugin() override;
    void VibrateDefault() override;
    bool OpenURL(const std::string& url) override;
    const LinkSettings& Links() override;

    /// Replaces where checked links go (the system's opener on a desktop with a display).
    void SetLinkOpener(std::unique_ptr<LinkOpener> opener) { opener_ = std::move(opener); }
    /// The schemes OpenURL accepts: "https", then the social app's scheme when it names one.
    std::vector<std::string> AllowedSchemes();
    /// Why `url` may not be opened, or "" when it may.
    std::string RefusalReason(const std::string& url);
    /// Every link handed to the opener so far, in order.
    const std::vector<std::string>& OpenedLinks() const { return opened_; }

    /// Every vibration so far, in order, from the bridge and the plugins it made.
    std::vector<Vibration> Vibrations() const;

    /// Shared by the bridge and its plugins, which may outlive it.
    struct Record {
        std::mutex mutex;
        std::vector<Vibration> vibrations;
        void Add(const Vibration& v);
    };

private:
    Options options_;
    std::shared_ptr<Record> record_;
    std::unique_ptr<LinkOpener> opener_;
    std::vector<std::string> opened_;
};

} // namespace Platform
