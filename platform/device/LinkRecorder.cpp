// The link opener that only writes down what it was asked to open (runs without a desktop).
#include "platform/core/LocalServices.h"
#include "platform/device/LinkOpener.h"

#include <nlohmann/json.hpp>

namespace Platform {

bool LinkRecorder::Open(const std::string& url) {
    return AppendLine(file_, nlohmann::json{{"time", NowIso()}, {"url", url}}.dump());
}

} // namespace Platform
