// Fuzz target for the save-file reader: Base64, then decryption, then the document read into the
// profile's record with its repairs.
//
// The first input byte picks the path. Even: the rest is the content of a save file, read the way
// the profile reads it. Odd: the rest is a document, which is encrypted, read back (it must come
// back unchanged) and parsed, so that the cipher and the JSON reader see arbitrary plain text too,
// which random cipher texts almost never decrypt to.
#include "game/persistence/SaveFile.h"
#include "game/persistence/Security.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The catalogue the repairs run against: two skins, as in a small shop.
const std::vector<Vorn::CharacterSkin> CATALOGUE = {Vorn::CharacterSkin{{"skin_01", "skin_01"}},
                                                    Vorn::CharacterSkin{{"skin_02", "skin_02"}}};

// Reads the document into a record the way the profile does (fields, then the repairs), and
// checks that the record survives being written and read again unchanged.
void ReadDocument(const std::string& text) {
    std::string error;
    std::vector<std::string> problems;
    auto data = Vorn::ReadSaveDocument(text, error, problems);
    if (!data) return;
    Vorn::RepairUserData(*data, CATALOGUE);
    // What the repairs promise.
    const auto inRange = [](int level) {
        return level >= Vorn::MIN_SAVED_LEVEL && level <= Vorn::MAX_SAVED_LEVEL;
    };
    if (data->characterSkins.empty() || !inRange(data->level) || !inRange(data->levelPower) ||
        !inRange(data->levelRange) || !inRange(data->levelCapacity))
        std::abort();
    const auto again = Vorn::ReadSaveDocument(Vorn::WriteSaveDocument(*data), error, problems);
    if (!again || !(*again == *data)) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string input(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::string passPhrase = Vorn::SaveSettings::Passphase();
    if ((data[0] & 1) == 0) {
        const auto plain = Vorn::Security::Decrypt(input, passPhrase);
        if (plain.Ok()) ReadDocument(plain.Value());
        return 0;
    }
    const auto text = Vorn::Security::Encrypt(input, passPhrase);
    if (!text.Ok()) return 0; // not UTF-8: refused before anything is written
    const auto back = Vorn::Security::Decrypt(text.Value(), passPhrase);
    if (!back.Ok() || back.Value() != input) std::abort();
    ReadDocument(back.Value());
    return 0;
}
