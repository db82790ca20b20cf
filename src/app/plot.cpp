/*
 * Draws a drive's samples into an RGBA image in memory. The samples' largest values set the
 * scales, which are rounded up to whole grid steps; the grid, the curves and the text are then
 * drawn in that order through a small canvas that clips at the image's edges. Later drawing covers
 * earlier drawing, so the order decides what stays visible.
 */
#include "app/plot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace app {

using platform::Image;

namespace {

struct Rgb {
    std::uint8_t r, g, b;
};

constexpr Rgb kBackground{250, 250, 250};
constexpr Rgb kGrid{220, 220, 225};
constexpr Rgb kFrame{60, 60, 70};
constexpr Rgb kSpeed{30, 90, 200};
constexpr Rgb kRpm{210, 50, 40};

class Canvas {
public:
    explicit Canvas(Image& image) : image_(image) {}

    void Put(int x, int y, Rgb c) {
        // Clipping here lets Fill and Line run past the edges without checks of their own, such as
        // the doubled pixel below the bottom row.
        if (x < 0 || y < 0 || x >= image_.width || y >= image_.height) return;
        // Rows run from the top, four bytes a pixel. Widening y first keeps the product out of int
        // arithmetic.
        std::uint8_t* p = &image_.rgba[(static_cast<std::size_t>(y) * image_.width + x) * 4];
        p[0] = c.r;
        p[1] = c.g;
        p[2] = c.b;
        p[3] = 255;
    }
    // The far edges x1 and y1 are not drawn, so a one-pixel line is (y, y + 1) and a reversed or
    // empty range draws nothing.
    void Fill(int x0, int y0, int x1, int y1, Rgb c) {
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) Put(x, y, c);
        }
    }
    // A line two pixels thick (Bresenham, with the pixel below doubled).
    void Line(float fx0, float fy0, float fx1, float fy1, Rgb c) {
        int x0 = static_cast<int>(std::lround(fx0)), y0 = static_cast<int>(std::lround(fy0));
        const int x1 = static_cast<int>(std::lround(fx1)), y1 = static_cast<int>(std::lround(fy1));
        const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
        const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
        // dy is held negative, so one error term serves both axes and all directions. From (0, 0)
        // to (4, 2) it starts at 4 - 2 = 2 and visits (1, 1), (2, 1), (3, 2) and (4, 2).
        int error = dx + dy;
        for (;;) {
            Put(x0, y0, c);
            Put(x0, y0 + 1, c);
            if (x0 == x1 && y0 == y1) break;
            // Both tests use the value from before either step, so a single pass can move
            // diagonally.
            const int e2 = 2 * error;
            if (e2 >= dy) {
                error += dy;
                x0 += sx;
            }
            if (e2 <= dx) {
                error += dx;
                y0 += sy;
            }
        }
    }
    // Text at (x, y) top left, `scale` pixels per font unit; returns its width in pixels.
    int Text(int x, int y, const std::string& text, Rgb c, int scale = 2) {
        return platform::DrawText(image_, x, y, text, platform::Color(c.r, c.g, c.b, 255) / 255.0f, scale);
    }

private:
    Image& image_;
};

// A round step for a scale that reaches `top` in about `ticks` steps.
float NiceStep(float top, int ticks) {
    // The lower bound keeps log10 away from zero. For a top of 130 in 6 ticks, raw is 21.7 and
    // power 10, and 2.5 is the first multiple that reaches it, giving a step of 25.
    const float raw = std::max(top, 1e-3f) / static_cast<float>(ticks);
    const float power = std::pow(10.0f, std::floor(std::log10(raw)));
    for (const float m : {1.0f, 1.25f, 1.5f, 2.0f, 2.5f, 5.0f, 10.0f}) {
        if (m * power >= raw) return m * power;
    }
    return 10.0f * power;
}

std::string Number(float v) {
    char text[32];
    // Values within 0.001 of a whole number lose their decimals, so float error in a multiplied
    // step does not show: 25 prints as "25", 7.5 as "7.5".
    std::snprintf(text, sizeof text, std::abs(v - std::round(v)) < 1e-3f ? "%.0f" : "%.1f", v);
    return text;
}

}  // namespace

Image PlotSpeedAndRpm(const std::vector<TelemetryRecorder::Sample>& samples, int width, int height) {
    Image image;
    // The smallest size still leaves 30 x 40 pixels inside the fixed margins, so the chart area
    // never turns inside out.
    image.width = std::max(width, 200);
    image.height = std::max(height, 150);
    image.rgba.assign(static_cast<std::size_t>(image.width) * image.height * 4, 255);
    Canvas canvas(image);
    canvas.Fill(0, 0, image.width, image.height, kBackground);

    const int left = 80, right = image.width - 90, top = 50, bottom = image.height - 60;
    // These floors keep the divisions below away from zero and give an empty or motionless run a
    // usable scale.
    float tMax = 1.0f, vMax = 10.0f, rpmMax = 1000.0f;
    for (const auto& s : samples) {
        tMax = std::max(tMax, s.t);
        vMax = std::max(vMax, std::abs(s.speed));
        rpmMax = std::max(rpmMax, s.engineRPM);
    }
    const float tStep = NiceStep(tMax, 10), vStep = NiceStep(vMax, 6);
    // Rounding up to a whole step puts the last grid line on the chart's edge: 130 km/h with a
    // step of 25 becomes 150, which makes 6 rows.
    tMax = std::ceil(tMax / tStep) * tStep;
    vMax = std::ceil(vMax / vStep) * vStep;
    // The RPM scale shares the speed scale's grid lines, with a round step of its own.
    const int rows = static_cast<int>(std::lround(vMax / vStep));
    // NiceStep returns at least top / rows, so the curve still fits: 6800 rpm over 6 rows gives a
    // step of 1250 and a scale to 7500.
    rpmMax = NiceStep(rpmMax, rows) * static_cast<float>(rows);
    auto X = [&](float t) { return left + (right - left) * t / tMax; };
    // Pixel rows grow downward, so values are taken off the bottom edge. Speed must be passed as a
    // magnitude, as the scale was built from magnitudes.
    auto YSpeed = [&](float v) { return bottom - (bottom - top) * v / vMax; };
    auto YRpm = [&](float r) { return bottom - (bottom - top) * r / rpmMax; };

    // Grid on the speed scale, with both scales' labels on the same lines.
    for (int i = 0; i <= rows; ++i) {
        const int y = static_cast<int>(std::lround(YSpeed(vStep * static_cast<float>(i))));
        canvas.Fill(left, y, right, y + 1, kGrid);
        const std::string v = Number(vStep * static_cast<float>(i));
        // Right-aligns the label by allowing 12 pixels a character: "150" starts 36 + 10 pixels
        // left of the axis.
        canvas.Text(left - 10 - static_cast<int>(v.size()) * 12, y - 6, v, kSpeed);
        canvas.Text(right + 8, y - 6, Number(rpmMax * static_cast<float>(i) / static_cast<float>(rows)),
                    kRpm);
    }
    // The small margin keeps the last line when repeated adding lands just above tMax.
    for (float t = 0.0f; t <= tMax + 1e-3f; t += tStep) {
        const int x = static_cast<int>(std::lround(X(t)));
        canvas.Fill(x, top, x + 1, bottom, kGrid);
        canvas.Text(x - 8, bottom + 8, Number(t), kFrame);
    }
    canvas.Fill(left, top, right, top + 1, kFrame);
    canvas.Fill(left, bottom, right + 1, bottom + 1, kFrame);
    canvas.Fill(left, top, left + 1, bottom, kFrame);
    canvas.Fill(right, top, right + 1, bottom, kFrame);

    // Starting at 1 pairs each sample with the one before it, so an empty list or a single sample
    // draws no curve. Speed goes second and lies on top where the curves cross.
    for (std::size_t i = 1; i < samples.size(); ++i) {
        const auto& a = samples[i - 1];
        const auto& b = samples[i];
        canvas.Line(X(a.t), YRpm(a.engineRPM), X(b.t), YRpm(b.engineRPM), kRpm);
        canvas.Line(X(a.t), YSpeed(std::abs(a.speed)), X(b.t), YSpeed(std::abs(b.speed)), kSpeed);
    }

    canvas.Text(left, 14, "Kavo Drive - demo drive", kFrame, 3);
    const int w = canvas.Text(right - 330, 18, "speed (km/h)", kSpeed);
    canvas.Text(right - 330 + w + 24, 18, "engine RPM", kRpm);
    canvas.Text((left + right) / 2 - 30, bottom + 32, "time (s)", kFrame);
    return image;
}

}  // namespace app
