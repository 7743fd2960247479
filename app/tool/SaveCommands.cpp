// vorn-tool save-decrypt / save-encrypt: open a save file to read its JSON document, and write a
// save file from a JSON document, with the game's pass phrase unless --pass gives another.
#include "app/tool/ToolCommand.h"
#include "platform/storage/AtomicFile.h"

#include "engine/core/JsonDepth.h"
#include "engine/core/Log.h"
#include "game/persistence/Security.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <unistd.h>

namespace VornTool {

namespace {

// Converts between an encrypted save file and its JSON text. Both commands take their words
// through ParseArgs and their input through ReadWholeFile, then stop at the first failure with one
// error object. Decrypting prints the stored text as it is, while encrypting parses and serialises
// the document again, so its spacing is not kept. The output file is written last, after every
// check has passed.
constexpr int USAGE_ERROR = 2;

struct SaveArgs {
    std::vector<std::string> files;
    // The game's phrase is the default; ParseArgs replaces it when --pass is given, and the last
    // --pass wins.
    std::string passPhrase = Vorn::SaveSettings::Passphase();
};

// FILE... [--pass P | --pass=P]; nullopt (after printing the usage) when the words do not fit.
std::optional<SaveArgs> ParseArgs(const std::vector<std::string>& args, std::size_t fileCount,
                                  const char* usage) {
    SaveArgs parsed;
    bool ok = true;
    for (std::size_t i = 0; i < args.size() && ok; ++i) {
        // Both --pass forms must be tested before the general "--" case, which refuses unknown
        // options. The word after --pass is taken whatever it looks like, so a phrase may itself
        // begin with dashes.
        if (args[i] == "--pass") {
            ok = i + 1 < args.size();
            if (ok) parsed.passPhrase = args[++i];
        } else if (args[i].rfind("--pass=", 0) == 0) {
            // Skips the seven characters of "--pass=": "--pass=abc" gives "abc".
            parsed.passPhrase = args[i].substr(7);
        } else if (args[i].rfind("--", 0) == 0) {
            ok = false;
        } else {
            parsed.files.push_back(args[i]);
        }
    }
    // The commands index files without a check of their own, so the exact count has to be settled
    // here.
    if (!ok || parsed.files.size() != fileCount) {
        std::cerr << "usage: vorn-tool " << usage << "\n";
        return std::nullopt;
    }
    return parsed;
}

constexpr int MAX_DOCUMENT_DEPTH = 64;

constexpr const char* DECRYPT_USAGE = "save-decrypt FILE [--pass P]";
constexpr const char* ENCRYPT_USAGE = "save-encrypt JSONFILE OUTFILE [--pass P]";

int SaveDecrypt(const std::vector<std::string>& args) {
    const auto parsed = ParseArgs(args, 1, DECRYPT_USAGE);
    if (!parsed) return USAGE_ERROR;
    const std::string& path = parsed->files[0];

    std::string error;
    const auto text = ReadWholeFile(path, error);
    if (!text) return PrintError(error);
    const auto plain = Vorn::Security::Decrypt(*text, parsed->passPhrase);
    if (!plain) return PrintError("'" + path + "' is not a readable save file: " + plain.Error());
    // accept only checks the syntax and does not throw, so the text printed below keeps its own
    // key order and number format.
    if (!nlohmann::json::accept(plain.Value())) {
        return PrintError("'" + path + "' decrypts, but not to a JSON document");
    }
    std::cout << plain.Value() << "\n";
    return 0;
}

int SaveEncrypt(const std::vector<std::string>& args) {
    const auto parsed = ParseArgs(args, 2, ENCRYPT_USAGE);
    if (!parsed) return USAGE_ERROR;
    const std::string& jsonPath = parsed->files[0];
    const std::string& outPath = parsed->files[1];

    std::string error;
    const auto text = ReadWholeFile(jsonPath, error);
    if (!text) return PrintError(error);
    // Written back recursively: a document nested without end would overflow the stack.
    if (Engine::JsonNestingDepth(*text) > MAX_DOCUMENT_DEPTH)
        return PrintError(Engine::Str("'", jsonPath, "' is nested deeper than ", MAX_DOCUMENT_DEPTH,
                                      " levels; a save document is a flat object"));
    // ordered_json keeps the keys in the order the file has them, as the game writes them.
    nlohmann::ordered_json document;
    try {
        // parse throws on bad syntax; catching it here lets the message name the input file.
        document = nlohmann::ordered_json::parse(*text);
    } catch (const nlohmann::json::exception& e) {
        return PrintError("'" + jsonPath + "' is not JSON: " + e.what());
    }
    // Text such as [1, 2] or 5 is valid JSON and gets past the parser, so the type needs its own
    // test.
    if (!document.is_object())
        return PrintError("'" + jsonPath + "' holds no JSON object, which a save document is");

    const auto encrypted = Vorn::Security::Encrypt(document.dump(), parsed->passPhrase);
    if (!encrypted) return PrintError("cannot encrypt '" + jsonPath + "': " + encrypted.Error());
    if (!Platform::WriteFileAtomically(outPath, encrypted.Value(), error)) return PrintError(error);
    // The byte count is that of the encrypted content, not of the JSON text.
    std::cout << nlohmann::json{{"written", outPath}, {"bytes", encrypted.Value().size()}}.dump() << "\n";
    return 0;
}

// Constructing this object is what makes the command known to main; nothing else refers to it.
const ToolCommand
    SAVE_DECRYPT_COMMAND("save-decrypt",
                         "save-decrypt FILE [--pass P]              print a save file's JSON document",
                         SaveDecrypt);
const ToolCommand
    SAVE_ENCRYPT_COMMAND("save-encrypt",
                         "save-encrypt JSONFILE OUTFILE [--pass P]  write a save file from a JSON document",
                         SaveEncrypt);

} // namespace

} // namespace VornTool
