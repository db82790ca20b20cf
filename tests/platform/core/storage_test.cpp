// The storage folder on the desktop: the user's data folder by its usual rules, files kept
// whole under plain names, and every failure reported rather than taken for a save.

#include "platform/core/storage.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using namespace platform;

// Runs the storage functions against real files in a scratch folder under the system's temporary
// directory, named with the process id so that concurrent test processes stay apart. Before each
// test the fixture saves the three environment variables that choose the folder, empties the
// scratch folder and points KAVO_DATA_DIR at its "data" subfolder. Afterwards it puts the
// variables back and deletes the scratch folder. The environment belongs to the whole process, so
// tests using this fixture can't run on parallel threads.
struct Storage : ::testing::Test {
    fs::path dir = fs::temp_directory_path() / ("kavo_storage_" + std::to_string(getpid()));
    // An empty optional means the variable was unset, which TearDown restores with unsetenv; a
    // variable set to "" comes back as "".
    std::map<std::string, std::optional<std::string>> saved;

    void SetUp() override {
        for (const char* name : {"KAVO_DATA_DIR", "XDG_DATA_HOME", "HOME"}) {
            const char* value = std::getenv(name);
            saved[name] = value ? std::optional<std::string>(value) : std::nullopt;
        }
        fs::remove_all(dir);
        fs::create_directories(dir);
        // Only the parent folder exists at this point; "data" is left for the storage code to
        // create.
        Set("KAVO_DATA_DIR", (dir / "data").string().c_str());
    }
    void TearDown() override {
        for (const auto& [name, value] : saved) Set(name.c_str(), value ? value->c_str() : nullptr);
        fs::remove_all(dir);
    }
    static void Set(const char* name, const char* value) {
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
};

TEST_F(Storage, AFileWrittenReadsBackAndAMissingOneIsNoError) {
    std::string error;
    // A missing file gives no value and leaves the error empty, which is how a caller tells it
    // from a failed read.
    EXPECT_FALSE(ReadStorageFile("progress.json", error).has_value());
    EXPECT_EQ(error, "");
    // The length 3 keeps the zero byte and the "b" after it; without it the string would end at
    // "a". Each pass also overwrites the previous contents, once with an empty file.
    for (const std::string& bytes : {std::string("{\"level\": 3}"), std::string(), std::string("a\0b", 3)}) {
        ASSERT_TRUE(WriteStorageFile("progress.json", bytes, error)) << error;
        EXPECT_EQ(ReadStorageFile("progress.json", error), bytes) << error;
    }
    EXPECT_TRUE(fs::is_regular_file(dir / "data" / "progress.json")) << "made the folder, wrote there";
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "data"), {}), 1) << "no temporary left";
}

TEST_F(Storage, TheFolderFollowsTheUsualRulesInOrder) {
    std::string error;
    Set("XDG_DATA_HOME", (dir / "xdg").string().c_str());
    Set("HOME", (dir / "home").string().c_str());
    EXPECT_EQ(StorageFolder(error), (dir / "data").string()) << error;
    // An empty variable counts as unset, so the next rule applies. KAVO_DATA_DIR is used as it
    // stands, while the XDG and HOME folders get "kavodrive" appended.
    Set("KAVO_DATA_DIR", "");
    EXPECT_EQ(StorageFolder(error), (dir / "xdg" / "kavodrive").string()) << error;
    Set("XDG_DATA_HOME", nullptr);
    EXPECT_EQ(StorageFolder(error), (dir / "home" / ".local" / "share" / "kavodrive").string()) << error;
    EXPECT_TRUE(fs::is_directory(dir / "home" / ".local" / "share" / "kavodrive"));
    Set("HOME", nullptr);
    EXPECT_EQ(StorageFolder(error), "");
    EXPECT_NE(error.find("HOME"), std::string::npos) << error;
    EXPECT_FALSE(WriteStorageFile("progress.json", "x", error)) << "no folder, no save";
}

TEST_F(Storage, OnlyPlainNamesAreTaken) {
    const struct {
        const char* name;
        bool taken;
    } cases[] = {
        {"progress.json", true}, {"car-2_settings.v1", true}, {"", false},    {".hidden", false},
        {"..", false},           {"../outside", false},       {"a/b", false}, {"with space", false},
        {"/abs", false},         {"tab\tname", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsStorageFileName(c.name), c.taken) << c.name;
        std::string error;
        EXPECT_EQ(WriteStorageFile(c.name, "x", error), c.taken) << c.name << ": " << error;
        if (!c.taken) {
            EXPECT_NE(error.find("no file name"), std::string::npos) << error;
        }
    }
    EXPECT_TRUE(IsStorageFileName(std::string(64, 'a')));
    EXPECT_FALSE(IsStorageFileName(std::string(65, 'a')));
    // From "data", the name "../outside" would have landed here, beside the storage folder.
    EXPECT_FALSE(fs::exists(dir / "outside"));
}

TEST_F(Storage, FailuresAreReportedNotSaved) {
    std::string error;
    // A file where the folder should be.
    std::ofstream(dir / "data") << "not a folder";
    EXPECT_FALSE(WriteStorageFile("progress.json", "x", error));
    EXPECT_NE(error.find(dir.string()), std::string::npos) << error;
    EXPECT_FALSE(ReadStorageFile("progress.json", error).has_value());
    EXPECT_NE(error, "");

    // A folder where the file should be.
    fs::remove(dir / "data");
    // The storage folder is now usable and only the target name is taken by a directory, so the
    // errors must name the file.
    fs::create_directories(dir / "data" / "progress.json");
    EXPECT_FALSE(WriteStorageFile("progress.json", "x", error));
    EXPECT_NE(error.find("progress.json"), std::string::npos) << error;
    EXPECT_FALSE(ReadStorageFile("progress.json", error).has_value());
    EXPECT_NE(error.find("not a file"), std::string::npos) << error;
}

}  // namespace
