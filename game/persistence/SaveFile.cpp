// Save document and save file.
#include "game/persistence/SaveFile.h"

#include "engine/core/Log.h"
#include "game/persistence/Security.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/GuardedRead.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <nlohmann/json.hpp>

namespace Vorn {

namespace {

using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;

// The float as the shortest decimal that reads back as the same float (0.1f is written "0.1",
// not "0.10000000149011612"), or its exact value when a reader could round that differently.
double JsonFloat(float value) {
    char buffer[32];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    if (ec == std::errc()) {
        double shortest = 0;
        const auto parsed = std::from_chars(buffer, end, shortest);
        if (parsed.ec == std::errc() && static_cast<float>(shortest) == value) return shortest;
    }
    return static_cast<double>(value);
}

bool IsInt32(const Json& v) {
    if (v.is_number_unsigned()) return v.get<std::uint64_t>() <= static_cast<std::uint64_t>(INT32_MAX);
    return v.is_number_integer() && v.get<std::int64_t>() >= INT32_MIN && v.get<std::int64_t>() <= INT32_MAX;
}

bool IsFloat(const Json& v) {
    return v.is_number() && std::isfinite(v.get<double>()) && std::fabs(v.get<double>()) <= FLT_MAX;
}

// Picks the fields out of a parsed document; wrong values keep the field's fresh value.
class FieldReader {
public:
    FieldReader(const Json& document, std::vector<std::string>& problems)
        : document_(document), problems_(problems) {}

    void Int(const char* key, int& field) { Value(key, field, IsInt32, "a 32-bit integer"); }
    void Float(const char* key, float& field) {
        Value(key, field, IsFloat, "a number in the range of a float");
    }
    void Bool(const char* key, bool& field) { Value(key, field, &Json::is_boolean, "true or false"); }
    void String(const char* key, std::string& field) { Value(key, field, &Json::is_string, "a string"); }
    void Strings(const char* key, std::vector<std::string>& field) {
        List(key, field, &Json::is_string, "a list of strings");
    }
    void Ints(const char* key, std::vector<int>& field) {
        List(key, field, IsInt32, "a list of 32-bit integers");
    }

private:
    const Json* Find(const char* key) const {
        const auto it = document_.find(key);
        return it == document_.end() ? nullptr : &*it;
    }
    template <typename T, typename Test>
    void Value(const char* key, T& field, Test ok, const char* expected) {
        const Json* v = Find(key);
        if (!v) return;
        if (std::invoke(ok, *v))
            field = v->get<T>();
        else
            Problem(key, expected);
    }
    // None reads as an empty list; one unusable item leaves the whole list fresh.
    template <typename T, typename Test>
    void List(const char* key, std::vector<T>& field, Test itemOk, const char* expected) {
        const Json* v = Find(key);
        if (!v || v->is_null()) return;
        bool ok = v->is_array();
        for (std::size_t i = 0; ok && i < v->size(); ++i)
            ok = std::invoke(itemOk, (*v)[i]);
        if (!ok) return Problem(key, expected);
        field.clear();
        for (const auto& item : *v)
            field.push_back(item.get<T>());
    }
    void Problem(const char* key, const char* expected) {
        problems_.push_back(std::string("\"") + key + "\" is not " + expected + "; it keeps its fresh value");
    }

    const Json& document_;
    std::vector<std::string>& problems_;
};

} // namespace

std::string WriteSaveDocument(const UserData& data) {
    OrderedJson document = OrderedJson::object();
    document["nCoins"] = data.nCoins;
    document["level"] = data.level;
    document["difficulty"] = JsonFloat(data.difficulty);
    document["tutorial"] = data.tutorial;
    document["characterSkin"] = data.characterSkin;
    document["characterSkins"] = data.characterSkins;
    document["highscores"] = data.highscores;
    document["round"] = data.round;
    document["bonusPlayed"] = data.bonusPlayed;
    document["userName"] = data.userName;
    document["levelPower"] = data.levelPower;
    document["levelRange"] = data.levelRange;
    document["levelCapacity"] = data.levelCapacity;
    // A name that is not UTF-8 (set by code, never read from a file) is written with U+FFFD
    // rather than failing the whole save.
    return document.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::optional<UserData> ReadSaveDocument(const std::string& text, std::string& error,
                                         std::vector<std::string>& fieldProblems) {
    const Json document = Json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (document.is_discarded()) {
        error = "the document is not JSON";
        return std::nullopt;
    }
    if (!document.is_object()) {
        error = "the document is not a JSON object";
        return std::nullopt;
    }
    UserData data;
    FieldReader read(document, fieldProblems);
    read.Int("nCoins", data.nCoins);
    read.Int("level", data.level);
    read.Float("difficulty", data.difficulty);
    read.Bool("tutorial", data.tutorial);
    read.String("characterSkin", data.characterSkin);
    read.Strings("characterSkins", data.characterSkins);
    read.Ints("highscores", data.highscores);
    read.Int("round", data.round);
    read.Bool("bonusPlayed", data.bonusPlayed);
    read.String("userName", data.userName);
    read.Int("levelPower", data.levelPower);
    read.Int("levelRange", data.levelRange);
    read.Int("levelCapacity", data.levelCapacity);
    return data;
}

void RepairUserData(UserData& data, const std::vector<CharacterSkin>& catalogue,
                    std::vector<std::string>* problems) {
    // Past these a level number or an upgrade formula would wrap; below 1 there is no level.
    const auto clampLevel = [problems](const char* key, int& value) {
        const int clamped = std::clamp(value, MIN_SAVED_LEVEL, MAX_SAVED_LEVEL);
        if (clamped == value) return;
        if (problems)
            problems->push_back(Engine::Str("\"", key, "\" is ", value, ", outside ", MIN_SAVED_LEVEL, " to ",
                                            MAX_SAVED_LEVEL, "; it is set to ", clamped));
        value = clamped;
    };
    clampLevel("level", data.level);
    clampLevel("levelPower", data.levelPower);
    clampLevel("levelRange", data.levelRange);
    clampLevel("levelCapacity", data.levelCapacity);
    if (data.characterSkins.empty() && !catalogue.empty())
        data.characterSkins.push_back(catalogue.front().id);
    // An unknown equipped id is kept: with a non-empty catalogue every id counts as present.
    const bool known =
        !data.characterSkin.empty() && FindCharacterSkin(catalogue, data.characterSkin) != nullptr;
    if (!known && !data.characterSkins.empty()) data.characterSkin = data.characterSkins.front();
}

SaveFileRead ReadSaveFile(const std::filesystem::path& file, const std::string& passPhrase) {
    SaveFileRead result;
    const Platform::GuardedRead read = Platform::ReadRegularFile(file);
    switch (read.status) {
    case Platform::GuardedRead::Status::Missing:
        result.status = SaveFileRead::Status::Missing;
        return result;
    case Platform::GuardedRead::Status::Unreadable:
        result.status = SaveFileRead::Status::Unreadable;
        result.reason = read.reason;
        return result;
    case Platform::GuardedRead::Status::TooLarge:
        result.status = SaveFileRead::Status::Damaged;
        result.reason = read.reason;
        return result;
    case Platform::GuardedRead::Status::Read:
        break;
    }
    const auto plain = Security::Decrypt(read.text, passPhrase);
    if (!plain) {
        result.status = SaveFileRead::Status::Damaged;
        result.reason = plain.Error();
        return result;
    }
    result.data = ReadSaveDocument(plain.Value(), result.reason, result.fieldProblems);
    result.status = result.data ? SaveFileRead::Status::Loaded : SaveFileRead::Status::Damaged;
    return result;
}

std::filesystem::path KeepDamagedSave(const std::filesystem::path& file, std::string& error) {
    const auto copy = [&file](int n) {
        std::filesystem::path p = file;
        p += BAD_SAVE_SUFFIX;
        if (n > 0) p += "." + std::to_string(n);
        return p;
    };
    std::error_code ec;
    std::filesystem::remove(copy(MAX_BAD_SAVES - 1), ec);
    for (int n = MAX_BAD_SAVES - 2; n >= 0; --n) {
        if (!std::filesystem::exists(std::filesystem::symlink_status(copy(n), ec))) continue;
        std::filesystem::rename(copy(n), copy(n + 1), ec);
    }
    std::filesystem::rename(file, copy(0), ec);
    if (ec) {
        error = ec.message();
        return {};
    }
    return copy(0);
}

bool WriteSaveFile(const std::filesystem::path& file, const UserData& data, const std::string& passPhrase,
                   std::string& error) {
    const auto encrypted = Security::Encrypt(WriteSaveDocument(data), passPhrase);
    if (!encrypted) {
        error = "cannot encrypt the record: " + encrypted.Error();
        return false;
    }
    return Platform::WriteFileAtomically(file, encrypted.Value(), error);
}

} // namespace Vorn
