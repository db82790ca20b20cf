// Files written whole or not at all: the target keeps its old bytes until the commit, a
// failure names the file and the system's reason, and no temporary is left behind.

#include "platform/core/atomic_file.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using platform::AtomicFile;

// Checks AtomicFile on a real directory: the tests write through Open, Write and Commit or the
// one-call WriteWhole, then read the bytes back or count what the directory holds. SetUp gives
// each test an empty folder and TearDown removes it with its contents. Because the count exposes a
// stray temporary, a file the test creates itself must be part of the expected number.
struct AtomicFiles : ::testing::Test {
    fs::path dir = fs::temp_directory_path() / ("kavo_atomic_" + std::to_string(getpid()));
    void SetUp() override {
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string Read(const fs::path& file) const {
        std::stringstream s;
        // A file that cannot be opened reads as an empty string, the same as an empty file.
        s << std::ifstream(file, std::ios::binary).rdbuf();
        return s.str();
    }
    std::size_t Entries() const {
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir), {}));
    }
};

TEST_F(AtomicFiles, TheOldFileStaysUntilTheCommitReplacesIt) {
    const fs::path target = dir / "out.csv";
    std::ofstream(target) << "old";
    AtomicFile file;
    ASSERT_TRUE(file.Open(target.string())) << file.error();
    // If the text stayed in memory, the next check on the target would pass whatever file the
    // bytes were bound for; 204800 bytes force some out before the commit.
    const std::string big(200 * 1024, 'x');  // more than the write buffer holds
    ASSERT_TRUE(file.Write("new\n") && file.Write(big));
    EXPECT_EQ(Read(target), "old");
    EXPECT_EQ(Entries(), 2u) << "the temporary sits beside the target";
    ASSERT_TRUE(file.Commit()) << file.error();
    EXPECT_EQ(Read(target), "new\n" + big);
    EXPECT_EQ(Entries(), 1u);
}

TEST_F(AtomicFiles, AnUncommittedFileLeavesNothing) {
    const fs::path target = dir / "out.png";
    std::ofstream(target) << "old";
    {
        // The inner scope ends the object's life before the checks, so its destructor has to drop
        // the temporary.
        AtomicFile file;
        ASSERT_TRUE(file.Open(target.string()));
        file.Write("half a picture");
    }
    EXPECT_EQ(Read(target), "old");
    EXPECT_EQ(Entries(), 1u);
}

TEST_F(AtomicFiles, FailuresNameTheFileAndTheReason) {
    std::ofstream(dir / "plain") << "a file, not a folder";
    struct Case {
        std::string path;
        const char* reason;
    };
    const Case cases[] = {
        {(dir / "plain" / "out.png").string(), "Not a directory"},
        {(dir / "missing" / "out.png").string(), "No such file or directory"},
        {dir.string(), "Is a directory"},
        {"/dev/full", "No space left on device"},
        {"", "empty name"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(AtomicFile::WriteWhole(c.path, "bytes", error)) << c.path;
        EXPECT_NE(error.find(c.path), std::string::npos) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
    EXPECT_EQ(Entries(), 1u);
}

TEST_F(AtomicFiles, ADeviceIsWrittenInPlaceAndALinkKeepsPointingAtItsFile) {
    std::string error;
    EXPECT_TRUE(AtomicFile::WriteWhole("/dev/null", "bytes", error)) << error;
    EXPECT_TRUE(fs::is_character_file("/dev/null"));

    const fs::path real = dir / "real.csv";
    const fs::path link = dir / "link.csv";
    std::ofstream(real) << "old";
    fs::create_symlink(real.filename(), link);
    ASSERT_TRUE(AtomicFile::WriteWhole(link.string(), "new", error)) << error;
    // Renaming a temporary over the link's own path would turn the link into a plain file and
    // leave real.csv with its old bytes.
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(Read(real), "new");
}

}  // namespace
