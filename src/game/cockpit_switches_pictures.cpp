// The pictures of the light switches and the instrument cluster, made in code and packed into
// the UI's sprite atlas. Each cluster widget has a lit picture (the amber of a lit cluster)
// and an unlit one (dark grey), named "<widget>_acik" / "<widget>_kapali".

#include <cmath>
#include <string>
#include <vector>

#include "platform/ui/sprite_atlas.h"
#include "platform/ui/sprite_paint.h"

namespace {

using namespace platform::ui::paint;
using platform::Color;
using platform::Vector2;
using Pictures = std::vector<platform::ui::SpriteAtlas::Picture>;

constexpr Color kLit{1.0f, 0.62f, 0.18f, 1.0f};     ///< amber of the lit cluster
constexpr Color kUnlit{0.32f, 0.32f, 0.34f, 1.0f};  ///< grey of the dark cluster
constexpr Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};

Color Faded(Color c, float alpha) { return {c.x, c.y, c.z, c.w * alpha}; }

// A needle pointing up with its hub near the bottom (its pivot: 0.5, 0.15).
Picture Needle(int width, int height, const Color& colour, bool glow) {
    Picture p(width, height);
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    const Vector2 hub{w * 0.5f, h * 0.85f};
    if (glow) p.Fill(Segment({w * 0.5f, 6.0f}, hub, w * 0.3f), Faded(colour, 0.25f));
    p.Fill(Polygon({{w * 0.5f, 4.0f}, {w * 0.5f + w * 0.14f, hub.y}, {w * 0.5f - w * 0.14f, hub.y}}), colour);
    p.Fill(Circle(hub, w * 0.3f), Color(0.15f, 0.15f, 0.15f, 1.0f));
    p.Fill(Circle(hub, w * 0.16f), colour);
    return p;
}

// The cluster's LED ring: marks round a 270 degree arc.
Picture LedRing(const Color& colour, bool glow) {
    Picture p(192, 192);
    const Vector2 c{96.0f, 96.0f};
    if (glow) p.Fill(Arc(c, 84.0f, 8.0f, -135.0f, 135.0f), Faded(colour, 0.3f));
    p.Fill(Arc(c, 84.0f, 2.0f, -135.0f, 135.0f), colour);
    for (int i = 0; i <= 12; ++i) {
        const float a = glm::radians(-135.0f + 270.0f * static_cast<float>(i) / 12.0f);
        const Vector2 dir{std::sin(a), -std::cos(a)};
        p.Fill(Segment(c + dir * 66.0f, c + dir * 80.0f, i % 3 == 0 ? 3.0f : 1.6f), colour);
    }
    return p;
}

// The fan panel: a three-bladed fan in a rounded frame.
Picture FanPanel(const Color& colour, bool glow) {
    Picture p(96, 64);
    const Vector2 c{48.0f, 32.0f};
    p.Fill(RoundBox(c, {46.0f, 30.0f}, 10.0f), Color(0.08f, 0.08f, 0.09f, 0.9f));
    p.Fill(Subtract(RoundBox(c, {45.0f, 29.0f}, 10.0f), RoundBox(c, {42.0f, 26.0f}, 8.0f)), colour);
    if (glow) p.Fill(Circle(c, 22.0f), Faded(colour, 0.2f));
    for (int i = 0; i < 3; ++i) {
        const float a = glm::radians(120.0f * static_cast<float>(i));
        const Vector2 dir{std::sin(a), -std::cos(a)};
        p.Fill(Segment(c + dir * 4.0f, c + dir * 17.0f, 5.0f), colour);
    }
    p.Fill(Circle(c, 4.0f), Color(0.08f, 0.08f, 0.09f, 1.0f));
    return p;
}

// The illumination panel: a soft strip of light.
Picture Illumination() {
    Picture p(256, 32);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 256; ++x) {
            const float dy = std::abs((static_cast<float>(y) + 0.5f) / 16.0f - 1.0f);
            const float dx = std::abs((static_cast<float>(x) + 0.5f) / 128.0f - 1.0f);
            const float glow = std::clamp(1.0f - dy, 0.0f, 1.0f) * std::clamp((1.0f - dx) * 4.0f, 0.0f, 1.0f);
            p.pixels[static_cast<std::size_t>(y) * 256 + x] = Color(kLit.x, kLit.y, kLit.z, glow * glow);
        }
    }
    return p;
}

// The lit cigarette lighter: a glowing coil in its socket.
Picture Lighter() {
    Picture p(64, 64);
    const Vector2 c{32.0f, 32.0f};
    p.Fill(Circle(c, 30.0f), Color(0.12f, 0.12f, 0.13f, 1.0f));
    p.Fill(Ring(c, 27.0f, 2.0f), Color(0.5f, 0.5f, 0.52f, 1.0f));
    p.Fill(Circle(c, 20.0f), Color(1.0f, 0.35f, 0.05f, 0.35f));
    for (float r : {6.0f, 11.0f, 16.0f}) p.Fill(Ring(c, r, 1.8f), Color(1.0f, 0.45f, 0.08f, 1.0f));
    return p;
}

// The indicator stalk seen from the driver: a rod from the column with a knob at its end,
// pointing up from its pivot at the bottom.
Picture Stalk() {
    Picture p(48, 192);
    p.Fill(RoundBox({24.0f, 176.0f}, {20.0f, 14.0f}, 6.0f), Color(0.2f, 0.2f, 0.22f, 1.0f));
    p.Fill(Segment({24.0f, 170.0f}, {24.0f, 40.0f}, 7.0f), Color(0.28f, 0.28f, 0.3f, 1.0f));
    p.Fill(RoundBox({24.0f, 30.0f}, {11.0f, 26.0f}, 9.0f), Color(0.35f, 0.35f, 0.37f, 1.0f));
    p.Fill(Segment({24.0f, 14.0f}, {24.0f, 46.0f}, 2.0f), kWhite);
    return p;
}

Pictures Make() {
    Pictures out;
    for (bool lit : {true, false}) {
        const Color colour = lit ? kLit : kUnlit;
        const std::string suffix = lit ? "_acik" : "_kapali";
        out.push_back(Needle(32, 160, colour, lit).ToPicture("km_ibre" + suffix));
        out.push_back(Needle(32, 160, colour, lit).ToPicture("devir_ibre" + suffix));
        out.push_back(Needle(20, 80, colour, lit).ToPicture("depo_ibre" + suffix));
        out.push_back(Needle(20, 80, colour, lit).ToPicture("hararet_ibre" + suffix));
        out.push_back(LedRing(colour, lit).ToPicture("gosterge_led" + suffix));
        out.push_back(FanPanel(colour, lit).ToPicture("fan_panel" + suffix));
    }
    out.push_back(Illumination().ToPicture("aydinlatma_panel"));
    out.push_back(Lighter().ToPicture("cakmak"));
    out.push_back(Stalk().ToPicture("sinyal_kolu"));
    return out;
}

[[maybe_unused]] const bool kAdded = platform::ui::AddGeneratedSprites(Make);

}  // namespace
