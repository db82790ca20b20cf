// Resources: assets loaded by name from the Resources folder, cached, and named by the
// fields of other assets and of scene objects.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/core/behaviour.h"
#include "platform/core/log.h"
#include "platform/core/prefab.h"
#include "platform/core/resources.h"
#include "platform/core/scene.h"

namespace {

using namespace platform;
namespace fs = std::filesystem;

// Tests loading assets by name from JSON files: caching, remembered failures, assets that name
// other assets, and scene objects that name them. The types here are registered below, and the
// fixture points the asset root at a temporary folder. A test writes small documents there, loads
// them through Resources or SceneLoader, and compares pointers to prove sharing and exact log
// lines to prove error reporting. The asset root and the caches are shared by the whole process,
// so the fixture resets them around each test.
class ResSurface : public Asset {
public:
    float grip = 1.0f;
    std::string sound;
};

// Holds both a single reference and a list of references, so that errors can be checked with and
// without an index, as in surface and surfaces[0].
class ResSettings : public Asset {
public:
    // This default is what a document without the key leaves in place; the caching test relies on
    // it after its second read.
    float fixedTimeStep = 0.02f;
    int quality = 1;
    std::shared_ptr<ResSurface> surface;
    std::vector<std::shared_ptr<ResSurface>> surfaces;
};

// Names another of its kind, so two of them can name each other.
class ResChain : public Asset {
public:
    // Two shared pointers that name each other would keep both objects alive for good, so the
    // loader has to refuse such a ring, which the failure test checks.
    std::shared_ptr<ResChain> next;
};

// A component rather than an asset. It lets scene documents name a surface, and its type name
// serves as one that an asset document may not use.
class ResUser : public Behaviour {
public:
    std::shared_ptr<ResSurface> surface;
};

}  // namespace

// The registered name is what a document gives as "type", and the field names are its keys. A key
// that is not listed here is an error, as the "grp" case shows.
KAVO_REGISTER_ASSET(ResSurface) {
    KAVO_FIELD(grip);
    KAVO_FIELD(sound);
}

KAVO_REGISTER_ASSET(ResSettings) {
    KAVO_FIELD(fixedTimeStep);
    KAVO_FIELD(quality);
    KAVO_FIELD(surface);
    KAVO_FIELD(surfaces);
}

KAVO_REGISTER_ASSET(ResChain) { KAVO_FIELD(next); }

KAVO_REGISTER_COMPONENT(ResUser) { KAVO_FIELD(surface); }

namespace {

class ResourcesTest : public ::testing::Test {
protected:
    // Gives the test an empty folder of its own. The old root is saved before it is replaced, and
    // the caches are emptied so that no asset or failure remembered from an earlier test answers a
    // load here.
    void SetUp() override {
        previousRoot_ = AssetPaths::Root();
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id and the test name keep test processes running at the same time out of
        // each other's files.
        dir_ =
            fs::temp_directory_path() / ("kavo_resources_" + std::to_string(::getpid()) + "_" + test->name());
        // Process ids get reused, so a folder left by an aborted run may already be there.
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "Resources" / "surfaces");
        AssetPaths::SetRoot(dir_);
        Resources::UnloadAll();
        Prefab::UnloadAll();
    }
    // Empties the caches before the root goes back, so nothing loaded from the temporary folder is
    // served to a later test under the same name.
    void TearDown() override {
        Resources::UnloadAll();
        Prefab::UnloadAll();
        AssetPaths::SetRoot(previousRoot_);
        fs::remove_all(dir_);
    }

    // The stream is a temporary, so the text is flushed and the file closed by the end of the
    // statement, before any load reads it. Writing again replaces the content. A name with a
    // subfolder needs that folder to exist already; SetUp makes "surfaces".
    void Write(const std::string& name, const std::string& text) { std::ofstream(File(name)) << text; }
    // Builds the path as the loader's messages spell it, so expected lines can be put together
    // from it. For example, "surfaces/ice" gives Resources/surfaces/ice.json under the test
    // folder.
    std::string File(const std::string& name) const {
        return (dir_ / "Resources" / (name + ".json")).string();
    }

    fs::path previousRoot_;
    fs::path dir_;
};

TEST_F(ResourcesTest, LoadReadsOnceAndCachesUntilUnloaded) {
    Write("settings", R"({"type": "ResSettings", "fixedTimeStep": 0.01, "quality": 3})");
    auto settings = Resources::Load<ResSettings>("settings");
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->name, "settings");
    EXPECT_EQ(settings->fixedTimeStep, 0.01f);
    EXPECT_EQ(settings->quality, 3);
    EXPECT_EQ(settings->surface, nullptr);

    Write("settings", R"({"type": "ResSettings", "quality": 4})");
    // Comparing shared pointers compares addresses, so this proves that the same object came back
    // and not an equal one read anew.
    EXPECT_EQ(Resources::Load<ResSettings>("settings"), settings);
    EXPECT_EQ(Resources::LoadAsset("settings"), settings);
    EXPECT_EQ(settings->quality, 3);

    Resources::UnloadAll();
    auto reread = Resources::Load<ResSettings>("settings");
    ASSERT_NE(reread, nullptr);
    // The test still holds the old asset, so its address cannot have been reused and different
    // pointers really mean a second read.
    EXPECT_NE(reread, settings);
    EXPECT_EQ(reread->quality, 4);
    EXPECT_EQ(reread->fixedTimeStep, 0.02f);  // not in the document: the default
}

TEST_F(ResourcesTest, AFailedLoadIsReadAndReportedOnceUntilUnloaded) {
    // The number is too large for a double, so parsing fails before any field is looked at. On the
    // second line a space, the 15 characters of the quoted key, a colon and a space come first,
    // which puts the number at column 19.
    Write("settings", "{\"type\": \"ResSettings\",\n \"fixedTimeStep\": 1e400}");
    Write("surface", R"({"type": "ResSurface", "grip": "x"})");
    const std::string parseLine =
        File("settings") + ": not valid JSON at line 2, column 19: number overflow parsing '1e400'";
    // The text parses here and the field is what fails, so the line starts with the file and lacks
    // the "Resource '...'" part that the parse failure has.
    const std::string fieldLine = File("surface") + ": ResSurface.grip: expected a number, found a string";
    {
        LogCapture log;
        for (int step = 0; step < 200; ++step) {  // as a per-step look-up asks
            EXPECT_EQ(Resources::Load<ResSettings>("settings"), nullptr);
            EXPECT_EQ(Resources::Load<ResSurface>("surface"), nullptr);
        }
        // 400 failing loads leave two lines, one for each name, in the order in which the names
        // first failed. The check stops the test here if they are missing, because the entries are
        // indexed next.
        ASSERT_EQ(log.Count(LogLevel::Error), 2);
        EXPECT_EQ(log.entries()[0].message, "Resource 'settings': " + parseLine);
        EXPECT_EQ(log.entries()[1].message, fieldLine);
    }
    EXPECT_EQ(Resources::Failures(),
              (std::vector<std::string>{"Resource 'settings': " + parseLine, fieldLine}));

    // The file is not read again while the failure is remembered...
    Write("settings", R"({"type": "ResSettings", "quality": 5})");
    EXPECT_EQ(Resources::Load<ResSettings>("settings"), nullptr);
    // ...and is once the name is unloaded; the other failure stays listed.
    Resources::Unload("settings");
    EXPECT_EQ(Resources::Failures(), std::vector<std::string>{fieldLine});
    auto settings = Resources::Load<ResSettings>("settings");
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->quality, 5);
    Resources::UnloadAll();
    EXPECT_TRUE(Resources::Failures().empty());
}

TEST_F(ResourcesTest, AssetFieldsNameOtherResourcesAndShareThem) {
    Write("surfaces/ice", R"({"type": "ResSurface", "grip": 0.1, "sound": "crunch"})");
    Write("asphalt", R"({"type": "ResSurface"})");
    Write(
        "settings",
        R"({"type": "ResSettings", "surface": "surfaces/ice", "surfaces": ["asphalt", null, "surfaces/ice"]})");
    LogCapture log;
    auto settings = Resources::Load<ResSettings>("settings");
    ASSERT_NE(settings, nullptr);
    // The asset was already loaded while the settings were read. Asking for it by name must give
    // that same object, which the pointer comparisons below check.
    auto ice = Resources::Load<ResSurface>("surfaces/ice");
    ASSERT_NE(ice, nullptr);
    EXPECT_EQ(ice->name, "surfaces/ice");
    EXPECT_EQ(ice->grip, 0.1f);
    EXPECT_EQ(settings->surface, ice);
    ASSERT_EQ(settings->surfaces.size(), 3u);
    EXPECT_EQ(settings->surfaces[0], Resources::Load<ResSurface>("asphalt"));
    // A null in the list keeps its place as an empty pointer, so the entries after it do not move
    // up.
    EXPECT_EQ(settings->surfaces[1], nullptr);
    EXPECT_EQ(settings->surfaces[2], ice);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(ResourcesTest, FailuresGiveNullAndOneErrorLine) {
    Write("broken", R"({"type": "ResSurface", )");
    Write("untyped", R"({"grip": 1})");
    Write("array", R"([1, 2])");
    Write("unknown", R"({"type": "ResGravel"})");
    Write("component", R"({"type": "ResUser"})");
    Write("badfield", R"({"type": "ResSurface", "grip": "high"})");
    Write("misspelt", R"({"type": "ResSurface", "grp": 1})");
    Write("other", R"({"type": "ResSettings"})");
    Write("namesmissing", R"({"type": "ResSettings", "surface": "ghost"})");
    Write("nameswrongtype", R"({"type": "ResSettings", "surface": "other"})");
    Write("namesbad", R"({"type": "ResSettings", "surfaces": ["badfield"]})");
    Write("ring_a", R"({"type": "ResChain", "next": "ring_b"})");
    Write("ring_b", R"({"type": "ResChain", "next": "ring_a"})");
    Write("self", R"({"type": "ResChain", "next": "self"})");

    // One name to load and the error line expected for it. The lines contain the test folder's
    // path, so they are put together at run time.
    struct Case {
        std::string name;
        std::string line;  // a trailing "..." matches a prefix
    };
    // A failure inside a named asset is wrapped by the file and field that named it, outermost
    // first. Loading ring_a reaches ring_b, which names ring_a while that is still loading, so the
    // line lists both files and ends at the repeated name. "badfield" comes before "namesbad", so
    // its failure is already remembered when it is named, and the full cause must still appear.
    const std::vector<Case> cases = {
        {"missing", "Resource 'missing': " + File("missing") + ": cannot be opened"},
        {"broken", "Resource 'broken': " + File("broken") + ": not valid JSON..."},
        {"untyped", File("untyped") + ": an asset document needs a \"type\" naming its asset type"},
        {"array", File("array") + ": an asset document needs a \"type\" naming its asset type"},
        {"unknown", File("unknown") + ": \"ResGravel\" is not a known asset type"},
        {"component", File("component") + ": \"ResUser\" is not a known asset type"},
        {"badfield", File("badfield") + ": ResSurface.grip: expected a number, found a string"},
        {"misspelt", File("misspelt") + ": ResSurface.grp: no such field in ResSurface"},
        {"namesmissing", File("namesmissing") + ": ResSettings.surface: Resource 'ghost': " + File("ghost") +
                             ": cannot be opened"},
        {"nameswrongtype",
         File("nameswrongtype") + ": ResSettings.surface: resource 'other' is missing or of another type"},
        {"namesbad", File("namesbad") + ": ResSettings.surfaces[0]: " + File("badfield") +
                         ": ResSurface.grip: expected a number, found a string"},
        {"ring_a", File("ring_a") + ": ResChain.next: " + File("ring_b") +
                       ": ResChain.next: Resource 'ring_a' refers back to itself"},
        {"self", File("self") + ": ResChain.next: Resource 'self' refers back to itself"},
        {"../x", "Resource name '../x' is not a plain name under Resources"},
        {"surfaces/../other", "Resource name 'surfaces/../other' is not a plain name under Resources"},
        {"./other", "Resource name './other' is not a plain name under Resources"},
        {"/etc/passwd", "Resource name '/etc/passwd' is not a plain name under Resources"},
        {"surfaces\\ice", "Resource name 'surfaces\\ice' is not a plain name under Resources"},
        {"", "Resource name '' is not a plain name under Resources"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The failure is reported once; asking again is answered from the cache, unlogged.
        for (int attempt = 0; attempt < 3; ++attempt) {
            // A new capture for each attempt makes the count below cover that attempt alone.
            LogCapture log;
            EXPECT_EQ(Resources::LoadAsset(c.name), nullptr);
            ASSERT_EQ(log.Count(LogLevel::Error), attempt == 0 ? 1 : 0);
            // Later attempts log nothing, so there is no last entry to look at.
            if (attempt > 0) continue;
            const std::string& message = log.entries().back().message;
            if (c.line.ends_with("...")) {
                // Both sides are cut to the expected text without its three dots. A shorter
                // message stays whole and so fails the comparison.
                EXPECT_EQ(message.substr(0, c.line.size() - 3), c.line.substr(0, c.line.size() - 3))
                    << message;
            } else {
                EXPECT_EQ(message, c.line);
            }
            // The repeats must not add to the list of failures either.
            EXPECT_EQ(std::count(Resources::Failures().begin(), Resources::Failures().end(), message), 1);
        }
        std::string error;
        // This variant hands the reason to the caller, and it must do so even for a failure that
        // is already remembered.
        EXPECT_EQ(Resources::TryLoadAsset(c.name, error), nullptr);
        EXPECT_FALSE(error.empty());
    }
    // The assets a failed one named stay loadable on their own.
    EXPECT_NE(Resources::Load<ResSettings>("other"), nullptr);
}

TEST_F(ResourcesTest, AskingForAnotherTypeGivesNullAndTheAssetStaysLoaded) {
    Write("settings", R"({"type": "ResSettings"})");
    LogCapture log;
    EXPECT_EQ(Resources::Load<ResSurface>("settings"), nullptr);
    ASSERT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_EQ(log.entries()[0].message, "Resource 'settings' is a ResSettings, not a ResSurface");
    auto settings = Resources::Load<ResSettings>("settings");
    ASSERT_NE(settings, nullptr);
    // The asset can also be asked for as its base type, and that gives the same object without a
    // further error line.
    EXPECT_EQ(Resources::Load<Asset>("settings"), settings);
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
}

TEST_F(ResourcesTest, SceneObjectsNameResourcesAndCopiesShareThem) {
    Write("asphalt", R"({"type": "ResSurface", "grip": 0.9})");
    Scene scene;
    const LoadResult r = SceneLoader::LoadDocument(
        scene,
        Json::parse(
            R"({"objects": [{"name": "Tyre", "components": [{"type": "ResUser", "surface": "asphalt"}]},
                                           {"name": "Spare", "components": [{"type": "ResUser", "surface": null}]}]})"),
        "scene.json");
    ASSERT_TRUE(r.ok) << r.error;
    // The scene document has already loaded this asset, so this look-up returns the object that
    // the component points to.
    auto asphalt = Resources::Load<ResSurface>("asphalt");
    auto* user = r.roots[0]->GetComponent<ResUser>();
    EXPECT_EQ(user->surface, asphalt);
    EXPECT_EQ(r.roots[1]->GetComponent<ResUser>()->surface, nullptr);

    const Json written = SceneLoader::WriteScene(scene);
    // A reference is written back as the resource's name, not as its content, and an empty one as
    // null.
    EXPECT_EQ(written["objects"][0]["components"][0]["surface"], "asphalt");
    EXPECT_TRUE(written["objects"][1]["components"][0]["surface"].is_null());

    SceneObject* copy = Instantiate(*r.roots[0]);
    ASSERT_NE(copy, nullptr);
    // Instantiate copies the reference and not the asset, so the copy and its source point to one
    // surface.
    EXPECT_EQ(copy->GetComponent<ResUser>()->surface, asphalt);
}

TEST_F(ResourcesTest, ADocumentNamingABadResourceAddsNothingAndLogsOneLine) {
    Write("other", R"({"type": "ResSettings"})");
    struct Case {
        const char* surface;
        std::string line;
    };
    const std::string at = "scene.json: object 'Car/Tyre': ResUser.surface: ";
    const std::vector<Case> cases = {
        {"ghost", at + "Resource 'ghost': " + File("ghost") + ": cannot be opened"},
        {"other", at + "resource 'other' is missing or of another type"},
        {"../other", at + "Resource name '../other' is not a plain name under Resources"},
    };
    // The cases share one scene, so an object left behind by a failed load would show in the count
    // of that case.
    Scene scene;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.surface);
        Json document = Json::parse(R"({"objects": [{"name": "Car", "children": [
            {"name": "Tyre", "components": [{"type": "ResUser"}]}]}]})");
        // The name is set on the parsed document, which lets the cases share one text. The bad
        // field sits in a child, so the parent Car must not be left behind either.
        document["objects"][0]["children"][0]["components"][0]["surface"] = c.surface;
        LogCapture log;
        const LoadResult r = SceneLoader::LoadDocument(scene, document, "scene.json");
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.error, c.line);
        EXPECT_EQ(log.Count(LogLevel::Error), 1);
        EXPECT_EQ(scene.objectCount(), 0);
    }
}

TEST_F(ResourcesTest, TheAssetsFolderIsFoundInstalledInABuildTreeOrAboveTheWorkingFolder) {
    // Layouts under the test's folder; an assets folder counts only with Resources in it.
    const auto make = [&](const fs::path& assets) { fs::create_directories(dir_ / assets / "Resources"); };
    make("prefix/share/kavodrive/assets");
    fs::create_directories(dir_ / "prefix/bin");
    make("prefix/bin/assets");  // an installed layout wins over a stray folder beside the program
    make("build/assets");       // a build tree: the program sits some folders below its top
    fs::create_directories(dir_ / "build/src/app");
    fs::create_directories(dir_ / "elsewhere/deep");
    fs::create_directories(dir_ / "empty/assets");  // no Resources: not an assets folder
    make("work/assets");
    fs::create_directories(dir_ / "work/sub");
    // Paths are relative to the test folder. An empty program or working folder is passed on as an
    // empty path, and an empty expected path means that no layout of the test may be found.
    struct Case {
        fs::path program, working, expected;
    };
    // The program's folder is searched before the working folder. From build/src/app the search
    // climbs two folders to build/assets. In the fourth case the program's own assets folder lacks
    // Resources, so the working folder decides.
    const Case cases[] = {
        {"prefix/bin", "elsewhere/deep", "prefix/share/kavodrive/assets"},
        {"build/src/app", "elsewhere/deep", "build/assets"},
        {"elsewhere/deep", "work/sub", "work/assets"},
        {"empty", "work", "work/assets"},
        {"", "work/sub", "work/assets"},
        {"elsewhere/deep", "empty", ""},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program.string() + " | " + c.working.string());
        // Appending an empty path would give the test folder itself with a trailing separator, so
        // the empty case is kept apart.
        const fs::path program = c.program.empty() ? fs::path() : dir_ / c.program;
        const fs::path working = c.working.empty() ? fs::path() : dir_ / c.working;
        const fs::path found = AssetPaths::Search(program, working);
        // The search may climb out of the temporary folder and meet a real assets folder on the
        // machine. For an empty expectation it is therefore enough that the result does not start
        // with the test folder's path; rfind with position 0 tests just that prefix.
        if (c.expected.empty()) {
            // Nothing in the test's folders; whatever is found lies above them.
            EXPECT_TRUE(found.empty() || found.string().rfind(dir_.string(), 0) != 0) << found;
        } else {
            EXPECT_EQ(found, dir_ / c.expected);
        }
    }
}

}  // namespace
