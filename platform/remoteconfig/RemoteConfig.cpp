// Conversions of remote-configuration values.
#include "platform/remoteconfig/RemoteConfig.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace Platform {

namespace {

/// The whole string as a real number, or nothing.
bool ParseReal(const std::string& text, double& out) {
    if (text.empty() || std::isspace(static_cast<unsigned char>(text.front()))) return false;
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    return end == text.c_str() + text.size() && std::isfinite(out);
}

long long RoundToLong(double v) {
    if (!std::isfinite(v)) return 0;
    const double r = std::nearbyint(v); // the default rounding mode: halves to even
    if (r >= 9.2233720368547758e18 || r < -9.2233720368547758e18) return 0;
    return static_cast<long long>(r);
}

} // namespace

std::string ConfigValue::StringValue() const {
    if (value_.is_string()) return value_.get<std::string>();
    if (value_.is_boolean()) return value_.get<bool>() ? "true" : "false";
    if (value_.is_number()) return value_.dump();
    return {};
}

double ConfigValue::DoubleValue() const {
    if (value_.is_number()) return value_.get<double>();
    if (value_.is_boolean()) return value_.get<bool>() ? 1.0 : 0.0;
    double v = 0;
    if (value_.is_string() && ParseReal(value_.get<std::string>(), v)) return v;
    return 0;
}

bool ConfigValue::BooleanValue() const {
    if (value_.is_boolean()) return value_.get<bool>();
    if (value_.is_number()) return value_.get<double>() != 0;
    if (!value_.is_string()) return false;
    std::string s = value_.get<std::string>();
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s == "1" || s == "true" || s == "t" || s == "yes" || s == "y" || s == "on";
}

long long ConfigValue::LongValue() const {
    if (value_.is_number_integer()) {
        if (value_.is_number_unsigned() &&
            value_.get<unsigned long long>() >
                static_cast<unsigned long long>(std::numeric_limits<long long>::max()))
            return 0;
        return value_.get<long long>();
    }
    if (value_.is_number()) return RoundToLong(value_.get<double>());
    if (value_.is_boolean()) return value_.get<bool>() ? 1 : 0;
    if (value_.is_string()) {
        const std::string& s = value_.get_ref<const std::string&>();
        char* end = nullptr;
        errno = 0;
        const long long v = s.empty() ? 0 : std::strtoll(s.c_str(), &end, 10);
        if (!s.empty() && end == s.c_str() + s.size() && errno == 0 &&
            !std::isspace(static_cast<unsigned char>(s.front())))
            return v;
        double d = 0;
        if (ParseReal(s, d)) return RoundToLong(d);
    }
    return 0;
}

} // namespace Platform
