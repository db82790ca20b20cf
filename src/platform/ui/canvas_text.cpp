// The layout of a text: lines broken at '\n' and, when wrapping, between words at the
// rectangle's width; each line placed by the alignment; glyph quads turned with the element.

#include <cmath>
#include <string_view>

#include "platform/ui/canvas_quads.h"
#include "platform/ui/font_atlas.h"

namespace platform::ui {

namespace {

// Splits one paragraph (no '\n') into lines no wider than maxWidth, between words where it
// can and inside a word too long for a line of its own.
void Wrap(FontAtlas& font, std::string_view paragraph, int size, bool bold, float maxWidth,
          std::vector<std::string>& lines) {
    std::string line;
    float lineWidth = 0.0f;
    std::size_t lastSpace = std::string::npos;  // in `line`
    for (std::size_t i = 0; i < paragraph.size();) {
        const std::size_t start = i;
        const char32_t code = NextCodePoint(paragraph, i);
        const Glyph* g = font.Find(code, size, bold);
        const float advance = g ? g->advance : 0.0f;
        if (lineWidth + advance > maxWidth && !line.empty() && code != U' ') {
            if (lastSpace != std::string::npos) {
                std::string rest = line.substr(lastSpace + 1);
                line.resize(lastSpace);
                lines.push_back(line);
                line = rest;
            } else {
                lines.push_back(line);
                line.clear();
            }
            lastSpace = std::string::npos;
            lineWidth = font.MeasureLine(line, size, bold);
        }
        if (code == U' ') lastSpace = line.size();
        line.append(paragraph.substr(start, i - start));
        lineWidth += advance;
    }
    lines.push_back(line);
}

}  // namespace

std::vector<std::string> BreakLines(FontAtlas& font, const std::string& text, int pixelSize, bool bold,
                                    bool wrap, float maxWidth) {
    std::vector<std::string> lines;
    std::size_t begin = 0;
    while (true) {
        const std::size_t end = text.find('\n', begin);
        const std::string_view paragraph =
            std::string_view(text).substr(begin, end == std::string::npos ? std::string::npos : end - begin);
        if (wrap && maxWidth > 0.0f) {
            Wrap(font, paragraph, pixelSize, bold, maxWidth, lines);
        } else {
            lines.emplace_back(paragraph);
        }
        if (end == std::string::npos) break;
        begin = end + 1;
    }
    return lines;
}

void AddText(OverlayDrawList& list, FontAtlas& font, const Text& text, const ElementFrame& frame,
             int pixelSize, float rotationDegrees, const Color& colour) {
    const float w = frame.width(), h = frame.height();
    const std::vector<std::string> lines = BreakLines(font, text.text, pixelSize, text.bold, text.wrap, w);
    const float lineHeight = font.LineHeight(pixelSize);
    const float total = lineHeight * static_cast<float>(lines.size());
    const int column = static_cast<int>(text.alignment) % 3;  // left, centre, right
    const int row = static_cast<int>(text.alignment) / 3;     // upper, middle, lower
    const float top = row == 0 ? h : row == 1 ? (h + total) * 0.5f : total;
    const float r = glm::radians(rotationDegrees);
    const Vector2 ex{std::cos(r), std::sin(r)}, ey{-std::sin(r), std::cos(r)};
    // Unturned text sits on whole pixels, so its glyphs stay as sharp as they were rasterised.
    const bool snap = std::abs(std::remainder(rotationDegrees, 360.0f)) < 0.01f;
    const Texture& texture = *font.texture();
    float baseline = top - font.Ascent(pixelSize);
    for (const std::string& line : lines) {
        const float lineWidth = font.MeasureLine(line, pixelSize, text.bold);
        float pen = column == 0 ? 0.0f : column == 1 ? (w - lineWidth) * 0.5f : w - lineWidth;
        const Vector2 origin = frame.corners[0] + ex * pen + ey * baseline;
        float advanced = 0.0f;
        for (std::size_t i = 0; i < line.size();) {
            const Glyph* g = font.Find(NextCodePoint(line, i), pixelSize, text.bold);
            if (!g) continue;
            if (g->size.x > 0.0f && g->size.y > 0.0f) {
                Vector2 ll = origin + ex * (advanced + g->offset.x) + ey * g->offset.y;
                if (snap) ll = glm::round(ll);
                const Vector2 x = ex * g->size.x, y = ey * g->size.y;
                list.AddQuad(
                    texture, {ll, ll + y, ll + x + y, ll + x},
                    {Vector2(g->uvMin.x, g->uvMax.y), g->uvMin, Vector2(g->uvMax.x, g->uvMin.y), g->uvMax},
                    colour);
            }
            advanced += g->advance;
        }
        baseline -= lineHeight;
    }
}

}  // namespace platform::ui
