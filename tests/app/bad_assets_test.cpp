// The real program on broken data: a bad settings, ground-material or surface file, a scene
// or scenario with a number no double holds, a value no car can have, a scene nested far
// too deep. Each run exits non-zero on its own (no signal) with the problem named once.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

#include "run_kavodrive.h"

namespace {

namespace fs = std::filesystem;

// A copy of the shipped assets in which a test may break files.
class BadAssets : public ::testing::Test {
protected:
    void SetUp() override {
        const char* shipped = std::getenv("KAVO_ASSETS_DIR");
        ASSERT_NE(shipped, nullptr);
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = fs::temp_directory_path() /
               ("kavo_bad_assets_" + std::to_string(::getpid()) + "_" + test->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        fs::copy(shipped, dir_ / "assets", fs::copy_options::recursive);
    }
    void TearDown() override { fs::remove_all(dir_); }

    fs::path Asset(const std::string& relative) const { return dir_ / "assets" / relative; }
    fs::path Write(const fs::path& file, const std::string& text) const {
        std::ofstream(file) << text;
        return file;
    }
    // Replaces the first `from` in an asset file by `to`.
    fs::path Break(const std::string& relative, const std::string& from, const std::string& to) const {
        const fs::path file = Asset(relative);
        std::ifstream in(file);
        std::stringstream text;
        text << in.rdbuf();
        std::string s = text.str();
        const std::size_t at = s.find(from);
        EXPECT_NE(at, std::string::npos) << from << " not in " << relative;
        if (at != std::string::npos) s.replace(at, from.size(), to);
        return Write(file, s);
    }
    std::pair<int, std::string> Run(const std::string& arguments) const {
        return RunKavodrive(arguments,
                            "cd " + dir_.string() + " && KAVO_ASSETS_DIR=" + Asset("").string() + " ");
    }

    fs::path dir_;
};

// The lines of `output` that mention `text`.
std::vector<std::string> LinesWith(const std::string& output, const std::string& text) {
    std::vector<std::string> found;
    std::stringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        if (line.find(text) != std::string::npos) found.push_back(line);
    }
    return found;
}

// The problem text of a line, without the logger's or the program's prefix.
std::string Problem(std::string line) {
    for (const char* prefix : {"[error] ", "kavodrive: "}) {
        if (line.rfind(prefix, 0) == 0) line.erase(0, std::string(prefix).size());
    }
    return line;
}

struct Case {
    const char* name;
    std::string arguments;
    fs::path file;        // the file the error must name
    std::string problem;  // and what it must say about it
};

void ExpectNamedOnce(const Case& c, int code, const std::string& output) {
    SCOPED_TRACE(c.name);
    EXPECT_NE(code, 0) << output;
    EXPECT_LT(code, 128) << "ended by a signal: " << output;
    const std::vector<std::string> lines = LinesWith(output, c.file.string());
    ASSERT_FALSE(lines.empty()) << output;
    EXPECT_NE(lines.front().find(c.problem), std::string::npos) << output;
    // One problem, reported once (the scene loader's error line is repeated by the run as
    // its reason to stop; never more).
    std::set<std::string> problems;
    for (const std::string& line : lines) problems.insert(Problem(line));
    EXPECT_EQ(problems.size(), 1u) << output;
    EXPECT_LE(lines.size(), 2u) << output;
}

TEST_F(BadAssets, ABrokenResourceFileStopsTheRunsThatDriveNamingItOnce) {
    const fs::path scenario =
        Write(dir_ / "drive.json", R"({"seconds": 2, "inputs": [{"t": 0, "throttle": 1}]})");
    struct Broken {
        const char* name;
        std::string arguments;
        const char* file;
        const char* from;
        const char* to;
        const char* problem;
    };
    const Broken cases[] = {
        {"settings", "--headless --scenario " + scenario.string(), "Resources/Kavo_Settings.json",
         "\"fixedTimeStep\": 0.02", "\"fixedTimeStep\": 1e400",
         "not valid JSON at line 6, column 20: number overflow parsing '1e400'"},
        {"ground materials", "--headless --seconds 2", "Resources/Kavo_GroundMaterials.json",
         "\"forwardStiffness\": 1.0", "\"forwardStiffness\": -1",
         "Kavo_GroundMaterials.frictions[0].forwardStiffness: expected a number of at least 0, found -1"},
        {"surface", "--headless --scene main --seconds 2", "Resources/Surfaces/Asphalt.json",
         "\"dynamicFriction\": 0.9", "\"dynamicFriction\": }", "not valid JSON at line 3, column 22"},
    };
    for (const Broken& b : cases) {
        const fs::path shipped = fs::path(std::getenv("KAVO_ASSETS_DIR")) / b.file;
        const Case c{b.name, b.arguments, Break(b.file, b.from, b.to), b.problem};
        const auto [code, output] = Run(c.arguments);
        ExpectNamedOnce(c, code, output);
        EXPECT_NE(output.find("kavodrive: stopped"), std::string::npos) << output;
        fs::copy(shipped, c.file, fs::copy_options::overwrite_existing);  // mended for the next case
    }
}

TEST_F(BadAssets, BadScenesAndScenariosStopNamingTheFileAndField) {
    std::string deep = "{\"objects\": [";
    for (int i = 0; i < 50000; ++i) deep += "{\"name\": \"L\", \"children\": [";
    deep += "{\"name\": \"Leaf\"}";
    for (int i = 0; i < 50000; ++i) deep += "]}";
    deep += "]}";
    const Case cases[] = {
        {"huge number", "",
         Write(dir_ / "huge.json",
               "{\"objects\": [\n  {\"name\": \"Box\", \"transform\": {\"position\": [0, 1e400, 0]}}]}"),
         "not valid JSON at line 2, column 49: number overflow parsing '1e400'"},
        {"float overflow", "",
         Write(dir_ / "yaw.json",
               R"({"objects": [{"name": "Box", "transform": {"rotation": [0, 1e39, 0]}}]})"),
         "object 'Box': transform.rotation[1]: expected a finite number that fits a float, found 1e+39"},
        {"negative mass", "",
         Write(dir_ / "mass.json",
               R"({"objects": [{"name": "Crate", "components": [{"type": "RigidBody", "mass": -1}]}]})"),
         "object 'Crate': RigidBody.mass: expected a number above 0 and at most 1e+07, found -1"},
        {"deep", "", Write(dir_ / "deep.json", deep), "nested deeper than 1024 levels of arrays and objects"},
    };
    for (const Case& c : cases) {
        const auto [code, output] = Run("--headless --seconds 1 --scene " + c.file.string());
        ExpectNamedOnce(c, code, output);
    }
    const Case scenario{"scenario", "", Write(dir_ / "scenario.json", "{\"seconds\": 1e400}"),
                        "not valid JSON at line 1, column 13: number overflow parsing '1e400'"};
    const auto [code, output] = Run("--headless --scenario " + scenario.file.string());
    ExpectNamedOnce(scenario, code, output);
}

}  // namespace
