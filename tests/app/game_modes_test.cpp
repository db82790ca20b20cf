// The game's own modes through the real executable: the headless demo drive, the screenshot
// mode and the windowed game under a virtual display.

#include <cmath>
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

fs::path Scratch(const std::string& name) { return ScratchFile(name); }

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

// Mean absolute difference of two same-sized PNGs over every channel of every pixel
// (0 … 255; negative when they cannot be read or differ in size).
double MeanDifference(const fs::path& a, const fs::path& b) {
    int wa = 0, ha = 0, wb = 0, hb = 0, n = 0;
    unsigned char* pa = stbi_load(a.string().c_str(), &wa, &ha, &n, 3);
    unsigned char* pb = stbi_load(b.string().c_str(), &wb, &hb, &n, 3);
    double sum = -1.0;
    if (pa && pb && wa == wb && ha == hb && wa > 0) {
        sum = 0.0;
        for (int i = 0; i < 3 * wa * ha; ++i) sum += std::abs(int(pa[i]) - int(pb[i]));
        sum /= 3.0 * wa * ha;
    }
    stbi_image_free(pa);
    stbi_image_free(pb);
    return sum;
}

// A picture shows what the chosen camera settles on: taken with the default frame count it
// looks like one taken two seconds in. The roadside, cinematic and top views put their rigs
// in place during their first frames, so a first frame would show an empty road, the ground
// from the world origin or the inside of the car.
TEST(Screenshot, EachCameraShowsTheViewItSettlesOn) {
    for (const int camera : {0, 3, 4, 5}) {
        SCOPED_TRACE("camera " + std::to_string(camera));
        const fs::path first = Scratch("camera" + std::to_string(camera) + ".png");
        const fs::path later = Scratch("camera" + std::to_string(camera) + "_later.png");
        const std::string common = " --camera " + std::to_string(camera) + " --size 160x90";
        const auto [code, output] = RunKavodrive("--screenshot " + first.string() + common, VirtualDisplay());
        if (code != 0 && output.find("no picture can be drawn") != std::string::npos) {
            GTEST_SKIP() << "no GL on this machine: " << output;
        }
        ASSERT_EQ(code, 0) << output;
        const auto [laterCode, laterOutput] =
            RunKavodrive("--screenshot " + later.string() + " --frames 120" + common, VirtualDisplay());
        ASSERT_EQ(laterCode, 0) << laterOutput;
        EXPECT_GT(Colours(first), 16u);
        const double difference = MeanDifference(first, later);
        EXPECT_GE(difference, 0.0);
        EXPECT_LT(difference, 2.0) << "mean difference per channel";
        RecordProperty("camera" + std::to_string(camera) + "MeanDifference", std::to_string(difference));
    }
}

// A scripted drive's last frame: the picture has the scenario's screen size unless --size
// says otherwise, and shows where the drive got to, not where it started.
TEST(Screenshot, AScenarioDrawsItsLastFrameAtItsScreenOrTheAskedSize) {
    const fs::path scenario = Scratch("drive.json");
    std::ofstream(scenario) << R"({"scene": "proving_ground", "spawn": "start", "seconds": 4,
        "screen": [240, 160], "inputs": [{"t": 0, "throttle": 1, "steer": 0.4}]})";
    const fs::path early = Scratch("drive_early.png");
    const fs::path late = Scratch("drive_late.png");
    const fs::path sized = Scratch("drive_sized.png");
    const std::string drive = "--scenario " + scenario.string() + " --camera 0 --screenshot ";
    const auto [code, output] = RunKavodrive(drive + late.string(), VirtualDisplay());
    if (code != 0 && output.find("no picture can be drawn") != std::string::npos) {
        GTEST_SKIP() << "no GL on this machine: " << output;
    }
    ASSERT_EQ(code, 0) << output;
    EXPECT_NE(output.find("scenario ran 4.00 s"), std::string::npos) << output;
    EXPECT_NE(output.find("240x160 picture"), std::string::npos) << output;
    EXPECT_NE(output.find("saved " + late.string()), std::string::npos) << output;
    int w = 0, h = 0;
    EXPECT_GT(Colours(late, &w, &h), 16u);
    EXPECT_EQ(w, 240);
    EXPECT_EQ(h, 160);

    const auto [sizedCode, sizedOutput] =
        RunKavodrive(drive + sized.string() + " --size 96x128", VirtualDisplay());
    ASSERT_EQ(sizedCode, 0) << sizedOutput;
    EXPECT_GT(Colours(sized, &w, &h), 16u);
    EXPECT_EQ(w, 96);
    EXPECT_EQ(h, 128);

    const auto [earlyCode, earlyOutput] =
        RunKavodrive(drive + early.string() + " --seconds 0.1", VirtualDisplay());
    ASSERT_EQ(earlyCode, 0) << earlyOutput;
    const double difference = MeanDifference(early, late);
    RecordProperty("earlyLateMeanDifference", std::to_string(difference));
    EXPECT_GT(difference, 5.0) << "mean difference per channel between 0.1 s and 4 s into the drive";
}

TEST(Windowed, RunsUnderAVirtualDisplayAndQuitsCleanly) {
    if (VirtualDisplay().empty()) GTEST_SKIP() << "no xvfb-run";
    const auto [code, output] = RunKavodrive("--seconds 1.5 --size 320x180", VirtualDisplay());
    EXPECT_EQ(code, 0) << output;
    EXPECT_NE(output.find("driving at"), std::string::npos) << output;
}

TEST(Windowed, WithoutADisplayFallsBackToTheDemoDrive) {
    const fs::path csv = Scratch("fallback.csv");
    const auto [code, output] = RunKavodrive("--seconds 2 --telemetry " + csv.string(),
                                             "env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11 ");
    EXPECT_EQ(code, 0) << output;
    EXPECT_NE(output.find("no display could be opened"), std::string::npos) << output;
    EXPECT_TRUE(fs::exists(csv));
}

}  // namespace
