// The game's own modes through the real executable: the headless demo drive, the screenshot
// mode and the windowed game under a virtual display.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include <gtest/gtest.h>
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

#include "run_kavodrive.h"

namespace {

namespace fs = std::filesystem;

fs::path Scratch(const std::string& name) {
    const fs::path dir = fs::temp_directory_path() / "kavo_game_modes";
    fs::create_directories(dir);
    const fs::path file = dir / name;
    fs::remove(file);
    return file;
}

// A virtual X display for the commands, when this machine has one to offer.
std::string VirtualDisplay() {
    static const bool has = std::system("command -v xvfb-run > /dev/null 2>&1") == 0;
    return has ? "xvfb-run -a -s '-screen 0 1280x720x24' " : "";
}

// How many distinct colours a PNG holds (0 when it cannot be read).
std::size_t Colours(const fs::path& png, int* width = nullptr, int* height = nullptr) {
    int w = 0, h = 0, n = 0;
    unsigned char* pixels = stbi_load(png.string().c_str(), &w, &h, &n, 3);
    if (!pixels) return 0;
    std::set<unsigned> colours;
    for (int i = 0; i < w * h; ++i) {
        colours.insert(pixels[3 * i] << 16 | pixels[3 * i + 1] << 8 | pixels[3 * i + 2]);
    }
    stbi_image_free(pixels);
    if (width) *width = w;
    if (height) *height = h;
    return colours.size();
}

TEST(DemoDrive, WritesTelemetryAndAPlotAndNamesBoth) {
    const fs::path csv = Scratch("demo.csv");
    const fs::path png = Scratch("demo.png");
    const auto [code, output] = RunKavodrive("--headless --seconds 8 --telemetry " + csv.string());
    ASSERT_EQ(code, 0) << output;
    const std::string last = output.substr(output.rfind("kavodrive:"));
    EXPECT_NE(last.find(csv.string()), std::string::npos) << last;
    EXPECT_NE(last.find(png.string()), std::string::npos) << last;
    std::ifstream in(csv);
    std::size_t lines = 0;
    for (std::string line; std::getline(in, line);) ++lines;
    EXPECT_EQ(lines, 1u + 400u);  // header and 8 s of 0.02 s steps
    EXPECT_GT(Colours(png), 4u);
}

TEST(Screenshot, OneFrameOfTheGameIsNeitherBlankNorOneColour) {
    const fs::path png = Scratch("frame.png");
    const auto [code, output] =
        RunKavodrive("--screenshot " + png.string() + " --frames 2 --size 320x180", VirtualDisplay());
    if (code != 0 && output.find("no picture can be drawn") != std::string::npos) {
        GTEST_SKIP() << "no GL on this machine: " << output;
    }
    ASSERT_EQ(code, 0) << output;
    int w = 0, h = 0;
    EXPECT_GT(Colours(png, &w, &h), 16u);
    EXPECT_EQ(w, 320);
    EXPECT_EQ(h, 180);
}

TEST(Windowed, RunsUnderAVirtualDisplayAndQuitsCleanly) {
    if (VirtualDisplay().empty()) GTEST_SKIP() << "no xvfb-run";
    const auto [code, output] = RunKavodrive("--seconds 1.5 --size 320x180", VirtualDisplay());
    EXPECT_EQ(code, 0) << output;
    EXPECT_NE(output.find("driving at"), std::string::npos) << output;
}

TEST(Windowed, WithoutADisplayFallsBackToTheDemoDrive) {
    const fs::path csv = Scratch("fallback.csv");
    const auto [code, output] =
        RunKavodrive("--seconds 2 --telemetry " + csv.string(), "env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11 ");
    EXPECT_EQ(code, 0) << output;
    EXPECT_NE(output.find("no display could be opened"), std::string::npos) << output;
    EXPECT_TRUE(fs::exists(csv));
}

}  // namespace
