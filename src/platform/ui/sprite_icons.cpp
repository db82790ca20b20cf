// The 64 × 64 icons of the dashboard's buttons: white strokes on transparent.

#include <cmath>
#include <map>

#include "platform/ui/sprite_paint.h"

namespace platform::ui::paint {

namespace {

constexpr Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr float kStroke = 2.5f;  // half width of an icon's lines, pixels

// The lambda mirrors x about the picture's middle, so with −1 the tip at 58 lands at 32 − 26 = 6.
// Mirroring also reverses the winding of the corners, which Polygon allows for. The shaft spans x
// 8 to 36 and so runs 2 pixels under the head, which begins at 34.
Shape Arrow(float direction) {
    // Points right for +1, left for −1.
    const auto x = [&](float v) { return 32.0f + direction * (v - 32.0f); };
    return Union(Polygon({{x(34.0f), 12.0f}, {x(58.0f), 32.0f}, {x(34.0f), 52.0f}}),
                 RoundBox({x(22.0f), 32.0f}, {14.0f, 8.0f}, 2.0f));
}

Shape ArrowHead(float direction) {
    const auto x = [&](float v) { return 32.0f + direction * (v - 32.0f); };
    // The shaft ends at x 30, exactly where the head begins. No seam shows because pixels are
    // sampled at their centres: at 29.5 the shaft and at 30.5 the head are each half a pixel deep,
    // which is full coverage.
    return Union(Polygon({{x(30.0f), 10.0f}, {x(56.0f), 32.0f}, {x(30.0f), 54.0f}}),
                 RoundBox({x(18.0f), 32.0f}, {12.0f, 8.0f}, 1.0f));
}

// Letters in the middle, with a shape around them.
Picture Lettered(const std::string& text, const Shape& around) {
    Picture p(64, 64);
    p.Fill(around, kWhite);
    // Three letters of 10 and two gaps of 4 make 38, so the text runs from x 13 to 51. A text of
    // another length would sit off centre.
    const float width = 3.0f * 10.0f + 2.0f * 4.0f;
    p.Fill(Letters(text, {32.0f - width * 0.5f, 24.0f}, {10.0f, 16.0f}, 4.0f, 1.8f), kWhite);
    return p;
}

Picture Engine() {
    Picture p(64, 64);
    // An engine block from the side: body, top cover, the intake to the left, the exhaust right.
    Shape block = Polyline({{14.0f, 22.0f},
                            {44.0f, 22.0f},
                            {50.0f, 28.0f},
                            {56.0f, 28.0f},
                            {56.0f, 44.0f},
                            {50.0f, 44.0f},
                            {44.0f, 50.0f},
                            {20.0f, 50.0f},
                            {14.0f, 44.0f},
                            {14.0f, 22.0f}},
                           kStroke);
    p.Fill(block, kWhite);
    p.Fill(Segment({24.0f, 14.0f}, {36.0f, 14.0f}, kStroke), kWhite);
    p.Fill(Segment({30.0f, 14.0f}, {30.0f, 22.0f}, kStroke), kWhite);
    // Both ends lie on the block's left side at x 14, so the strokes merge into one outline.
    p.Fill(Polyline({{14.0f, 30.0f}, {6.0f, 30.0f}, {6.0f, 40.0f}, {14.0f, 40.0f}}, kStroke), kWhite);
    return p;
}

Picture Headlights() {
    Picture p(64, 64);
    // A lamp seen from the side with its beams to the left.
    p.Fill(Union(Arc({34.0f, 32.0f}, 16.0f, kStroke, 0.0f, 180.0f),
                 Segment({34.0f, 16.0f}, {34.0f, 48.0f}, kStroke)),
           kWhite);
    // Each beam starts 2 pixels lower at its far left end, which tilts it downwards away from the
    // lamp.
    for (float y : {20.0f, 28.0f, 36.0f, 44.0f})
        p.Fill(Segment({8.0f, y + 2.0f}, {24.0f, y}, kStroke), kWhite);
    return p;
}

Picture Hazard() {
    Picture p(64, 64);
    const Shape outer = Polyline({{32.0f, 6.0f}, {60.0f, 56.0f}, {4.0f, 56.0f}, {32.0f, 6.0f}}, 3.5f);
    // Polyline does not close itself, so both triangles repeat their first corner. Along the base
    // the outer stroke ends at y 52.5 and the inner one starts at 48.5, leaving a clear gap of 4
    // pixels.
    const Shape inner = Polyline({{32.0f, 24.0f}, {44.0f, 46.0f}, {20.0f, 46.0f}, {32.0f, 24.0f}}, kStroke);
    p.Fill(Union(outer, inner), kWhite);
    return p;
}

Picture CameraIcon() {
    Picture p(64, 64);
    p.Fill(Subtract(RoundBox({32.0f, 36.0f}, {26.0f, 18.0f}, 5.0f), Circle({32.0f, 36.0f}, 12.0f)), kWhite);
    // The lens is painted after the hole is cut, so it stays whole; the ring between radius 7 and
    // 12 remains transparent.
    p.Fill(Circle({32.0f, 36.0f}, 7.0f), kWhite);
    p.Fill(RoundBox({24.0f, 16.0f}, {8.0f, 4.0f}, 2.0f), kWhite);
    return p;
}

Picture Handbrake() {
    Picture p(64, 64);
    const Vector2 c{32.0f, 32.0f};
    p.Fill(Ring(c, 18.0f, kStroke), kWhite);
    p.Fill(Arc(c, 27.0f, kStroke, 205.0f, 335.0f), kWhite);
    p.Fill(Arc(c, 27.0f, kStroke, 25.0f, 155.0f), kWhite);
    p.Fill(Letters("P", {26.0f, 23.0f}, {12.0f, 18.0f}, 0.0f, 2.2f), kWhite);
    return p;
}

Picture Settings() {
    Picture p(64, 64);
    const Vector2 c{32.0f, 32.0f};
    Shape gear = Circle(c, 20.0f);
    for (int i = 0; i < 8; ++i) {
        const float a = glm::radians(45.0f * static_cast<float>(i));
        const Vector2 dir{std::sin(a), -std::cos(a)};
        // A tooth starts at radius 18, inside the disc of 20, so the two join without a gap; its
        // round end reaches 26 + 4.5 = 30.5, just inside the picture. The hole is cut once all the
        // teeth are on.
        gear = Union(gear, Segment(c + dir * 18.0f, c + dir * 26.0f, 4.5f));
    }
    p.Fill(Subtract(gear, Circle(c, 9.0f)), kWhite);
    return p;
}

}  // namespace

Picture Icon(const std::string& name) {
    const Vector2 c{32.0f, 32.0f};
    if (name == "icon_engine") return Engine();
    if (name == "icon_headlights") return Headlights();
    if (name == "icon_hazard") return Hazard();
    if (name == "icon_camera") return CameraIcon();
    if (name == "icon_handbrake") return Handbrake();
    if (name == "icon_settings") return Settings();
    if (name == "icon_abs") return Lettered("ABS", Ring(c, 29.0f, kStroke));
    if (name == "icon_esp")
        return Lettered("ESP",
                        Subtract(RoundBox(c, {30.0f, 21.0f}, 7.0f), RoundBox(c, {26.0f, 17.0f}, 4.0f)));
    if (name == "icon_tcs")
        return Lettered("TCS",
                        Subtract(Polygon({{4.0f, 10.0f}, {60.0f, 10.0f}, {60.0f, 54.0f}, {4.0f, 54.0f}}),
                                 Polygon({{8.0f, 14.0f}, {56.0f, 14.0f}, {56.0f, 50.0f}, {8.0f, 50.0f}})));
    // A corner radius equal to the half height makes both ends full half circles.
    if (name == "icon_nos")
        return Lettered("NOS",
                        Subtract(RoundBox(c, {30.0f, 18.0f}, 18.0f), RoundBox(c, {26.0f, 14.0f}, 14.0f)));
    if (name == "icon_indicator_left" || name == "icon_indicator_right") {
        Picture p(64, 64);
        p.Fill(ArrowHead(name == "icon_indicator_left" ? -1.0f : 1.0f), kWhite);
        return p;
    }
    if (name == "arrow_left" || name == "arrow_right") {
        Picture p(64, 64);
        p.Fill(Arrow(name == "arrow_left" ? -1.0f : 1.0f), kWhite);
        return p;
    }
    // GeneratedSprites lists its icon names by hand, so a name added there without a branch here
    // becomes a picture with no pixels, and no error is logged.
    return Picture(0, 0);
}

}  // namespace platform::ui::paint
