/*
 * Turns shapes into pixels. The shape functions return closures that give the distance from a
 * point to an outline, and Union and Subtract combine such closures into new ones without touching
 * a pixel. Picture::Fill evaluates the finished shape at the centre of each pixel, turns the
 * distance into coverage and blends the colour over what is already there, so the order of the
 * fills decides what lies on top. ToPicture comes last and converts the float pixels to bytes for
 * the atlas.
 */
#include "platform/ui/sprite_paint.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace platform::ui::paint {

namespace {

// Projects p onto the line and clamps the position to the segment, so past an end the distance is
// to that end. For a (0, 0), b (10, 0) and p (13, 4), t is 1.3, clamped to 1, and the result is 5.
// A segment of no length counts as a point, which avoids dividing by zero.
float SegmentDistance(Vector2 p, Vector2 a, Vector2 b) {
    const Vector2 ab = b - a;
    const float len2 = glm::dot(ab, ab);
    const float t = len2 > 0.0f ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    return glm::length(p - (a + ab * t));
}

// Colours are weighted by alpha and divided by the combined alpha, because the pixels are not
// premultiplied. White at alpha 0.5 over a transparent pixel thus stays pure white at 0.5 rather
// than turning grey. Where both are transparent there is nothing to divide by.
Color Over(const Color& dst, const Color& src) {
    const float a = src.w + dst.w * (1.0f - src.w);
    if (a <= 0.0f) return Color(0.0f);
    const Vector3 rgb = (Vector3(src) * src.w + Vector3(dst) * dst.w * (1.0f - src.w)) / a;
    return Color(rgb, a);
}

// Strokes of each letter on a 4 × 6 grid (x right, y down).
const std::map<char, std::vector<std::vector<Vector2>>>& LetterStrokes() {
    // Each letter is a list of separate strokes, and each stroke a list of joined points; a closed
    // one such as 'O' repeats its first point. The table is built on the first call and shared
    // from then on.
    static const std::map<char, std::vector<std::vector<Vector2>>> strokes = {
        {'1', {{{1, 1}, {2, 0}, {2, 6}}, {{1, 6}, {3, 6}}}},
        {'2', {{{0, 1}, {1, 0}, {3, 0}, {4, 1}, {4, 2}, {0, 6}, {4, 6}}}},
        {'3', {{{0, 0}, {4, 0}, {2, 2.5f}, {3, 2.5f}, {4, 3.5f}, {4, 5}, {3, 6}, {1, 6}, {0, 5}}}},
        {'4', {{{3, 6}, {3, 0}, {0, 4}, {4, 4}}}},
        {'5', {{{4, 0}, {0, 0}, {0, 2.5f}, {3, 2.5f}, {4, 3.5f}, {4, 5}, {3, 6}, {0, 6}}}},
        {'A', {{{0, 6}, {2, 0}, {4, 6}}, {{0.7f, 4}, {3.3f, 4}}}},
        {'B',
         {{{0, 0}, {0, 6}, {3, 6}, {4, 5}, {4, 4}, {3, 3}, {0, 3}},
          {{0, 0}, {3, 0}, {3.8f, 0.8f}, {3.8f, 2.2f}, {3, 3}}}},
        {'C', {{{4, 0.5f}, {3, 0}, {1, 0}, {0, 1}, {0, 5}, {1, 6}, {3, 6}, {4, 5.5f}}}},
        {'E', {{{4, 0}, {0, 0}, {0, 6}, {4, 6}}, {{0, 3}, {3, 3}}}},
        {'K', {{{0, 0}, {0, 6}}, {{4, 0}, {0, 3.5f}}, {{1.5f, 2.6f}, {4, 6}}}},
        {'N', {{{0, 6}, {0, 0}, {4, 6}, {4, 0}}}},
        {'O', {{{1, 0}, {3, 0}, {4, 1}, {4, 5}, {3, 6}, {1, 6}, {0, 5}, {0, 1}, {1, 0}}}},
        {'P', {{{0, 6}, {0, 0}, {3, 0}, {4, 1}, {4, 2}, {3, 3}, {0, 3}}}},
        {'R', {{{0, 6}, {0, 0}, {3, 0}, {4, 1}, {4, 2}, {3, 3}, {0, 3}}, {{2, 3}, {4, 6}}}},
        {'S',
         {{{4, 0.5f},
           {3, 0},
           {1, 0},
           {0, 1},
           {0, 2},
           {1, 3},
           {3, 3},
           {4, 4},
           {4, 5},
           {3, 6},
           {1, 6},
           {0, 5.5f}}}},
        {'T', {{{0, 0}, {4, 0}}, {{2, 0}, {2, 6}}}},
    };
    return strokes;
}

}  // namespace

void Picture::Fill(const Shape& shape, const Color& colour) {
    Fill(shape, [&](Vector2) { return colour; });
}

void Picture::Fill(const Shape& shape, const std::function<Color(Vector2)>& colour) {
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const Vector2 p{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f};
            // A centre on the outline gets half coverage, one half a pixel inside gets all and one
            // half a pixel outside none; a distance of 0.2 gives 0.3.
            const float coverage = std::clamp(0.5f - shape(p), 0.0f, 1.0f);
            // Skipping here also means the colour function is called only for pixels the shape
            // touches.
            if (coverage <= 0.0f) continue;
            Color c = colour(p);
            c.w *= coverage;
            Color& dst = pixels[static_cast<std::size_t>(y) * width + x];
            dst = Over(dst, c);
        }
    }
}

SpriteAtlas::Picture Picture::ToPicture(std::string name, Vector4 border) const {
    SpriteAtlas::Picture out;
    out.name = std::move(name);
    out.width = width;
    out.height = height;
    out.border = border;
    out.rgba.resize(pixels.size() * 4);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        for (int c = 0; c < 4; ++c) {
            // Clamping first keeps a value outside 0 to 1 from wrapping in the byte; 0.5 becomes
            // 127.5 and rounds to 128.
            const float v = std::clamp(pixels[i][c], 0.0f, 1.0f);
            out.rgba[i * 4 + static_cast<std::size_t>(c)] =
                static_cast<std::uint8_t>(std::lround(v * 255.0f));
        }
    }
    return out;
}

Shape Circle(Vector2 centre, float radius) {
    return [=](Vector2 p) { return glm::length(p - centre) - radius; };
}

Shape Ring(Vector2 centre, float radius, float halfWidth) {
    return [=](Vector2 p) { return std::abs(glm::length(p - centre) - radius) - halfWidth; };
}

Shape RoundBox(Vector2 centre, Vector2 halfSize, float cornerRadius) {
    return [=](Vector2 p) {
        // The box is shrunk by the corner radius and the distance then reduced by it, which rounds
        // the corners without changing the size. The first term measures outside the shrunk box,
        // the second inside it. For half size (14, 8) and radius 2 the centre gives −6 − 2 = −8,
        // the distance to the nearest side. A radius above the smaller half size no longer keeps
        // to halfSize.
        const Vector2 q = glm::abs(p - centre) - halfSize + Vector2(cornerRadius);
        return glm::length(glm::max(q, Vector2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - cornerRadius;
    };
}

Shape Segment(Vector2 a, Vector2 b, float halfWidth) {
    return [=](Vector2 p) { return SegmentDistance(p, a, b) - halfWidth; };
}

Shape Polygon(std::vector<Vector2> corners) {
    float area = 0.0f;
    for (std::size_t i = 0; i < corners.size(); ++i) {
        const Vector2 a = corners[i], b = corners[(i + 1) % corners.size()];
        // Sums twice the signed area, of which only the sign is used: positive means the corners
        // run clockwise on screen, as y points down. The sign then turns every edge normal
        // outwards for either winding.
        area += a.x * b.y - b.x * a.y;
    }
    const float sign = area >= 0.0f ? 1.0f : -1.0f;
    return [corners = std::move(corners), sign](Vector2 p) {
        // Largest distance outside any edge's line: exact along the edges, a little round-off
        // at the corners, which one pixel of anti-aliasing does not show.
        float d = -1e9f;
        for (std::size_t i = 0; i < corners.size(); ++i) {
            const Vector2 a = corners[i], b = corners[(i + 1) % corners.size()];
            // Neighbouring corners must differ, as an edge without length has no direction. Unlike
            // for Polyline, the first corner is therefore not repeated at the end.
            const Vector2 e = glm::normalize(b - a);
            const Vector2 outward = Vector2(e.y, -e.x) * sign;
            d = std::max(d, glm::dot(p - a, outward));
        }
        return d;
    };
}

Shape Polyline(std::vector<Vector2> points, float halfWidth) {
    return [points = std::move(points), halfWidth](Vector2 p) {
        // With fewer than two points the distance stays huge and nothing is painted.
        float d = 1e9f;
        for (std::size_t i = 0; i + 1 < points.size(); ++i)
            d = std::min(d, SegmentDistance(p, points[i], points[i + 1]));
        return d - halfWidth;
    };
}

Shape Arc(Vector2 centre, float radius, float halfWidth, float fromDegrees, float toDegrees) {
    const auto at = [=](float degrees) {
        const float r = glm::radians(degrees);
        return centre + Vector2(std::sin(r), -std::cos(r)) * radius;
    };
    const Vector2 a = at(fromDegrees), b = at(toDegrees);
    return [=](Vector2 p) {
        const Vector2 d = p - centre;
        // The angle comes out between −180 and 180 and is only ever raised, so fromDegrees must
        // not be below −180. For an arc from 205 to 335, a point straight to the left gives −90,
        // becomes 270 and falls within the arc.
        float angle = glm::degrees(std::atan2(d.x, -d.y));
        while (angle < fromDegrees) angle += 360.0f;
        if (angle <= toDegrees) return std::abs(glm::length(d) - radius) - halfWidth;
        // Beyond the sweep the nearer end point counts, which gives the arc round ends.
        return std::min(glm::length(p - a), glm::length(p - b)) - halfWidth;
    };
}

Shape Union(Shape a, Shape b) {
    return [=](Vector2 p) { return std::min(a(p), b(p)); };
}

Shape Subtract(Shape a, Shape b) {
    // A point is inside only if it is inside a and outside b, since negating b's distance swaps
    // its inside and outside.
    return [=](Vector2 p) { return std::max(a(p), -b(p)); };
}

Shape Letters(const std::string& text, Vector2 topLeft, Vector2 letterSize, float gap, float halfWidth) {
    std::vector<std::vector<Vector2>> lines;
    const Vector2 unit = letterSize / Vector2(4.0f, 6.0f);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto it = LetterStrokes().find(text[i]);
        if (it == LetterStrokes().end()) continue;
        // The place follows from the index in the text, so a character without strokes still takes
        // up its space. Lower case letters are not in the table either.
        const Vector2 origin = topLeft + Vector2(static_cast<float>(i) * (letterSize.x + gap), 0.0f);
        for (const auto& stroke : it->second) {
            std::vector<Vector2> line;
            // Scales from the grid to pixels: a letter of 10 × 16 has units of 2.5 × 2.67. These
            // are the middles of the strokes, so the paint reaches halfWidth beyond the letter's
            // box.
            for (const Vector2& q : stroke) line.push_back(origin + q * unit);
            lines.push_back(std::move(line));
        }
    }
    return [lines = std::move(lines), halfWidth](Vector2 p) {
        float d = 1e9f;
        for (const auto& line : lines) {
            for (std::size_t i = 0; i + 1 < line.size(); ++i)
                d = std::min(d, SegmentDistance(p, line[i], line[i + 1]));
        }
        return d - halfWidth;
    };
}

}  // namespace platform::ui::paint
