// The pictures of the game's cockpit screen, made in code and in their own colours (an
// Image's colour stays white for them): the steering wheel, the three pedals at rest and
// pressed, the gear-lever gate with the knob in each of its eleven places, the draggable
// knob and its gate, and the horn and suspension buttons.

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <utility>

#include "platform/ui/sprite_paint.h"

namespace platform::ui::paint {

namespace {

Color Rgb(float r, float g, float b, float a = 1.0f) { return {r, g, b, a}; }

// A vertical gradient from `top` to `bottom` over the rows [y0, y1].
std::function<Color(Vector2)> Vertical(Color top, Color bottom, float y0, float y1) {
    return [=](Vector2 p) { return glm::mix(top, bottom, std::clamp((p.y - y0) / (y1 - y0), 0.0f, 1.0f)); };
}

// A radial light from a point: `inner` at it, `outer` at `radius` and beyond.
std::function<Color(Vector2)> Radial(Vector2 centre, float radius, Color inner, Color outer) {
    return [=](Vector2 p) {
        return glm::mix(inner, outer, std::clamp(glm::length(p - centre) / radius, 0.0f, 1.0f));
    };
}

Picture SteeringWheel() {
    Picture p(384, 384);
    const Vector2 c{192.0f, 192.0f};
    const float rim = 168.0f;
    // Leather rim: a dark band with a soft top light, thumb grips, a centre marker at the top.
    p.Fill(Ring(c, rim, 22.0f), Rgb(0.02f, 0.02f, 0.02f, 0.9f));
    p.Fill(Ring(c, rim, 19.0f),
           Radial({192.0f, 40.0f}, 330.0f, Rgb(0.30f, 0.30f, 0.31f), Rgb(0.07f, 0.07f, 0.08f)));
    p.Fill(Ring(c, rim - 9.0f, 1.2f), Rgb(0.45f, 0.45f, 0.47f, 0.8f));  // stitching
    for (float at : {-72.0f, 72.0f}) {
        p.Fill(Arc(c, rim, 21.0f, at - 20.0f, at + 20.0f), Rgb(0.05f, 0.05f, 0.05f));
        for (float g = at - 16.0f; g <= at + 16.0f; g += 4.0f)
            p.Fill(Arc(c, rim, 19.0f, g, g + 1.2f), Rgb(0.16f, 0.16f, 0.17f));
    }
    p.Fill(Arc(c, rim, 20.0f, -4.0f, 4.0f), Rgb(0.95f, 0.45f, 0.08f));
    // Three spokes in brushed metal.
    const auto metal = Vertical(Rgb(0.78f, 0.79f, 0.82f), Rgb(0.36f, 0.37f, 0.40f), 150.0f, 360.0f);
    const Shape spokes =
        Union(Union(Polygon({{40.0f, 180.0f}, {40.0f, 214.0f}, {150.0f, 226.0f}, {150.0f, 172.0f}}),
                    Polygon({{344.0f, 180.0f}, {344.0f, 214.0f}, {234.0f, 226.0f}, {234.0f, 172.0f}})),
              Polygon({{170.0f, 240.0f}, {214.0f, 240.0f}, {206.0f, 352.0f}, {178.0f, 352.0f}}));
    p.Fill(spokes, Rgb(0.05f, 0.05f, 0.06f));
    p.Fill([spokes](Vector2 q) { return spokes(q) + 3.0f; }, metal);
    // The hub with the horn pad and a badge.
    p.Fill(Circle(c + Vector2(0.0f, 10.0f), 68.0f), Rgb(0.04f, 0.04f, 0.05f));
    p.Fill(RoundBox(c + Vector2(0.0f, 10.0f), {62.0f, 52.0f}, 26.0f),
           Vertical(Rgb(0.26f, 0.26f, 0.28f), Rgb(0.09f, 0.09f, 0.10f), 140.0f, 260.0f));
    p.Fill(Ring(c + Vector2(0.0f, 10.0f), 20.0f, 3.0f), Rgb(0.75f, 0.76f, 0.80f));
    p.Fill(Letters("K", {184.0f, 190.0f}, {16.0f, 24.0f}, 0.0f, 2.2f), Rgb(0.85f, 0.86f, 0.9f));
    return p;
}

// A pedal seen from the driver's seat: a rubber pad with ribs on a metal arm. Pressed, it
// sits lower and smaller (pushed away) with a coloured glow round it.
Picture PedalPicture(int width, int height, bool pressed, Color glow) {
    Picture p(width, height);
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    const float inset = pressed ? 0.08f : 0.0f;
    const Vector2 c{w * 0.5f, h * (0.5f + inset * 0.5f)};
    const Vector2 half{w * (0.44f - inset * 0.5f), h * (0.42f - inset)};
    if (pressed) {
        for (int i = 6; i >= 1; --i) {
            const float grow = 2.0f * static_cast<float>(i);
            p.Fill(RoundBox(c, half + Vector2(grow), 16.0f + grow), Rgb(glow.x, glow.y, glow.z, 0.09f));
        }
    }
    p.Fill(Segment({w * 0.5f, 0.0f}, {w * 0.5f, c.y - half.y + 4.0f}, w * 0.07f), Rgb(0.25f, 0.26f, 0.28f));
    p.Fill(RoundBox(c, half, 16.0f), Rgb(0.02f, 0.02f, 0.02f));
    const float light = pressed ? 1.25f : 1.0f;
    p.Fill(RoundBox(c, half - Vector2(4.0f), 13.0f),
           Vertical(Rgb(0.30f * light, 0.30f * light, 0.32f * light), Rgb(0.12f, 0.12f, 0.13f), c.y - half.y,
                    c.y + half.y));
    for (float y = c.y - half.y + 16.0f; y < c.y + half.y - 10.0f; y += 14.0f) {
        p.Fill(Segment({c.x - half.x + 12.0f, y}, {c.x + half.x - 12.0f, y}, 2.5f), Rgb(0.05f, 0.05f, 0.05f));
        p.Fill(Segment({c.x - half.x + 12.0f, y + 3.0f}, {c.x + half.x - 12.0f, y + 3.0f}, 1.0f),
               Rgb(0.42f, 0.42f, 0.44f, 0.7f));
    }
    if (pressed) p.Fill([=](Vector2 q) { return std::fabs(RoundBox(c, half, 16.0f)(q)) - 2.5f; }, glow);
    return p;
}

// The gear gate: an H with three lanes (1/2, 3/4, 5/R) joined by the neutral lane.
constexpr float kGate = 192.0f;
constexpr std::array<float, 3> kLaneX{52.0f, 96.0f, 140.0f};
constexpr float kTopY = 46.0f, kNeutralY = 96.0f, kBottomY = 146.0f;

void GatePlate(Picture& p) {
    const Vector2 c{kGate * 0.5f, kGate * 0.5f};
    p.Fill(RoundBox(c, {92.0f, 92.0f}, 22.0f), Rgb(0.03f, 0.03f, 0.035f, 0.92f));
    p.Fill(RoundBox(c, {88.0f, 88.0f}, 19.0f),
           Vertical(Rgb(0.20f, 0.20f, 0.22f), Rgb(0.10f, 0.10f, 0.11f), 4.0f, 188.0f));
    Shape slots = Segment({kLaneX[0], kNeutralY}, {kLaneX[2], kNeutralY}, 7.0f);
    for (float x : kLaneX) slots = Union(slots, Segment({x, kTopY}, {x, kBottomY}, 7.0f));
    p.Fill(slots, Rgb(0.0f, 0.0f, 0.0f));
    p.Fill([slots](Vector2 q) { return std::fabs(slots(q) + 0.5f) - 0.8f; }, Rgb(0.45f, 0.45f, 0.48f, 0.8f));
    const Color label = Rgb(0.88f, 0.88f, 0.9f);
    const Vector2 size{11.0f, 16.0f};
    const std::array<std::pair<const char*, Vector2>, 6> labels{{{"1", {kLaneX[0], kTopY - 41.0f}},
                                                                 {"2", {kLaneX[0], kBottomY + 21.0f}},
                                                                 {"3", {kLaneX[1], kTopY - 41.0f}},
                                                                 {"4", {kLaneX[1], kBottomY + 21.0f}},
                                                                 {"5", {kLaneX[2], kTopY - 41.0f}},
                                                                 {"R", {kLaneX[2], kBottomY + 21.0f}}}};
    for (const auto& [text, at] : labels) {
        p.Fill(Letters(text, at - Vector2(size.x * 0.5f, 0.0f), size, 0.0f, 1.6f),
               text[0] == 'R' ? Rgb(0.95f, 0.35f, 0.25f) : label);
    }
}

// A lever knob seen from above, with its boot's shadow.
void KnobAt(Picture& p, Vector2 at) {
    p.Fill(Circle(at + Vector2(3.0f, 4.0f), 19.0f), Rgb(0.0f, 0.0f, 0.0f, 0.45f));
    p.Fill(Circle(at, 18.0f), Rgb(0.02f, 0.02f, 0.02f));
    p.Fill(Circle(at, 16.0f),
           Radial(at - Vector2(6.0f, 6.0f), 22.0f, Rgb(0.62f, 0.63f, 0.66f), Rgb(0.10f, 0.10f, 0.11f)));
    p.Fill(Ring(at, 9.0f, 1.0f), Rgb(0.95f, 0.45f, 0.08f, 0.9f));
}

Picture Lever(Vector2 knob) {
    Picture p(static_cast<int>(kGate), static_cast<int>(kGate));
    GatePlate(p);
    KnobAt(p, knob);
    return p;
}

Picture GearKnob() {
    Picture p(96, 96);
    const Vector2 c{48.0f, 48.0f};
    p.Fill(Circle(c + Vector2(3.0f, 4.0f), 44.0f), Rgb(0.0f, 0.0f, 0.0f, 0.4f));
    p.Fill(Circle(c, 43.0f), Rgb(0.02f, 0.02f, 0.02f));
    p.Fill(Circle(c, 40.0f),
           Radial(c - Vector2(14.0f, 14.0f), 56.0f, Rgb(0.55f, 0.56f, 0.6f), Rgb(0.08f, 0.08f, 0.09f)));
    // The shift pattern engraved on top.
    const Color line = Rgb(0.92f, 0.92f, 0.95f);
    p.Fill(Segment({30.0f, 48.0f}, {66.0f, 48.0f}, 1.8f), line);
    for (float x : {30.0f, 48.0f, 66.0f}) p.Fill(Segment({x, 32.0f}, {x, 64.0f}, 1.8f), line);
    return p;
}

Picture RoundButton(Color face, const Shape& symbol) {
    Picture p(128, 128);
    const Vector2 c{64.0f, 64.0f};
    p.Fill(Circle(c + Vector2(2.0f, 3.0f), 60.0f), Rgb(0.0f, 0.0f, 0.0f, 0.4f));
    p.Fill(Circle(c, 60.0f), Rgb(0.02f, 0.02f, 0.02f));
    p.Fill(Circle(c, 56.0f), Vertical(Rgb(0.42f, 0.43f, 0.46f), Rgb(0.12f, 0.12f, 0.13f), 8.0f, 120.0f));
    p.Fill(Circle(c, 46.0f), Radial(c - Vector2(0.0f, 18.0f), 60.0f, face,
                                    Rgb(face.x * 0.35f, face.y * 0.35f, face.z * 0.35f)));
    p.Fill(symbol, Rgb(0.96f, 0.96f, 0.98f));
    return p;
}

Shape HornSymbol() {
    // A trumpet horn pointing right with sound waves.
    Shape horn = Union(
        Polygon(
            {{34.0f, 56.0f}, {52.0f, 56.0f}, {76.0f, 40.0f}, {76.0f, 88.0f}, {52.0f, 72.0f}, {34.0f, 72.0f}}),
        RoundBox({36.0f, 64.0f}, {6.0f, 12.0f}, 3.0f));
    for (float r : {12.0f, 22.0f}) horn = Union(horn, Arc({78.0f, 64.0f}, r, 2.5f, 50.0f, 130.0f));
    return horn;
}

// The car's side outline with an arrow up (raise) or down (lower) above it.
Shape SuspensionSymbol(bool up) {
    Shape car = Polyline({{28.0f, 84.0f},
                          {32.0f, 72.0f},
                          {48.0f, 70.0f},
                          {58.0f, 60.0f},
                          {78.0f, 60.0f},
                          {90.0f, 70.0f},
                          {100.0f, 72.0f},
                          {100.0f, 84.0f},
                          {28.0f, 84.0f}},
                         2.5f);
    car = Union(car, Union(Circle({46.0f, 88.0f}, 7.0f), Circle({84.0f, 88.0f}, 7.0f)));
    const float tip = up ? 26.0f : 52.0f, base = up ? 44.0f : 34.0f;
    const Shape arrow = Union(Polygon({{52.0f, base}, {76.0f, base}, {64.0f, tip}}),
                              Segment({64.0f, up ? base : 22.0f}, {64.0f, up ? 52.0f : base}, 3.5f));
    return Union(car, arrow);
}

}  // namespace

std::vector<SpriteAtlas::Picture> CockpitPictures() {
    std::vector<SpriteAtlas::Picture> out;
    out.push_back(SteeringWheel().ToPicture("cockpit_wheel"));
    const Color gas{0.25f, 0.95f, 0.35f, 1.0f}, brake{1.0f, 0.22f, 0.15f, 1.0f},
        clutch{1.0f, 0.68f, 0.1f, 1.0f};
    out.push_back(PedalPicture(104, 184, false, gas).ToPicture("cockpit_gas"));
    out.push_back(PedalPicture(104, 184, true, gas).ToPicture("cockpit_gas_pressed"));
    out.push_back(PedalPicture(144, 136, false, brake).ToPicture("cockpit_brake"));
    out.push_back(PedalPicture(144, 136, true, brake).ToPicture("cockpit_brake_pressed"));
    out.push_back(PedalPicture(128, 128, false, clutch).ToPicture("cockpit_clutch"));
    out.push_back(PedalPicture(128, 128, true, clutch).ToPicture("cockpit_clutch_pressed"));
    // The lever in each place the gear-lever picture names.
    const float left = kLaneX[0], mid = kLaneX[1], right = kLaneX[2];
    const std::array<std::pair<const char*, Vector2>, 11> levers{{
        {"lever_neutral", {mid, kNeutralY}},
        {"lever_1", {left, kTopY}},
        {"lever_2", {left, kBottomY}},
        {"lever_3", {mid, kTopY}},
        {"lever_4", {mid, kBottomY}},
        {"lever_5", {right, kTopY}},
        {"lever_reverse", {right, kBottomY}},
        {"lever_left", {left, kNeutralY}},
        {"lever_slightly_left", {(left + mid) * 0.5f, kNeutralY}},
        {"lever_right", {right, kNeutralY}},
        {"lever_slightly_right", {(mid + right) * 0.5f, kNeutralY}},
    }};
    for (const auto& [name, at] : levers) out.push_back(Lever(at).ToPicture(name));
    Picture gate(static_cast<int>(kGate), static_cast<int>(kGate));
    GatePlate(gate);
    out.push_back(gate.ToPicture("gear_gate"));
    out.push_back(GearKnob().ToPicture("gear_knob"));
    out.push_back(RoundButton({0.85f, 0.55f, 0.1f, 1.0f}, HornSymbol()).ToPicture("cockpit_horn"));
    out.push_back(
        RoundButton({0.15f, 0.45f, 0.85f, 1.0f}, SuspensionSymbol(true)).ToPicture("cockpit_raise"));
    out.push_back(
        RoundButton({0.15f, 0.45f, 0.85f, 1.0f}, SuspensionSymbol(false)).ToPicture("cockpit_lower"));
    return out;
}

}  // namespace platform::ui::paint
