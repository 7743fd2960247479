// The links the game opens: the maker's social page, as an app link and as a web address, and
// the store's details page of this application. They are settings of the deployment, kept in
// Settings/Links.json under the assets:
//   {"socialAppLink": "fb://page/...", "socialWebAddress": "https://www.facebook.com/...",
//    "storeAddress": "https://play.google.com", "applicationId": "com.pelvarix.vorn"}
// The social app link also names the one scheme besides https that the device bridge opens.
#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

namespace Platform {

struct LinkSettings {
    std::string socialAppLink;
    std::string socialWebAddress;
    std::string storeAddress;
    std::string applicationId;

    /// The store's details page of this application: storeAddress (without a trailing "/"), then
    /// "/store/apps/details?id=" and the application id, percent-encoded.
    std::string StorePage() const;
    /// The scheme of the social app link in lower case ("fb"); empty when it names none.
    std::string SocialAppScheme() const;

    /// Reads a settings object over `base`; a value that is not a string is logged (naming
    /// `source`) and skipped.
    static LinkSettings FromJson(const nlohmann::json& json, const std::string& source,
                                 const LinkSettings& base);
    /// Reads a settings file; a missing or broken file gives empty settings (no link opens) with a
    /// warning.
    static LinkSettings Load(const std::filesystem::path& file);
};

/// The scheme of a URL (RFC 3986: a letter, then letters, digits, "+", "-" or "."; before the
/// first ":"), in lower case; empty when the URL starts with none.
std::string UrlScheme(const std::string& url);

/// `text` with every byte outside the unreserved set (letters, digits, "-", ".", "_", "~")
/// written as %XX.
std::string PercentEncode(const std::string& text);

} // namespace Platform
