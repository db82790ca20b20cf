// Bad arguments and bad files through the real executable: each run exits non-zero, is not
// killed by a signal, reports nothing as saved, and says on stderr, in one line, what is wrong.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "run_kavodrive.h"

namespace {

namespace fs = std::filesystem;

// Files the rows point at, made once in a scratch folder.
struct Fixture {
    // The process id keeps test programs running at the same time out of each other's folder. Both
    // tests in this program use the same path, which works because each one's Fixture is destroyed
    // before the next is made.
    fs::path dir = fs::temp_directory_path() / ("kavo_bad_input_" + std::to_string(getpid()));
    // The variable is tested before use because a path cannot be built from a null pointer. The
    // result may be relative, so every link below goes through fs::absolute: a relative link
    // target would be resolved from the link's own folder, not from the working directory.
    fs::path assets = fs::path(std::getenv("KAVO_ASSETS_DIR") ? std::getenv("KAVO_ASSETS_DIR") : "assets");

    // The filesystem calls here throw on failure. A throw ends the test before any row runs, and
    // since the destructor does not run for a half-built object, the folder then stays behind.
    Fixture() {
        // Process ids are reused, and a folder left by an earlier run would make the
        // create_symlink calls below fail on links that already exist.
        fs::remove_all(dir);
        fs::create_directories(dir);
        // An ordinary file that rows use as if it were a folder: opening "plain_file/out.png"
        // fails with "Not a directory".
        Write("plain_file", "not a folder");
        // Valid in itself, so a row that runs it can fail only through its other arguments or its
        // assets. Half a second keeps the run short.
        Write("ok.json", R"({"seconds": 0.5})");
        // Assets whose player car is an empty object, and assets without the map; the rest
        // is the real assets folder, linked.
        MakeAssets("car_without_controller", [&](const fs::path& root) {
            // This must be a real folder, not a link to the shipped one. The car file written
            // below would otherwise go through the link and overwrite the real prefab. The camera
            // is linked singly, so that the car is the one prefab that differs.
            fs::create_directories(root / "prefabs");
            fs::create_symlink(fs::absolute(assets / "prefabs" / "kavo_camera.json"),
                               root / "prefabs" / "kavo_camera.json");
            // Valid JSON, so the run gets past parsing and has to notice that the controller
            // itself is absent.
            std::ofstream(root / "prefabs" / "kavo_default_car.json") << "{}";
            fs::create_directory_symlink(fs::absolute(assets / "scenes"), root / "scenes");
        });
        MakeAssets("no_map", [&](const fs::path& root) {
            fs::create_directory_symlink(fs::absolute(assets / "prefabs"), root / "prefabs");
            // A real folder again, so that scenes can be picked one by one; main.json is the one
            // the tests expect to be missing.
            fs::create_directories(root / "scenes");
            // The proving ground has to stay in this list: the second test expects the demo to
            // fall back on it.
            for (const char* scene : {"empty.json", "proving_ground.json"}) {
                fs::create_symlink(fs::absolute(assets / "scenes" / scene), root / "scenes" / scene);
            }
        });
    }
    // remove_all deletes symbolic links without following them, so the real assets behind the
    // links are untouched.
    ~Fixture() { fs::remove_all(dir); }

    // Returns the full path, so a caller can create a file and name it in one expression. An
    // existing file of that name is replaced. It is const because it changes the disk and not the
    // object, and the tests hold a const Fixture.
    std::string Write(const std::string& name, const std::string& text) const {
        // The stream is a temporary, closed at the end of this statement, so the text is on file
        // before the path is handed out.
        std::ofstream(dir / name) << text;
        return (dir / name).string();
    }
    // Makes an assets folder that shares the real Resources and leaves the prefabs and scenes to
    // `fill`, which gets the new root. `fill` must not write below Resources, since that link
    // leads into the real assets. Each name can be used once per Fixture, because creating the
    // link again would throw.
    template <typename Fill>
    void MakeAssets(const std::string& name, Fill fill) const {
        const fs::path root = dir / name;
        fs::create_directories(root);
        fs::create_directory_symlink(fs::absolute(assets / "Resources"), root / "Resources");
        fill(root);
    }
    // Only forms the path; nothing is created.
    std::string Path(const std::string& name) const { return (dir / name).string(); }
};

// One run and what is expected of it. The texts hold {dir} unexpanded until the loop runs them.
// The prefix goes in front of the command as shell text, so it carries its own separator: a
// trailing blank after a variable, or a semicolon after `ulimit -f 16`.
struct Row {
    std::string name;
    std::string arguments;           ///< with {dir} for the scratch folder
    std::string prefix;              ///< variables for the run, with {dir}
    // Every entry must occur somewhere in the line, in any order. {dir} works here too, as in the
    // row for a missing assets folder.
    std::vector<std::string> names;  ///< what the error line must mention
};

// Takes its text by value and edits that copy. "{dir}/none.json" becomes, say,
// "/tmp/kavo_bad_input_123/none.json".
std::string Expand(std::string text, const Fixture& f) {
    // The 5 is the length of "{dir}". Each search starts again from the front, so the loop ends
    // only because the folder's own path does not contain "{dir}".
    for (std::size_t at; (at = text.find("{dir}")) != std::string::npos;) text.replace(at, 5, f.dir.string());
    return text;
}

// The lines of stderr that are not the log's information lines.
std::vector<std::string> ErrorLines(const std::string& err) {
    // Anything without the information prefix counts, including warnings, blank lines and messages
    // from the shell, so a second complaint from any source shows up in the line count. A last
    // line without a line break is counted as well.
    std::vector<std::string> lines;
    std::stringstream in(err);
    for (std::string line; std::getline(in, line);) {
        // Searching backwards from position 0 can match only at the very start, so a line that
        // merely mentions "[info] " further on is kept.
        if (line.rfind("[info] ", 0) != 0) lines.push_back(line);
    }
    return lines;
}

// Writes the scenario and returns the arguments that run it. The files are written while the row
// table is being built, before the first run, so each row needs a name of its own: with a shared
// name the later text would replace the earlier one and both rows would run it. "ok" is taken by
// the Fixture. The path comes last, so a row can append further options, as the one with "
// --touch" does.
std::string Scenario(const Fixture& f, const std::string& name, const std::string& json) {
    return "--headless --scenario " + f.Write(name + ".json", json);
}

// Runs every row and checks it with EXPECT, so one bad row does not hide the others. To add a
// case, add a row with a single mistake in it: a second mistake could be the one reported, and the
// names would then not match.
TEST(BadInput, EachIsRefusedWithOneLineNamingTheProblem) {
    // Declared before the rows because building them already writes into its folder.
    const Fixture f;
    // The inside of a valid JSON object, without its braces. A row puts "{" in front and adds its
    // own key and the closing brace, so that key is the only thing wrong. "start" is a spawn point
    // ProvingGround makes.
    const std::string scene = R"("scene": "proving_ground", "spawn": "start", "seconds": 0.5)";
    // Several numbers are picked for how they would slip through. 1e39 is a valid double but
    // beyond the largest float, about 3.4e38. 99999999999 cut to 32 bits is 1215752191, and
    // 18446744073709551615 is 2^64 - 1, which reads as -1 when taken as signed. 8192 x 8192 gives
    // 67108864 pixels, so it tests the limit on the area, while 16384 tests the one on a side. A
    // touch at 100.5 lies just past a screen 100 wide.
    const std::vector<Row> rows = {
        // A car prefab without its controller.
        {"demo, car without controller",
         "--headless --seconds 1",
         "KAVO_ASSETS_DIR={dir}/car_without_controller ",
         {"kavo_default_car", "Kavo_CarController"}},
        {"scenario, car without controller",
         "--headless --scenario {dir}/ok.json",
         "KAVO_ASSETS_DIR={dir}/car_without_controller ",
         {"kavo_default_car", "Kavo_CarController"}},
        // Values beyond a float, and out of range.
        {"spawn position 1e39",
         Scenario(f, "pos", R"({"spawn": {"position": [0, 1e39, 0]}})"),
         "",
         {"spawn.position[1]", "out of range"}},
        {"spawn yaw 1e39",
         Scenario(f, "yaw", R"({"spawn": {"position": [0, 1, 0], "yaw": 1e39}})"),
         "",
         {"spawn.yaw", "out of range"}},
        {"preset 99",
         Scenario(f, "p99", "{" + scene + R"(, "preset": 99})"),
         "",
         {".preset", "99", "the settings have"}},
        {"preset -1", Scenario(f, "pm1", "{" + scene + R"(, "preset": -1})"), "", {".preset", "-1"}},
        {"preset that wraps",
         Scenario(f, "pwrap", "{" + scene + R"(, "preset": 99999999999})"),
         "",
         {".preset", "99999999999"}},
        {"huge preset",
         Scenario(f, "phuge", "{" + scene + R"(, "preset": 18446744073709551615})"),
         "",
         {".preset"}},
        {"negative input time",
         Scenario(f, "tin", R"({"inputs": [{"t": -1, "throttle": 1}]})"),
         "",
         {"inputs[0].t"}},
        {"negative command time",
         Scenario(f, "tcmd", R"({"commands": [{"t": -0.5, "do": "Gear Shift Up"}]})"),
         "",
         {"commands[0].t"}},
        {"negative hold",
         Scenario(f, "hold", R"({"commands": [{"t": 0, "do": "Look Back", "hold": -1}]})"),
         "",
         {"commands[0].hold"}},
        {"seconds 1e30", Scenario(f, "s30", R"({"seconds": 1e30})"), "", {".seconds", "86400"}},
        {"unknown command",
         Scenario(f, "fly", "{" + scene + R"(, "commands": [{"t": 0, "do": "Fly"}]})"),
         "",
         {"commands[0].do", "'Fly'", "known:", "Gear Shift Up", "Look Back"}},
        // Screens and touches.
        {"screen side 0", Scenario(f, "scr0", R"({"screen": [0, 720]})"), "", {"screen[0]", "out of range"}},
        {"screen too many pixels",
         Scenario(f, "scrbig", R"({"screen": [8192, 8192]})"),
         "",
         {".screen", "Mpixel"}},
        {"screen fraction", Scenario(f, "scrfr", R"({"screen": [1280, 720.5]})"), "", {"screen[1]", "whole"}},
        {"screen huge",
         Scenario(f, "scrhuge", R"({"screen": [18446744073709551615, 2]})"),
         "",
         {"screen[0]"}},
        {"screen one number", Scenario(f, "scr1", R"({"screen": 1280})"), "", {".screen", "[width, height]"}},
        {"touch right of the screen",
         Scenario(f, "tx", R"({"screen": [100, 50], "touches": [{"t": 0, "id": 1, "down": [100.5, 10]}]})"),
         "",
         {"touches[0].down[0]", "out of range", "width"}},
        {"touch above the screen",
         Scenario(f, "ty", R"({"touches": [{"t": 0, "id": 1, "down": [10, -1]}]})"),
         "",
         {"touches[0].down[1]", "out of range"}},
        {"touch not a number",
         Scenario(f, "tnan", R"({"touches": [{"t": 0, "id": 1, "down": [10, "top"]}]})"),
         "",
         {"touches[0].down[1]", "number"}},
        {"touch beyond a float",
         Scenario(f, "tinf", R"({"touches": [{"t": 0, "id": 1, "down": [1e39, 10]}]})"),
         "",
         {"touches[0].down[0]"}},
        {"move of a finger not down",
         Scenario(f, "tmove", R"({"touches": [{"t": 0, "id": 3, "move": [10, 10]}]})"),
         "",
         {"touches[0].move", "finger 3", "not down"}},
        {"up of a finger lifted",
         Scenario(f, "tup",
                  R"({"touches": [{"t": 0, "id": 1, "down": [1, 1]}, {"t": 0.1, "id": 1, "up": true},
                                            {"t": 0.2, "id": 1, "up": true}]})"),
         "",
         {"touches[2].up", "finger 1", "not down"}},
        {"down of a finger down",
         Scenario(f, "tdown",
                  R"({"touches": [{"t": 0, "id": 1, "down": [1, 1]}, {"t": 0.1, "id": 1, "down": [2, 2]}]})"),
         "",
         {"touches[1].down", "already down", "touches[0]"}},
        {"touches out of order",
         Scenario(f, "torder",
                  R"({"touches": [{"t": 1, "id": 1, "down": [1, 1]}, {"t": 0.5, "id": 2, "down": [2, 2]}]})"),
         "",
         {"touches[1].t", "before"}},
        {"touch after the end",
         Scenario(f, "tend", R"({"seconds": 2, "touches": [{"t": 2.5, "id": 1, "down": [1, 1]}]})"),
         "",
         {"touches[0].t", "after the end", "2 s"}},
        {"touch with an unknown key",
         Scenario(f, "tkey", R"({"touches": [{"t": 0, "id": 1, "down": [1, 1], "force": 1}]})"),
         "",
         {"touches[0].force", "unknown key"}},
        {"touch both down and up",
         Scenario(f, "tboth", R"({"touches": [{"t": 0, "id": 1, "down": [1, 1], "up": true}]})"),
         "",
         {"touches[0]", "exactly one of down, move or up"}},
        {"touch up false",
         Scenario(f, "tupf",
                  R"({"touches": [{"t": 0, "id": 1, "down": [1, 1]}, {"t": 1, "id": 1, "up": false}]})"),
         "",
         {"touches[1].up", "true"}},
        {"touch without a finger",
         Scenario(f, "tnoid", R"({"touches": [{"t": 0, "down": [1, 1]}]})"),
         "",
         {"touches[0].id"}},
        {"touch of finger -1",
         Scenario(f, "tneg", R"({"touches": [{"t": 0, "id": -1, "down": [1, 1]}]})"),
         "",
         {"touches[0].id", "-1"}},
        {"touches not a list", Scenario(f, "tlist", R"({"touches": {"t": 0}})"), "", {".touches", "array"}},
        {"touches and inputs",
         Scenario(f, "tin2",
                  R"({"inputs": [{"t": 0, "throttle": 1}], "touches": [{"t": 0, "id": 1, "down": [1, 1]}]})"),
         "",
         {".touches", ".inputs", "on-screen controls"}},
        {"--touch and inputs",
         Scenario(f, "tflag", R"({"seconds": 0.5, "inputs": [{"t": 0, "throttle": 1}]})") + " --touch",
         "",
         {"--touch", "inputs"}},
        // The settings a scenario may set, and the command line's.
        {"settings mode unknown",
         Scenario(f, "smode", R"({"settings": {"mobileController": "Wheel"}})"),
         "",
         {"settings.mobileController", "\"Wheel\"", "SteeringWheel"}},
        {"settings mode by number",
         Scenario(f, "snum", R"({"settings": {"mobileController": 3}})"),
         "",
         {"settings.mobileController", "Joystick"}},
        {"settings mode Empty",
         Scenario(f, "sempty", R"({"settings": {"mobileController": "Empty"}})"),
         "",
         {"settings.mobileController", "Empty"}},
        {"settings telemetry not a switch",
         Scenario(f, "stel", R"({"settings": {"useTelemetry": 1}})"),
         "",
         {"settings.useTelemetry", "true or false"}},
        {"settings key unknown",
         Scenario(f, "skey", R"({"settings": {"maxFPS": 30}})"),
         "",
         {"settings.maxFPS", "unknown key"}},
        {"settings not an object",
         Scenario(f, "sobj", R"({"settings": ["Joystick"]})"),
         "",
         {".settings", "object"}},
        {"settings mode and inputs",
         Scenario(f, "sin",
                  R"({"settings": {"mobileController": "Gyro"}, "inputs": [{"t": 0, "throttle": 1}]})"),
         "",
         {"settings.mobileController", ".inputs", "on-screen controls"}},
        {"--controller and inputs",
         Scenario(f, "cflag", R"({"seconds": 0.5, "inputs": [{"t": 0, "throttle": 1}]})") +
             " --controller wheel",
         "",
         {"--controller", "inputs"}},
        {"--controller unknown",
         "--headless --scene empty --controller steering",
         "",
         {"--controller", "steering"}},
        {"--telemetry-window with a value",
         "--headless --scene empty --telemetry-window=maybe",
         "",
         {"--telemetry-window"}},
        {"scenario screenshot to /dev/full",
         "--scenario {dir}/ok.json --screenshot /dev/full --size 64x48",
         "",
         {"/dev/full", "No space left"}},
        {"scenario file missing",
         "--headless --scenario {dir}/none.json",
         "",
         {"none.json", "cannot be opened"}},
        {"--seconds nan", "--headless --scene empty --seconds nan", "", {"--seconds", "nan"}},
        {"--seconds inf", "--headless --scene empty --seconds inf", "", {"--seconds", "inf"}},
        {"--seconds negative", "--headless --scene empty --seconds -2", "", {"--seconds"}},
        {"--seconds 1e12", "--headless --scene empty --seconds 1e12", "", {"--seconds", "86400", "24 h"}},
        // Files that cannot be written.
        {"screenshot to /dev/full",
         "--screenshot /dev/full --size 64x48",
         "",
         {"/dev/full", "No space left"}},
        {"screenshot under a file",
         "--screenshot {dir}/plain_file/out.png --size 64x48",
         "",
         {"plain_file/out.png", "Not a directory"}},
        {"scenario telemetry to /dev/full",
         "--headless --scenario {dir}/ok.json --telemetry /dev/full",
         "",
         {"/dev/full", "No space left"}},
        {"scenario telemetry under a file",
         "--headless --scenario {dir}/ok.json --telemetry {dir}/plain_file/t.csv",
         "",
         {"plain_file/t.csv", "Not a directory"}},
        {"telemetry cut short by the file size limit",
         "--headless --scenario {dir}/ok.json --seconds 5 --telemetry {dir}/limited.csv",
         "ulimit -f 16; ",
         {"limited.csv", "File too large"}},
        {"demo telemetry to /dev/full",
         "--headless --seconds 1 --telemetry /dev/full",
         "",
         {"/dev/full", "No space"}},
        {"demo telemetry under a file",
         "--headless --seconds 1 --telemetry {dir}/plain_file/d.csv",
         "",
         {"plain_file/d.csv", "Not a directory"}},
        {"demo telemetry named like its plot",
         "--headless --seconds 1 --telemetry {dir}/d.png",
         "",
         {"--telemetry"}},
        {"demo telemetry into a folder", "--headless --seconds 1 --telemetry {dir}", "", {"Is a directory"}},
        // Missing assets.
        {"no assets folder",
         "--headless --seconds 1",
         "KAVO_ASSETS_DIR={dir}/nowhere ",
         {"assets folder", "{dir}/nowhere", "KAVO_ASSETS_DIR"}},
        {"map asked for but missing",
         "--headless --scene main --seconds 1",
         "KAVO_ASSETS_DIR={dir}/no_map ",
         {"main.json"}},
        // The command line.
        {"--size too large", "--headless --size 16384x16384", "", {"--size", "16384x16384", "8192"}},
        {"--size too many pixels", "--headless --size 8192x8192", "", {"--size", "Mpixel"}},
        {"--size zero", "--headless --size 0x600", "", {"--size"}},
        {"--size negative", "--headless --size -800x600", "", {"--size"}},
        {"--size malformed", "--headless --size 800x", "", {"--size"}},
        {"--size three parts", "--headless --size 800x600x2", "", {"--size"}},
        {"--size overflowing", "--headless --size 99999999999999999999x2", "", {"--size"}},
        {"--frames zero", "--screenshot {dir}/f.png --frames 0", "", {"--frames"}},
        {"--frames text", "--screenshot {dir}/f.png --frames many", "", {"--frames"}},
        {"--camera out of range", "--headless --camera 6", "", {"--camera"}},
        {"--camera negative", "--headless --camera -1", "", {"--camera"}},
        {"--quality out of range", "--headless --quality 9", "", {"--quality"}},
        {"--zone unknown", "--headless --zone moon", "", {"--zone", "moon"}},
        {"--lang unknown", "--headless --lang de", "", {"--lang", "de"}},
        {"--telemetry empty", "--headless --telemetry ''", "", {"--telemetry"}},
        {"--telemetry of a headless scene, which has no car to record",
         "--headless --scene empty --seconds 1 --telemetry {dir}/scene.csv",
         "",
         {"--telemetry", "--scene"}},
        {"--screenshot empty", "--screenshot ''", "", {"--screenshot"}},
        {"--scene empty", "--headless --scene ''", "", {"--scene"}},
        {"--scenario empty", "--headless --scenario ''", "", {"--scenario"}},
        {"unknown option", "--headless --bogus", "", {"--bogus"}},
    };
    for (const Row& row : rows) {
        // Adds the row's name to any failure below, since all rows share the same check lines.
        SCOPED_TRACE(row.name);
        const KavodriveRun run = RunKavodriveApart(Expand(row.arguments, f), Expand(row.prefix, f));
        // Where no picture can be drawn, a screenshot row stops for that reason and never reaches
        // the mistake it is about. It is skipped without a failure, so on such a machine it proves
        // nothing.
        if (run.err.find("no picture can be drawn") != std::string::npos) continue;  // no GL here
        // This matters most for the row with the file size limit: writing past it raises SIGXFSZ,
        // which ends a process by default. The row passes only if the program survives that and
        // reports the failed write itself.
        EXPECT_EQ(run.signal, 0) << run.err;
        EXPECT_GT(run.exitCode, 0) << run.out << run.err;
        // Writing to /dev/full may fail only when buffered data is flushed, so a success message
        // printed before that point would be caught here.
        EXPECT_EQ(run.out.find("saved"), std::string::npos) << run.out;
        const std::vector<std::string> lines = ErrorLines(run.err);
        EXPECT_EQ(lines.size(), 1u) << run.err;
        // The count above is an EXPECT and does not stop the row, so an empty list has to be
        // caught before lines[0] is read.
        if (lines.empty()) continue;
        // The prefix must open the line, which shows that the program itself is speaking, not the
        // shell or the logger.
        EXPECT_EQ(lines[0].rfind("kavodrive: ", 0), 0u) << lines[0];
        for (const std::string& name : row.names) {
            // Expanded like the arguments, so an expected path matches the one the run was given.
            EXPECT_NE(lines[0].find(Expand(name, f)), std::string::npos)
                << "'" << name << "' in: " << lines[0];
        }
    }
    // Nothing cut short took a file's name, and no temporary was left behind.
    EXPECT_FALSE(fs::exists(f.dir / "limited.csv"));
    // Looks at the scratch folder itself and not below it; that is where the rows with a writable
    // target put their files. It runs after all rows, while `f` still keeps the folder alive.
    for (const auto& entry : fs::directory_iterator(f.dir)) {
        EXPECT_EQ(entry.path().string().find(".tmp-"), std::string::npos) << entry.path();
    }
}

// Without the map the demo still drives, on the proving ground, and says so in one line; it
// fails only when the map is asked for by name (a row above).
TEST(BadInput, AMissingMapIsSaidAndTheProvingGroundDriven) {
    const Fixture f;
    // No scene is named, which is what allows the fallback. The paths come from Path, so there is
    // no {dir} to expand, and the trailing blank parts the variable from the command.
    const KavodriveRun run = RunKavodriveApart("--headless --seconds 1 --telemetry " + f.Path("demo.csv"),
                                               "KAVO_ASSETS_DIR=" + f.Path("no_map") + " ");
    // Zero although stderr has a line: a missing default map is a notice here, not a failure.
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("on 'proving_ground'"), std::string::npos) << run.out;
    const std::vector<std::string> lines = ErrorLines(run.err);
    // ASSERT in this test, because the checks below read lines[0] and there are no further rows to
    // go on with.
    ASSERT_EQ(lines.size(), 1u) << run.err;
    EXPECT_NE(lines[0].find("main.json"), std::string::npos) << lines[0];
    // Both halves are wanted in the one line: which file is missing, and what is driven in its
    // place.
    EXPECT_NE(lines[0].find("driving 'proving_ground' instead"), std::string::npos) << lines[0];
}

}  // namespace
