/*
 * Turns code points into textured glyph rectangles. Find checks a cache by asked size; on a miss
 * Rasterise draws the glyph with SDL_ttf at a stepped size, crops it to its ink and packs it on
 * shelves in one RGBA texture. Nearby sizes share a raster and differ by a scale. State holds the
 * open faces, the caches, the shelf position and the texture, which doubles in height when full
 * and then has the cached UVs rewritten in place. Open measures the face's proportions beforehand,
 * since choosing a point size and computing the ascent both divide by them.
 */
#include "platform/ui/font_atlas.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <system_error>
#include <unordered_map>

#include <SDL_ttf.h>
#ifndef __EMSCRIPTEN__
#include <fontconfig/fontconfig.h>
#endif

#include "platform/core/log.h"
#include "platform/core/resources.h"

namespace platform::ui {

namespace {

constexpr int kReferencePoints = 100;  ///< size the font's proportions are measured at
constexpr int kMinPixels = 6, kMaxPixels = 256;
constexpr int kInitialSize = 512, kMaxHeight = 4096;  ///< atlas pixels
// The gap keeps bilinear sampling at a glyph's edge from picking up its neighbour's ink.
constexpr int kPadding = 1;                           ///< pixels between glyphs

// Rasters are made at a few sizes only: the size asked for, rounded up to a step.
int SizeStep(int pixels) {
    // 23 becomes 24, 30 becomes 32 and 65 becomes 72. Rounding up means a raster is scaled down to
    // the asked size, not enlarged, and the upper limit of 256 is itself a multiple of 8, so no
    // step exceeds it.
    pixels = std::clamp(pixels, kMinPixels, kMaxPixels);
    const int step = pixels <= 24 ? 2 : pixels <= 64 ? 4 : 8;
    return (pixels + step - 1) / step * step;
}

// Bold takes bit 0, the size starts at bit 1 and the code point at bit 16. Sizes must be clamped
// first: 256 shifts to 512, well below the code point's bits.
std::uint64_t Key(char32_t code, int size, bool bold) {
    return (static_cast<std::uint64_t>(code) << 16) | (static_cast<std::uint64_t>(size) << 1) |
           (bold ? 1u : 0u);
}

bool TtfReady(std::string& error) {
    // Started once per process; a failed start is remembered and not tried again.
    static const bool ready = TTF_Init() == 0;
    if (!ready) error = std::string("SDL_ttf would not start: ") + TTF_GetError();
    return ready;
}

// A glyph's picture in the atlas, in the step size's pixels.
struct Raster {
    // Zero width and height mean nothing to draw, as for a space; the advance still moves the pen.
    int x = 0, y = 0, width = 0, height = 0;
    Vector2 offset{0.0f};
    float advance = 0.0f;
};

struct CachedGlyph {
    Glyph glyph;
    // Key into rasters, kept so that SetUv can work the UVs out again after the texture grows.
    std::uint64_t raster = 0;
    float scale = 1.0f;  ///< asked size over step size
};

}  // namespace

struct FontAtlas::State {
    std::string path;
    std::string boldPath;  ///< a bold face of the same family; empty: the regular one emboldened
    float lineSkipPerPoint = 1.0f, ascentPerPoint = 1.0f;  ///< the face's proportions
    std::map<int, TTF_Font*> fonts;                        ///< by step size and bold (key size*2+bold)
    std::unordered_map<std::uint64_t, Raster> rasters;
    std::unordered_map<std::uint64_t, CachedGlyph> glyphs;  ///< node-based: pointers stay valid
    // Lookups that failed, by asked size; only the presence of a key matters.
    std::unordered_map<std::uint64_t, bool> missing;
    std::shared_ptr<Texture> texture;
    int shelfX = 0, shelfY = 0, shelfHeight = 0;
    bool fullReported = false;

    ~State() {
        for (auto& [key, font] : fonts) TTF_CloseFont(font);
    }

    TTF_Font* FontAt(int step, bool bold) {
        // A reference to the map's slot, so the open below fills the cache. A failed open leaves
        // null there and the next call tries again.
        TTF_Font*& font = fonts[step * 2 + (bold ? 1 : 0)];
        if (font) return font;
        // Picks the point size whose line is about step pixels tall: at 1.2 pixels of line skip
        // per point, a step of 24 opens the face at 20 points.
        const int points =
            std::max(1, static_cast<int>(std::lround(static_cast<float>(step) / lineSkipPerPoint)));
        const bool ownFace = bold && !boldPath.empty();
        font = TTF_OpenFont((ownFace ? boldPath : path).c_str(), points);
        if (font) {
            TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
            if (bold && !ownFace) TTF_SetFontStyle(font, TTF_STYLE_BOLD);
        }
        return font;
    }

    void Grow() {
        const int w = texture->width(), h = texture->height();
        std::vector<std::uint8_t> old = texture->pixels();
        texture->Resize(w, h * 2);
        std::vector<std::uint8_t>& px = texture->mutablePixels();
        std::fill(px.begin(), px.end(), std::uint8_t{0});
        // The width has not changed, so each old row keeps its offset and one straight copy puts
        // every picture back in place.
        std::copy(old.begin(), old.end(), px.begin());
        // The same pixels are now a smaller share of the height: row 256 was v 0.5 of 512 and
        // becomes 0.25 of 1024. Glyph pointers see the new values, but UVs copied out earlier no
        // longer fit.
        for (auto& [key, g] : glyphs) SetUv(g);
    }

    void SetUv(CachedGlyph& g) const {
        const Raster& r = rasters.at(g.raster);
        const Vector2 size(static_cast<float>(texture->width()), static_cast<float>(texture->height()));
        g.glyph.uvMin = Vector2(static_cast<float>(r.x), static_cast<float>(r.y)) / size;
        g.glyph.uvMax = Vector2(static_cast<float>(r.x + r.width), static_cast<float>(r.y + r.height)) / size;
    }

    // A place on the shelves for a picture; false when the atlas is at its largest and full.
    bool Place(int w, int h, int& x, int& y) {
        // No room left on this row, so a new shelf starts below the tallest picture of the old
        // one.
        if (shelfX + w + kPadding > texture->width()) {
            shelfY += shelfHeight + kPadding;
            shelfX = 0;
            shelfHeight = 0;
        }
        // Heights go 512, 1024, 2048, 4096; at 4096 another doubling is refused.
        while (shelfY + h + kPadding > texture->height()) {
            if (texture->height() * 2 > kMaxHeight) return false;
            Grow();
        }
        // A first picture 20 wide lands at x 1 and fills columns 1 to 20; shelfX becomes 21 and
        // the next picture starts at 22, leaving column 21 empty.
        x = shelfX + kPadding;
        y = shelfY + kPadding;
        shelfX += w + kPadding;
        shelfHeight = std::max(shelfHeight, h + kPadding);
        return true;
    }

    const Raster* Rasterise(char32_t code, int step, bool bold);
};

// Returns null only when the face cannot be opened or lacks the glyph. A glyph without ink, or one
// the full atlas refused, still gets an entry with its advance, so text keeps its spacing.
const Raster* FontAtlas::State::Rasterise(char32_t code, int step, bool bold) {
    const std::uint64_t key = Key(code, step, bold);
    if (auto it = rasters.find(key); it != rasters.end()) return &it->second;
    TTF_Font* font = FontAt(step, bold);
    if (!font || !TTF_GlyphIsProvided32(font, code)) return nullptr;
    int minX = 0, maxX = 0, minY = 0, maxY = 0, advance = 0;
    if (TTF_GlyphMetrics32(font, code, &minX, &maxX, &minY, &maxY, &advance) != 0) return nullptr;
    Raster r;
    r.advance = static_cast<float>(advance);
    SDL_Surface* surface = TTF_RenderGlyph32_Blended(font, code, SDL_Color{255, 255, 255, 255});
    if (surface && surface->w > 0 && surface->h > 0 && SDL_LockSurface(surface) == 0) {
        // The surface is a whole line tall with the pen at its left; keep only the inked box.
        const auto alpha = [&](int x, int y) {
            const auto* row = static_cast<const std::uint8_t*>(surface->pixels) + y * surface->pitch;
            std::uint32_t v = 0;
            // Copied byte by byte because a row pointer carries no alignment promise; the mask and
            // shift come from the surface's own format.
            std::memcpy(&v, row + x * 4, 4);
            return static_cast<std::uint8_t>((v & surface->format->Amask) >> surface->format->Ashift);
        };
        // Starts as an inverted box, so a surface without ink leaves x1 below x0 and takes no
        // atlas space.
        int x0 = surface->w, y0 = surface->h, x1 = -1, y1 = -1;
        for (int y = 0; y < surface->h; ++y) {
            for (int x = 0; x < surface->w; ++x) {
                if (alpha(x, y) == 0) continue;
                x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
            }
        }
        if (x1 >= x0 && Place(x1 - x0 + 1, y1 - y0 + 1, r.x, r.y)) {
            r.width = x1 - x0 + 1;
            r.height = y1 - y0 + 1;
            // Fetched after Place, which may have resized the texture and its pixels.
            std::vector<std::uint8_t>& px = texture->mutablePixels();
            for (int y = 0; y < r.height; ++y) {
                for (int x = 0; x < r.width; ++x) {
                    std::uint8_t* p =
                        &px[(static_cast<std::size_t>(r.y + y) * texture->width() + r.x + x) * 4];
                    // Colour is plain white and the coverage lives in alpha alone.
                    p[0] = p[1] = p[2] = 255;
                    p[3] = alpha(x0 + x, y0 + y);
                }
            }
            texture->MarkChanged();
            // The baseline lies TTF_FontAscent rows below the surface's top. With an ascent of 20
            // and the last inked row 23, the offset is 20 - 24 = -4: the picture reaches four
            // pixels under the baseline.
            r.offset = Vector2(static_cast<float>(x0), static_cast<float>(TTF_FontAscent(font) - (y1 + 1)));
        } else if (x1 >= x0 && !fullReported) {
            fullReported = true;
            Log::Error("Font atlas: ", kMaxHeight, " pixels of glyphs are full; new glyphs are not drawn");
        }
        SDL_UnlockSurface(surface);
    }
    if (surface) SDL_FreeSurface(surface);
    return &rasters.emplace(key, r).first->second;
}

std::unique_ptr<FontAtlas> FontAtlas::Open(const std::string& path, std::string& error) {
    if (!TtfReady(error)) return nullptr;
    TTF_Font* probe = TTF_OpenFont(path.c_str(), kReferencePoints);
    if (!probe) {
        error = "font '" + path + "' cannot be opened: " + TTF_GetError();
        return nullptr;
    }
    auto state = std::make_unique<State>();
    state->path = path;
    // At least 1, because FontAt and Ascent divide by this ratio.
    state->lineSkipPerPoint = static_cast<float>(std::max(1, TTF_FontLineSkip(probe))) / kReferencePoints;
    state->ascentPerPoint = static_cast<float>(TTF_FontAscent(probe)) / kReferencePoints;
    TTF_CloseFont(probe);
    state->texture = std::make_shared<Texture>(kInitialSize, kInitialSize);
    state->texture->name = "ui_glyphs";
    state->texture->filter = TextureFilter::Bilinear;
    state->texture->wrap = TextureWrap::Clamp;
    std::fill(state->texture->mutablePixels().begin(), state->texture->mutablePixels().end(),
              std::uint8_t{0});
    return std::make_unique<FontAtlas>(std::move(state));
}

namespace {

#ifdef __EMSCRIPTEN__
// A browser build has no system fonts to ask for: its font is the packed fonts/ui.ttf.
std::string MatchFont(const char*, std::string& error) {
    error = "a browser build has no system fonts, only the packed fonts/ui.ttf";
    return {};
}
#else
// The file fontconfig matches to a pattern, if it has the letters Turkish needs.
std::string MatchFont(const char* name, std::string& error) {
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (!config) {
        error = "fontconfig has no configuration";
        return {};
    }
    // The file name belongs to the match pattern, so it is copied into this string before the
    // pattern is destroyed.
    std::string path;
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(name));
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(config, pattern, &result);
    FcChar8* file = nullptr;
    FcCharSet* chars = nullptr;
    if (match && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
        // A match is only the nearest face; make sure it has the letters Turkish needs.
        const bool covers = FcPatternGetCharSet(match, FC_CHARSET, 0, &chars) == FcResultMatch &&
                            FcCharSetHasChar(chars, 0x011F) && FcCharSetHasChar(chars, 0x0130) &&
                            FcCharSetHasChar(chars, 0x015F) && FcCharSetHasChar(chars, 0x0131);
        if (covers) {
            path = reinterpret_cast<const char*>(file);
        } else {
            error = std::string("the sans-serif font '") + reinterpret_cast<const char*>(file) +
                    "' lacks Turkish letters";
        }
    } else {
        error = "fontconfig found no sans-serif font";
    }
    if (match) FcPatternDestroy(match);
    FcPatternDestroy(pattern);
    FcConfigDestroy(config);
    return path;
}
#endif

}  // namespace

std::string FontAtlas::FindSystemFont(std::string& error) { return MatchFont("sans-serif:lang=tr", error); }

FontAtlas* FontAtlas::Default() {
    // Runs on the first call only; a null result is kept too, so a missing font is not searched
    // for again.
    static const std::unique_ptr<FontAtlas> atlas = [] {
        std::string error;
        std::error_code ec;
        const std::filesystem::path own = AssetPaths::Root() / "fonts" / "ui.ttf";
        std::unique_ptr<FontAtlas> font;
        if (std::filesystem::is_regular_file(own, ec)) {
            font = Open(own.string(), error);
            if (!font)
                Resources::ReportFailure("fonts/ui.ttf", "UI font: " + error + "; trying the system's");
        }
        if (!font) {
            // The packed font's failure has already been reported; the final message should give
            // only the system font's.
            error.clear();
            const std::string path = FindSystemFont(error);
            if (!path.empty()) font = Open(path, error);
            std::string boldError;
            const std::string bold = MatchFont("sans-serif:lang=tr:weight=bold", boldError);
            // Stays unset when the match is the regular file itself, so FontAt emboldens that face
            // instead. A font loaded from fonts/ui.ttf skips this search and is emboldened too.
            if (font && bold != path) font->state_->boldPath = bold;
        }
        if (!font) Log::Error("UI font: ", error, "; texts are not drawn");
        return font;
    }();
    return atlas.get();
}

FontAtlas::FontAtlas(std::unique_ptr<State> state) : state_(std::move(state)) {}
// Defined here because destroying the unique_ptr needs the complete State.
FontAtlas::~FontAtlas() = default;

const Glyph* FontAtlas::Find(char32_t codePoint, int pixelSize, bool bold) {
    // Clamped before the key is built, so sizes 300 and 256 share one entry.
    pixelSize = std::clamp(pixelSize, kMinPixels, kMaxPixels);
    const std::uint64_t key = Key(codePoint, pixelSize, bold);
    if (auto it = state_->glyphs.find(key); it != state_->glyphs.end()) return &it->second.glyph;
    if (state_->missing.count(key)) return nullptr;
    const int step = SizeStep(pixelSize);
    const Raster* r = state_->Rasterise(codePoint, step, bold);
    if (!r) {
        // Remembered so that a text drawn each frame does not ask the font again.
        state_->missing.emplace(key, true);
        return nullptr;
    }
    CachedGlyph g;
    // Must be the same key Rasterise stored under, or SetUv finds no raster.
    g.raster = Key(codePoint, step, bold);
    // Size 30 uses the 32 step: the scale is 0.9375 and an advance of 16 becomes 15.
    g.scale = static_cast<float>(pixelSize) / static_cast<float>(step);
    g.glyph.size = Vector2(static_cast<float>(r->width), static_cast<float>(r->height)) * g.scale;
    g.glyph.offset = r->offset * g.scale;
    g.glyph.advance = r->advance * g.scale;
    // Comes after Rasterise, which may have grown the texture; this glyph is not yet in the map
    // that Grow updates.
    state_->SetUv(g);
    return &state_->glyphs.emplace(key, g).first->second.glyph;
}

float FontAtlas::LineHeight(int pixelSize) const {
    return static_cast<float>(std::clamp(pixelSize, kMinPixels, kMaxPixels));
}

float FontAtlas::Ascent(int pixelSize) const {
    // The points cancel out: with 0.9 ascent and 1.2 line skip per point, a 24 pixel line has an
    // ascent of 18.
    return LineHeight(pixelSize) * state_->ascentPerPoint / state_->lineSkipPerPoint;
}

float FontAtlas::MeasureLine(std::string_view utf8, int pixelSize, bool bold) {
    float width = 0.0f;
    // NextCodePoint moves i on. Glyphs the font lacks add no width, and measuring also rasterises
    // what is not cached yet.
    for (std::size_t i = 0; i < utf8.size();) {
        const char32_t code = NextCodePoint(utf8, i);
        if (code == U'\n') break;
        if (const Glyph* g = Find(code, pixelSize, bold)) width += g->advance;
    }
    return width;
}

// Growing resizes this same Texture object, so a holder keeps the current one.
const std::shared_ptr<Texture>& FontAtlas::texture() const { return state_->texture; }
const std::string& FontAtlas::fontPath() const { return state_->path; }

}  // namespace platform::ui
