// The contact sheet of the level previews: one picture with a tile per level, the previews scaled
// down side by side in rows, each with its caption ("3. Gamma") underneath.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace Engine {
class Font;
}

namespace Vorn {

struct ContactSheetTile {
    std::filesystem::path image; ///< a PNG
    std::string caption;
};

struct ContactSheetLayout {
    int columns = 4;
    int tileWidth = 270; ///< tiles keep their pictures' aspect; this is their width in pixels
    int captionHeight = 44;
    int captionPixelSize = 26;
    int margin = 16;
};

/// Writes the sheet as a PNG. A tile whose picture cannot be read is drawn as a grey tile and
/// named in the log; false (logged) when there is no tile or the sheet cannot be written.
bool WriteContactSheet(const std::vector<ContactSheetTile>& tiles, const std::filesystem::path& out,
                       Engine::Font& font, const ContactSheetLayout& layout = {});

} // namespace Vorn
