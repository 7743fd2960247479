// Desktop device stand-in: vibrations are log lines; links are checked, then opened or recorded.
#include "platform/device/LocalDeviceBridge.h"

#include "engine/assets/AssetStore.h"
#include "engine/core/Log.h"
#include "engine/core/MainLoop.h"

#include <algorithm>
#include <limits>
#include <nlohmann/json.hpp>

namespace Platform {

using Engine::Log;
using Engine::Str;
using Json = nlohmann::json;

namespace {

class LocalVibrationPlugin : public VibrationPlugin {
public:
    explicit LocalVibrationPlugin(std::shared_ptr<LocalDeviceBridge::Record> record)
        : record_(std::move(record)) {}
    void Vibrate(int milliseconds, int amplitude) override {
        Log::Info(Str("Vibration: ", milliseconds, " ms at amplitude ", amplitude,
                      " (no vibrator on this device)"));
        record_->Add({milliseconds, amplitude, false});
    }

private:
    std::shared_ptr<LocalDeviceBridge::Record> record_;
};

} // namespace

void LocalDeviceBridge::Record::Add(const Vibration& v) {
    std::lock_guard lock(mutex);
    vibrations.push_back(v);
}

LocalDeviceBridge::Options LocalDeviceBridge::OptionsFromSettings(const Json& device) {
    Options options;
    const auto level = device.is_object() ? device.find("apiLevel") : device.end();
    if (!device.is_object() || level == device.end()) return options;
    if (level->is_number_integer() && level->get<std::int64_t>() >= 1 &&
        level->get<std::int64_t>() <= std::numeric_limits<int>::max()) {
        options.apiLevel = level->get<int>();
    } else {
        Log::Warning(
            Str("services.json: device apiLevel must be a positive integer; using ", options.apiLevel));
    }
    return options;
}

LocalDeviceBridge::LocalDeviceBridge(Options options)
    : options_(std::move(options)), record_(std::make_shared<Record>()) {
    if (!options_.linksFile.empty()) opener_ = std::make_unique<LinkRecorder>(options_.linksFile);
}

const LinkSettings& LocalDeviceBridge::Links() {
    if (!options_.links) {
        std::filesystem::path file = options_.linkSettingsFile;
        if (file.empty())
            if (auto* loop = Engine::MainLoop::Current())
                if (auto* assets = loop->GetSystem<Engine::AssetStore>())
                    file = assets->Root() / "Settings/Links.json";
        if (file.empty()) {
            Log::Warning("Links: no assets to read Settings/Links.json from; no link will open");
            options_.links = LinkSettings{};
        } else {
            options_.links = LinkSettings::Load(file);
        }
    }
    return *options_.links;
}

std::vector<std::string> LocalDeviceBridge::AllowedSchemes() {
    std::vector<std::string> schemes{"https"};
    const std::string app = Links().SocialAppScheme();
    // http would let a page be read and changed on the way; it is never an app's own scheme.
    if (!app.empty() && app != "https" && app != "http") schemes.push_back(app);
    return schemes;
}

std::string LocalDeviceBridge::RefusalReason(const std::string& url) {
    if (url.empty()) return "the address is empty";
    if (url.size() > MAX_URL_LENGTH) return Str("the address is longer than ", MAX_URL_LENGTH, " bytes");
    for (const char ch : url) {
        const auto c = static_cast<unsigned char>(ch);
        if (c <= 0x20 || c == 0x7F) return "the address holds a space or a control character";
    }
    const std::string scheme = UrlScheme(url);
    if (scheme.empty()) return "the address names no scheme";
    const auto allowed = AllowedSchemes();
    if (std::find(allowed.begin(), allowed.end(), scheme) == allowed.end())
        return Str("the scheme '", scheme, "' is not one this game opens");
    const std::string rest = url.substr(scheme.size() + 1);
    if (scheme == "https" && (rest.size() < 3 || rest.compare(0, 2, "//") != 0 || rest[2] == '/'))
        return "an https address needs a host (https://host/...)";
    if (rest.empty()) return "the address is only a scheme";
    return "";
}

bool LocalDeviceBridge::OpenURL(const std::string& url) {
    const std::string reason = RefusalReason(url);
    if (!reason.empty()) {
        // The address is shown in quotes up to a bounded length so a broken one stays one line.
        std::string shown;
        for (const char ch : url.substr(0, 200))
            shown += static_cast<unsigned char>(ch) < 0x20 ? '?' : ch;
        Log::Warning(Str("Links: refused to open \"", shown, "\": ", reason));
        return false;
    }
    if (!opener_) {
        Log::Warning(Str("Links: nowhere to open ", url, " on this device"));
        return false;
    }
    if (!opener_->Open(url)) return false;
    opened_.push_back(url);
    Log::Info(Str("Links: opened ", url));
    return true;
}

std::unique_ptr<VibrationPlugin> LocalDeviceBridge::CreateVibrationPlugin() {
    return std::make_unique<LocalVibrationPlugin>(record_);
}

void LocalDeviceBridge::VibrateDefault() {
    Log::Info("Vibration: the device's default (no vibrator on this device)");
    record_->Add({0, 0, true});
}

std::vector<LocalDeviceBridge::Vibration> LocalDeviceBridge::Vibrations() const {
    std::lock_guard lock(record_->mutex);
    return record_->vibrations;
}

} // namespace Platform
