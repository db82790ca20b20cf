#pragma once
// Inside of the UI layer: a small painter the generated sprites are drawn with.
//
// Shapes are signed distance functions in pixels (negative inside), x right and y down from
// the picture's top left; a shape's edge is anti-aliased over one pixel. Pixels are straight
// (not premultiplied) RGBA floats, composited "over" as they are painted.

#include <functional>
#include <string>
#include <vector>

#include "platform/math/types.h"
#include "platform/ui/sprite_atlas.h"

namespace platform::ui::paint {

using Shape = std::function<float(Vector2)>;

struct Picture {
    int width = 0, height = 0;
    std::vector<Color> pixels;  ///< top row first
    Picture(int w, int h) : width(w), height(h), pixels(static_cast<std::size_t>(w) * h, Color(0.0f)) {}
    // Paints the shape in a colour (its alpha scales the coverage).
    void Fill(const Shape& shape, const Color& colour);
    // The same with a colour picked per pixel (gradients).
    void Fill(const Shape& shape, const std::function<Color(Vector2)>& colour);
    SpriteAtlas::Picture ToPicture(std::string name, Vector4 border = Vector4(0.0f)) const;
};

Shape Circle(Vector2 centre, float radius);
Shape Ring(Vector2 centre, float radius, float halfWidth);  ///< radius of the band's middle
Shape RoundBox(Vector2 centre, Vector2 halfSize, float cornerRadius);
Shape Segment(Vector2 a, Vector2 b, float halfWidth);  ///< a stroke with round ends
// A convex polygon, corners in either winding.
Shape Polygon(std::vector<Vector2> corners);
// A stroke along a polyline.
Shape Polyline(std::vector<Vector2> points, float halfWidth);
// An arc of a ring from one angle to another (degrees, clockwise from straight up).
Shape Arc(Vector2 centre, float radius, float halfWidth, float fromDegrees, float toDegrees);
Shape Union(Shape a, Shape b);
Shape Subtract(Shape a, Shape b);
// Capital letters and digits as strokes inside a box (top left, size); unknown letters are left out.
Shape Letters(const std::string& text, Vector2 topLeft, Vector2 letterSize, float gap, float halfWidth);

// The 64 × 64 icon of a name (sprite_icons.cpp); empty for an unknown name.
Picture Icon(const std::string& name);

// The cockpit screen's pictures, in their own colours (sprite_cockpit.cpp).
std::vector<SpriteAtlas::Picture> CockpitPictures();

}  // namespace platform::ui::paint
