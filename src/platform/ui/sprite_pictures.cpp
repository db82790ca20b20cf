// The pictures the UI draws, made in code. They are white and greys on transparent, so an
// Image's colour tints them; sizes are about the pixels they are shown at on a 720-line
// screen, so they stay sharp there.

#include <cmath>
#include <set>
#include <string>
#include <utility>

#include "platform/core/log.h"
#include "platform/ui/sprite_atlas.h"
#include "platform/ui/sprite_paint.h"

namespace platform::ui {

namespace {

using namespace paint;

constexpr Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};

Color Grey(float v, float a = 1.0f) { return {v, v, v, a}; }

// A light top fading to a darker bottom over a picture's height.
std::function<Color(Vector2)> Shade(float top, float bottom, float alpha, float height) {
    // The fade follows the height of the picture, not of the shape painted with it. The wheel's
    // hub, between y 96 and 160 of 256, therefore shows only the middle quarter of its fade, from
    // about 0.74 to 0.66.
    return
        [=](Vector2 p) { return Grey(top + (bottom - top) * std::clamp(p.y / height, 0.0f, 1.0f), alpha); };
}

Picture White() {
    Picture p(4, 4);
    // Written directly rather than filled with a shape, so every pixel is fully opaque up to the
    // border.
    for (Color& c : p.pixels) c = kWhite;
    return p;
}

Picture Wheel() {
    Picture p(256, 256);
    const Vector2 c{128.0f, 128.0f};
    // Outlines are made by painting a wider dark shape first and a narrower light one over it;
    // here 3 pixels of dark remain on either side of the rim.
    p.Fill(Ring(c, 112.0f, 13.0f), Grey(0.18f));
    p.Fill(Ring(c, 112.0f, 10.0f), Shade(0.95f, 0.7f, 1.0f, 256.0f));
    // Grips on the rim where the thumbs rest.
    for (float at : {-75.0f, 75.0f}) p.Fill(Arc(c, 112.0f, 12.0f, at - 18.0f, at + 18.0f), Grey(0.6f));
    // The spokes start at the centre and end on the rim. They have to come before the hub, which
    // hides the place where they meet.
    p.Fill(Segment(c, c + Vector2(-104.0f, 8.0f), 11.0f), Grey(0.75f));
    p.Fill(Segment(c, c + Vector2(104.0f, 8.0f), 11.0f), Grey(0.75f));
    p.Fill(Segment(c, c + Vector2(0.0f, 104.0f), 11.0f), Grey(0.7f));
    p.Fill(Circle(c, 36.0f), Grey(0.2f));
    p.Fill(Circle(c, 32.0f), Shade(0.85f, 0.55f, 1.0f, 256.0f));
    p.Fill(Ring(c, 22.0f, 2.0f), Grey(0.4f));
    // The top marker shows where straight ahead is.
    p.Fill(RoundBox({128.0f, 16.0f}, {6.0f, 11.0f}, 3.0f), kWhite);
    return p;
}

Picture Pedal(float width, float height) {
    Picture p(static_cast<int>(width), static_cast<int>(height));
    const Vector2 c{width * 0.5f, height * 0.5f};
    const Vector2 half{width * 0.5f - 3.0f, height * 0.5f - 3.0f};
    p.Fill(RoundBox(c, half, 14.0f), Grey(0.15f, 0.9f));
    p.Fill(RoundBox(c, half - Vector2(4.0f), 11.0f), Shade(0.9f, 0.65f, 1.0f, height));
    // Ribs every 16 pixels, stopping short of the lower edge: a height of 128 gives six, at y 22
    // to 102, and 176 gives nine.
    for (float y = 22.0f; y < height - 18.0f; y += 16.0f) {
        p.Fill(Segment({16.0f, y}, {width - 16.0f, y}, 3.0f), Grey(0.35f));
    }
    return p;
}

Picture ButtonRound() {
    Picture p(128, 128);
    const Vector2 c{64.0f, 64.0f};
    p.Fill(Circle(c, 61.0f), Grey(0.1f, 0.55f));
    p.Fill(Circle(c, 55.0f), Shade(1.0f, 0.75f, 0.9f, 128.0f));
    // Painted last, the ring covers radius 56 to 60 and leaves thin dark lines on both sides of
    // it.
    p.Fill(Ring(c, 58.0f, 2.0f), kWhite);
    return p;
}

Picture ButtonRounded() {
    Picture p(96, 96);
    const Vector2 c{48.0f, 48.0f};
    // The rounded corners end 2 + 20 = 22 pixels from the picture's edge, within the border of 24
    // that GeneratedSprites passes for this picture. Change the two together.
    p.Fill(RoundBox(c, {46.0f, 46.0f}, 20.0f), kWhite);
    p.Fill(RoundBox(c, {42.0f, 42.0f}, 16.0f), Shade(0.85f, 0.7f, 0.9f, 96.0f));
    return p;
}

Picture JoystickBase() {
    Picture p(256, 256);
    const Vector2 c{128.0f, 128.0f};
    p.Fill(Circle(c, 124.0f), Grey(0.15f, 0.35f));
    p.Fill(Ring(c, 120.0f, 3.0f), Grey(1.0f, 0.8f));
    p.Fill(Ring(c, 60.0f, 1.5f), Grey(1.0f, 0.35f));
    for (int i = 0; i < 4; ++i) {
        const float a = glm::radians(90.0f * static_cast<float>(i));
        // The directions run up, right, down and left, with side at a right angle to each. The
        // arrow tips lie at radius 108, clear of the ring's inner edge at 117.
        const Vector2 dir{std::sin(a), -std::cos(a)}, side{-dir.y, dir.x};
        const Vector2 tip = c + dir * 108.0f;
        p.Fill(Polygon({tip, tip - dir * 16.0f + side * 12.0f, tip - dir * 16.0f - side * 12.0f}),
               Grey(1.0f, 0.8f));
    }
    return p;
}

Picture JoystickKnob() {
    Picture p(128, 128);
    const Vector2 c{64.0f, 64.0f};
    // A shadow 3 pixels lower than the knob. The knob covers it at the top, while 5 pixels show at
    // the bottom, where it ends at y 127 and still fits the picture.
    p.Fill(Circle(c + Vector2(0.0f, 3.0f), 60.0f), Grey(0.0f, 0.35f));
    p.Fill(Circle(c, 58.0f), Shade(1.0f, 0.7f, 1.0f, 128.0f));
    p.Fill(Ring(c, 40.0f, 2.0f), Grey(0.55f));
    return p;
}

Picture Lamp() {
    Picture p(64, 64);
    const Vector2 c{32.0f, 32.0f};
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            const float d = glm::length(Vector2(x + 0.5f, y + 0.5f) - c) / 31.0f;
            const float glow = std::clamp(1.0f - d, 0.0f, 1.0f);
            // Squaring makes the glow fall off faster: halfway out it is 0.25 instead of 0.5. It
            // reaches zero at 31 pixels, before the picture's sides. This overwrites the pixels,
            // so the solid core must be filled afterwards.
            p.pixels[static_cast<std::size_t>(y) * 64 + x] = Color(1.0f, 1.0f, 1.0f, glow * glow);
        }
    }
    p.Fill(Circle(c, 13.0f), kWhite);
    return p;
}

Picture Needle() {
    Picture p(32, 256);
    // Points up; its pivot (the hub) sits 0.125 of the height above the bottom.
    p.Fill(Polygon({{16.0f, 4.0f}, {21.0f, 224.0f}, {11.0f, 224.0f}}), kWhite);
    p.Fill(Circle({16.0f, 224.0f}, 12.0f), Grey(0.85f));
    p.Fill(Circle({16.0f, 224.0f}, 5.0f), Grey(0.3f));
    return p;
}

Picture Dial() {
    Picture p(256, 256);
    const Vector2 c{128.0f, 128.0f};
    p.Fill(Circle(c, 125.0f), Grey(0.05f, 0.6f));
    p.Fill(Ring(c, 122.0f, 2.5f), Grey(0.9f));
    // 40 steps over 270°, from lower left (−135°) clockwise to lower right (+135°).
    for (int i = 0; i <= 40; ++i) {
        // A step is 6.75 degrees, and step 20 points straight up. Every fifth one is a long, thick
        // mark, nine in all; long and short marks end at the same radius.
        const float a = glm::radians(-135.0f + 270.0f * static_cast<float>(i) / 40.0f);
        const Vector2 dir{std::sin(a), -std::cos(a)};
        const bool major = i % 5 == 0;
        const float inner = major ? 92.0f : 102.0f;
        p.Fill(Segment(c + dir * inner, c + dir * 112.0f, major ? 3.0f : 1.5f), kWhite);
    }
    return p;
}

Picture Panel() {
    Picture p(64, 64);
    const Vector2 c{32.0f, 32.0f};
    p.Fill(RoundBox(c, {31.0f, 31.0f}, 14.0f), Grey(1.0f, 0.7f));
    // The inner box blends with the outer one instead of replacing it: alpha becomes 0.55 + 0.7 ×
    // 0.45 = 0.865, while the rim stays at 0.7.
    p.Fill(RoundBox(c, {29.0f, 29.0f}, 12.0f), Grey(0.9f, 0.55f));
    return p;
}

using Maker = std::function<std::vector<SpriteAtlas::Picture>()>;

struct Makers {
    std::vector<Maker> list;
    bool used = false;  ///< GeneratedSprites has run: later makers would go unseen
};

// Being local to the function, the list is created at the first call, so makers can be added even
// while other files' static objects are being initialised.
Makers& AddedMakers() {
    static Makers makers;
    return makers;
}

}  // namespace

// Only stores the maker; its pictures are made when GeneratedSprites runs. Must be called before
// that, and the result tells whether the maker was accepted.
bool AddGeneratedSprites(Maker maker) {
    Makers& makers = AddedMakers();
    if (makers.used) {
        Log::Error("AddGeneratedSprites: the sprite atlas is already built; these pictures are left out");
        return false;
    }
    makers.list.push_back(std::move(maker));
    return true;
}

// Builds the fixed pictures, the icons and the cockpit pictures first and runs the added makers
// last, so on a clash of names the built-in picture stays.
std::vector<SpriteAtlas::Picture> GeneratedSprites() {
    std::vector<SpriteAtlas::Picture> out;
    out.push_back(White().ToPicture("white"));
    out.push_back(Wheel().ToPicture("wheel"));
    out.push_back(Pedal(96.0f, 176.0f).ToPicture("pedal_throttle"));
    out.push_back(Pedal(128.0f, 128.0f).ToPicture("pedal_brake"));
    out.push_back(Pedal(128.0f, 128.0f).ToPicture("pedal_clutch"));
    out.push_back(Pedal(112.0f, 144.0f).ToPicture("pedal"));
    out.push_back(ButtonRound().ToPicture("button_round"));
    out.push_back(ButtonRounded().ToPicture("button_rounded", Vector4(24.0f)));
    out.push_back(JoystickBase().ToPicture("joystick_base"));
    out.push_back(JoystickKnob().ToPicture("joystick_knob"));
    out.push_back(Lamp().ToPicture("lamp"));
    out.push_back(Needle().ToPicture("needle"));
    out.push_back(Dial().ToPicture("dial"));
    out.push_back(Panel().ToPicture("panel", Vector4(16.0f)));
    for (const char* icon : {"icon_engine", "icon_headlights", "icon_indicator_left", "icon_indicator_right",
                             "icon_hazard", "icon_camera", "icon_abs", "icon_esp", "icon_tcs",
                             "icon_handbrake", "icon_nos", "arrow_left", "arrow_right", "icon_settings"}) {
        out.push_back(Icon(icon).ToPicture(icon));
    }
    for (SpriteAtlas::Picture& picture : CockpitPictures()) out.push_back(std::move(picture));
    Makers& makers = AddedMakers();
    // Set before the makers run, so a maker that calls AddGeneratedSprites itself is refused
    // instead of growing the list while it is being walked.
    makers.used = true;
    std::set<std::string> names;
    for (const SpriteAtlas::Picture& p : out) names.insert(p.name);
    for (const Maker& maker : makers.list) {
        for (SpriteAtlas::Picture& p : maker()) {
            // The set keeps its own copy of the name, so p can still be moved afterwards. It also
            // catches two makers using the same name, where the first one wins.
            if (!names.insert(p.name).second) {
                Log::Error("AddGeneratedSprites: a picture named '", p.name, "' is already packed; left out");
                continue;
            }
            out.push_back(std::move(p));
        }
    }
    return out;
}

}  // namespace platform::ui
