#pragma once
// FontAtlas: glyphs of the UI's TrueType font rasterised on demand into one texture.
//
// The font is a system font with every Turkish letter (ç ğ ı İ ö ş ü and their capitals),
// found through fontconfig, or a "fonts/ui.ttf" in the assets folder when one is there (the
// browser build packs one). Glyphs are rasterised (SDL2_ttf over FreeType) at the pixel size a
// text is drawn at, rounded up to a step, and cached; the texture grows when full. Without any
// font the error is logged once and texts draw nothing.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/math/types.h"
#include "platform/render/texture.h"

namespace platform::ui {

struct Glyph {
    Vector2 uvMin{0.0f}, uvMax{0.0f};  ///< in the atlas texture, (0, 0) its top left
    Vector2 size{0.0f};                ///< pixels of the glyph's picture
    Vector2 offset{0.0f};              ///< from the pen on the baseline to the picture's lower left, pixels
    float advance = 0.0f;              ///< pixels the pen moves on
};

class FontAtlas {
public:
    // The UI's font; null when no font could be opened (logged once).
    static FontAtlas* Default();
    // A font file of its own (tests, tools); null with the reason in `error`.
    static std::unique_ptr<FontAtlas> Open(const std::string& path, std::string& error);
    // The file fontconfig offers for a sans-serif face with Turkish letters; empty with the
    // reason in `error` when there is none.
    static std::string FindSystemFont(std::string& error);

    // A glyph at a pixel size (bold or not); null for a code point the font lacks.
    const Glyph* Find(char32_t codePoint, int pixelSize, bool bold = false);
    float LineHeight(int pixelSize) const;  ///< pixels from one baseline to the next
    float Ascent(int pixelSize) const;      ///< pixels from the baseline to the top of a line
    // Width of a single line of UTF-8 text at a pixel size (pixels).
    float MeasureLine(std::string_view utf8, int pixelSize, bool bold = false);
    const std::shared_ptr<Texture>& texture() const;
    const std::string& fontPath() const;

    struct State;
    explicit FontAtlas(std::unique_ptr<State> state);
    ~FontAtlas();

private:
    std::unique_ptr<State> state_;
};

// Decodes UTF-8; a malformed sequence gives U+FFFD and moves on by one byte.
char32_t NextCodePoint(std::string_view utf8, std::size_t& index);

}  // namespace platform::ui
