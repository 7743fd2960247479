// FreeType glyph rasterisation and atlas packing.
#include "engine/ui/Font.h"

#include "engine/assets/AssetStore.h"
#include "engine/core/Log.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <unordered_map>

namespace Engine {

struct Font::Impl {
    std::string name;
    std::vector<unsigned char> bytes; // FreeType reads the face from here for the font's life
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    int currentSize = 0;
    std::unordered_map<uint64_t, Glyph> glyphs;
    std::unordered_map<int, SizeMetrics> metrics;
    std::unordered_map<uint64_t, int> advances;
    std::vector<std::shared_ptr<Texture>> pages;
    int shelfX = 0, shelfY = 0, shelfHeight = 0; // packing cursor on the last page (y from the bottom)

    ~Impl() {
        if (face) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
    }

    bool SetSize(int px) {
        if (px == currentSize) return true;
        if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(px)) != 0) return false;
        currentSize = px;
        return true;
    }

    void NewPage() {
        TextureDesc d;
        d.width = d.height = PAGE_SIZE;
        d.filter = TextureFilter::Bilinear;
        d.wrap = TextureWrap::Clamp;
        d.srgb = false;
        // Coverage only: the texels are white everywhere, so that filtering at glyph edges never
        // pulls in a dark colour, at a quarter of the memory of RGBA.
        d.format = TextureFormat::Alpha8;
        pages.push_back(Texture::Create(d));
        shelfX = shelfY = shelfHeight = 0;
    }

    /// Finds room for w x h texels (plus a one-texel gap); returns false only if it can never fit.
    bool Allocate(int w, int h, int& x, int& y) {
        constexpr int PAD = 1;
        if (w + 2 * PAD > PAGE_SIZE || h + 2 * PAD > PAGE_SIZE) return false;
        if (pages.empty()) NewPage();
        if (shelfX + w + 2 * PAD > PAGE_SIZE) {
            shelfY += shelfHeight;
            shelfX = 0;
            shelfHeight = 0;
        }
        if (shelfY + h + 2 * PAD > PAGE_SIZE) NewPage();
        x = shelfX + PAD;
        y = shelfY + PAD;
        shelfX += w + 2 * PAD;
        shelfHeight = std::max(shelfHeight, h + 2 * PAD);
        return true;
    }
};

Font::Font(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Font::~Font() = default;

const std::string& Font::Name() const {
    return impl_->name;
}
const std::vector<std::shared_ptr<Texture>>& Font::Pages() const {
    return impl_->pages;
}
int Font::ClampPixelSize(int pixelSize) {
    return std::clamp(pixelSize, 1, MAX_PIXEL_SIZE);
}

std::shared_ptr<Font> Font::FromBytes(std::vector<unsigned char> bytes, const std::string& name) {
    auto impl = std::make_unique<Impl>();
    impl->name = name;
    impl->bytes = std::move(bytes);
    if (FT_Init_FreeType(&impl->library) != 0) {
        Log::Error(Str("Font '", name, "': FreeType could not start"));
        return nullptr;
    }
    if (impl->bytes.empty() ||
        FT_New_Memory_Face(impl->library, impl->bytes.data(), static_cast<FT_Long>(impl->bytes.size()), 0,
                           &impl->face) != 0) {
        Log::Error(Str("Font '", name, "': not a font file FreeType can read"));
        return nullptr;
    }
    if (!FT_IS_SCALABLE(impl->face)) {
        Log::Error(Str("Font '", name, "': only scalable fonts are supported"));
        return nullptr;
    }
    return std::shared_ptr<Font>(new Font(std::move(impl)));
}

std::shared_ptr<Font> Font::Default(bool bold) {
    static std::atomic<bool> warned{false};
    AssetStore* store = AssetStore::Current();
    if (!store) {
        if (!warned.exchange(true))
            Log::Error("Text: no asset store is running, so the default font cannot load");
        return nullptr;
    }
    return store->Load<Font>(bold ? "Fonts/DejaVuSans-Bold" : "Fonts/DejaVuSans");
}

Font::SizeMetrics Font::Metrics(int pixelSize) {
    int px = ClampPixelSize(pixelSize);
    if (auto it = impl_->metrics.find(px); it != impl_->metrics.end()) return it->second;
    SizeMetrics m;
    if (impl_->SetSize(px)) {
        const FT_Size_Metrics& sm = impl_->face->size->metrics;
        m.ascender = static_cast<int>((sm.ascender + 63) >> 6);
        m.descender = static_cast<int>(sm.descender >> 6);
        m.lineHeight = static_cast<int>((sm.height + 32) >> 6);
    }
    impl_->metrics[px] = m;
    return m;
}

int Font::Advance(uint32_t codepoint, int pixelSize) {
    const int px = ClampPixelSize(pixelSize);
    const uint64_t key = (static_cast<uint64_t>(px) << 32) | codepoint;
    if (auto it = impl_->glyphs.find(key); it != impl_->glyphs.end()) return it->second.advance;
    if (auto it = impl_->advances.find(key); it != impl_->advances.end()) return it->second;
    int advance = 0;
    // Hinted like the rendered glyph, so measured and drawn widths agree.
    if (impl_->SetSize(px) &&
        FT_Load_Char(impl_->face, codepoint, FT_LOAD_DEFAULT | FT_LOAD_TARGET_NORMAL) == 0)
        advance = static_cast<int>((impl_->face->glyph->advance.x + 32) >> 6);
    impl_->advances[key] = advance;
    return advance;
}

int Font::Kerning(uint32_t left, uint32_t right, int pixelSize) {
    if (!FT_HAS_KERNING(impl_->face) || !impl_->SetSize(ClampPixelSize(pixelSize))) return 0;
    FT_Vector k{};
    FT_UInt a = FT_Get_Char_Index(impl_->face, left), b = FT_Get_Char_Index(impl_->face, right);
    if (FT_Get_Kerning(impl_->face, a, b, FT_KERNING_DEFAULT, &k) != 0) return 0;
    return static_cast<int>((k.x + 32) >> 6);
}

const Font::Glyph& Font::GetGlyph(uint32_t codepoint, int pixelSize) {
    const int px = ClampPixelSize(pixelSize);
    const uint64_t key = (static_cast<uint64_t>(px) << 32) | codepoint;
    if (auto it = impl_->glyphs.find(key); it != impl_->glyphs.end()) return it->second;
    Glyph& g = impl_->glyphs[key];
    if (!impl_->SetSize(px) ||
        FT_Load_Char(impl_->face, codepoint, FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL) != 0)
        return g;
    FT_GlyphSlot slot = impl_->face->glyph;
    const FT_Bitmap& bm = slot->bitmap;
    g.advance = static_cast<int>((slot->advance.x + 32) >> 6);
    g.bearingX = slot->bitmap_left;
    g.bearingY = slot->bitmap_top;
    g.width = static_cast<int>(bm.width);
    g.height = static_cast<int>(bm.rows);
    if (g.width == 0 || g.height == 0 || bm.pixel_mode != FT_PIXEL_MODE_GRAY) {
        g.width = g.height = 0;
        return g;
    }
    int x = 0, y = 0;
    if (!impl_->Allocate(g.width, g.height, x, y)) {
        g.width = g.height = 0;
        return g;
    }
    // Texture rows run bottom to top, bitmap rows top to bottom.
    std::vector<uint8_t> coverage(static_cast<size_t>(g.width) * g.height);
    const int pitch = bm.pitch;
    for (int row = 0; row < g.height; ++row) {
        const unsigned char* src = pitch >= 0
                                       ? bm.buffer + static_cast<ptrdiff_t>(row) * pitch
                                       : bm.buffer + static_cast<ptrdiff_t>(g.height - 1 - row) * -pitch;
        std::memcpy(&coverage[static_cast<size_t>(g.height - 1 - row) * g.width], src,
                    static_cast<size_t>(g.width));
    }
    g.page = impl_->pages.back();
    g.page->SetRegion(x, y, g.width, g.height, coverage.data());
    const float p = static_cast<float>(PAGE_SIZE);
    g.uv = {static_cast<float>(x) / p, static_cast<float>(y) / p, static_cast<float>(g.width) / p,
            static_cast<float>(g.height) / p};
    return g;
}

void RegisterFontLoader(AssetStore& store) {
    store.RegisterLoader<Font>(
        {".ttf", ".otf"}, [](AssetStore&, const std::string& path, const std::filesystem::path& file) {
            auto text = AssetStore::ReadFile(file);
            if (!text) {
                Log::Error(Str("Font '", path, "': cannot read the file"));
                return std::shared_ptr<Font>();
            }
            return Font::FromBytes(std::vector<unsigned char>(text->begin(), text->end()), path);
        });
}

std::vector<uint32_t> DecodeUtf8(const std::string& text) {
    std::vector<uint32_t> out;
    out.reserve(text.size());
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = text.size();
    for (size_t i = 0; i < n;) {
        unsigned char c = s[i];
        int len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        if (len == 0 || i + static_cast<size_t>(len) > n) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        uint32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
        bool ok = true;
        for (int k = 1; k < len; ++k) {
            if ((s[i + k] & 0xC0) != 0x80) ok = false;
            cp = (cp << 6) | (s[i + k] & 0x3F);
        }
        if (!ok) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<size_t>(len);
    }
    return out;
}

} // namespace Engine
