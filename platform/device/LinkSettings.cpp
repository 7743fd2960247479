// Link settings and the URL helpers the device bridge checks links with.
#include "platform/device/LinkSettings.h"

#include "engine/core/Log.h"

#include <cctype>
#include <fstream>

namespace Platform {

using Engine::Log;
using Engine::Str;
using Json = nlohmann::json;

std::string UrlScheme(const std::string& url) {
    const auto colon = url.find(':');
    if (colon == std::string::npos || colon == 0) return "";
    std::string scheme;
    for (size_t i = 0; i < colon; ++i) {
        const auto c = static_cast<unsigned char>(url[i]);
        const bool ok = std::isalpha(c) || (i > 0 && (std::isdigit(c) || c == '+' || c == '-' || c == '.'));
        if (!ok) return "";
        scheme += static_cast<char>(std::tolower(c));
    }
    return scheme;
}

std::string PercentEncode(const std::string& text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            out += ch;
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

std::string LinkSettings::StorePage() const {
    std::string base = storeAddress;
    while (!base.empty() && base.back() == '/')
        base.pop_back();
    return base + "/store/apps/details?id=" + PercentEncode(applicationId);
}

std::string LinkSettings::SocialAppScheme() const {
    return UrlScheme(socialAppLink);
}

LinkSettings LinkSettings::FromJson(const Json& json, const std::string& source, const LinkSettings& base) {
    LinkSettings s = base;
    if (!json.is_object()) {
        Log::Warning(Str(source, ": link settings must be a JSON object; ignored"));
        return s;
    }
    const std::pair<const char*, std::string LinkSettings::*> fields[] = {
        {"socialAppLink", &LinkSettings::socialAppLink},
        {"socialWebAddress", &LinkSettings::socialWebAddress},
        {"storeAddress", &LinkSettings::storeAddress},
        {"applicationId", &LinkSettings::applicationId},
    };
    for (const auto& [key, member] : fields) {
        const auto it = json.find(key);
        if (it == json.end()) continue;
        if (it->is_string())
            s.*member = it->get<std::string>();
        else
            Log::Warning(Str(source, ": \"", key, "\" must be a string; ignored"));
    }
    return s;
}

LinkSettings LinkSettings::Load(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        Log::Warning(Str("No link settings at ", file.string(), "; no link will open"));
        return {};
    }
    const Json json = Json::parse(in, nullptr, false);
    if (json.is_discarded()) {
        Log::Warning(Str(file.string(), " is not valid JSON; no link will open"));
        return {};
    }
    return FromJson(json, file.string(), {});
}

} // namespace Platform
