// The save file: one line of text, the Security encryption of the UserData JSON document,
//   {"nCoins":0,"level":1,"difficulty":0.0,"tutorial":true,"characterSkin":"","characterSkins":[],
//    "highscores":[],"round":0,"bonusPlayed":false,"userName":"","levelPower":1,"levelRange":1,
//    "levelCapacity":1}
// written without whitespace, keys in field order. A reader ignores keys it does not know; a
// missing key, or a value of the wrong type or out of range, leaves that field at its fresh value.
// Files are replaced atomically, so a crash mid-write leaves the previous file whole.
#pragma once

#include "game/persistence/UserData.h"
#include "game/ui/ShopData.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace Vorn {

/// Suffix of the copy a damaged save file is kept as ("save.dat.bad"); older copies move on to
/// "save.dat.bad.1" up to "save.dat.bad.4", and the oldest of five is dropped.
inline constexpr const char* BAD_SAVE_SUFFIX = ".bad";
inline constexpr int MAX_BAD_SAVES = 5;

/// Level numbers and upgrade levels a save may hold; values outside are clamped on load.
inline constexpr int MIN_SAVED_LEVEL = 1;
inline constexpr int MAX_SAVED_LEVEL = 1000000;

/// The record as the save document.
std::string WriteSaveDocument(const UserData& data);

/// Parses a save document. Null, with `error` set, when the text is not a JSON object; otherwise
/// the record, with one line in `fieldProblems` for each field that kept its fresh value because
/// its value was unusable.
std::optional<UserData> ReadSaveDocument(const std::string& text, std::string& error,
                                         std::vector<std::string>& fieldProblems);

/// The repairs made after loading: the level and the upgrade levels are clamped to
/// MIN_SAVED_LEVEL..MAX_SAVED_LEVEL (a negative level becomes 1, the level Restart clamps to), each
/// with a line in `problems` naming the key; a record owning no skin gets the catalogue's first
/// one; an empty equipped skin becomes the first owned one.
void RepairUserData(UserData& data, const std::vector<CharacterSkin>& catalogue,
                    std::vector<std::string>* problems = nullptr);

struct SaveFileRead {
    enum class Status {
        Loaded,
        Missing,    ///< no file
        Unreadable, ///< the file exists but cannot be read (a folder, a FIFO, a device, no permission)
        Damaged,    ///< read, but it does not decrypt to a save document, or over the size limit
    };
    Status status = Status::Missing;
    std::optional<UserData> data; ///< set when Loaded
    std::string reason;           ///< what went wrong, never containing the pass phrase
    std::vector<std::string> fieldProblems;
};

/// Reads, decrypts and parses a save file. Only a regular file of at most
/// Platform::MAX_DATA_FILE_BYTES is read, without blocking.
SaveFileRead ReadSaveFile(const std::filesystem::path& file, const std::string& passPhrase);

/// Moves a damaged save file aside as "<file>.bad", shifting the copies kept before it one number
/// on and dropping the oldest. Returns the name it is kept as; empty, with `error` set, when it
/// could not be moved (it is then left where it was).
std::filesystem::path KeepDamagedSave(const std::filesystem::path& file, std::string& error);

/// Encrypts the record's document and replaces the file atomically; false with `error` set on
/// failure (the previous file is then untouched).
bool WriteSaveFile(const std::filesystem::path& file, const UserData& data, const std::string& passPhrase,
                   std::string& error);

} // namespace Vorn
