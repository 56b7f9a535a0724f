#include "platform/bundle/file_ops.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "tests/support/test_support.h"

namespace zul::bundle {
namespace {

namespace fs = std::filesystem;

std::string contents(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A small bundle: nested folders, an executable, a link inside and a link
// that points outside the bundle.
class FileOpsTest : public ::testing::Test {
protected:
    void SetUp() override {
        source = dir.path() / "Source.component";
        fs::create_directories(source / "Contents" / "MacOS");
        fs::create_directories(source / "Contents" / "Resources" / "empty");
        std::ofstream(source / "Contents" / "Info.plist") << "info";
        std::ofstream(source / "Contents" / "MacOS" / "ZUL") << "binary";
        fs::permissions(source / "Contents" / "MacOS" / "ZUL", fs::perms::owner_all | fs::perms::group_read);
        fs::create_symlink("MacOS/ZUL", source / "Contents" / "Current");
        std::ofstream(dir.path() / "outside.txt") << "outside";
        fs::create_symlink(dir.path() / "outside.txt", source / "Contents" / "Outside");
    }

    void expectCopyOf(const fs::path& copy) {
        EXPECT_EQ(contents(copy / "Contents" / "Info.plist"), "info");
        EXPECT_EQ(contents(copy / "Contents" / "MacOS" / "ZUL"), "binary");
        EXPECT_EQ(fs::status(copy / "Contents" / "MacOS" / "ZUL").permissions(),
                  fs::perms::owner_all | fs::perms::group_read);
        EXPECT_TRUE(fs::is_directory(copy / "Contents" / "Resources" / "empty"));
        EXPECT_TRUE(fs::is_symlink(copy / "Contents" / "Current"));
        EXPECT_EQ(fs::read_symlink(copy / "Contents" / "Current"), "MacOS/ZUL");
        EXPECT_TRUE(fs::is_symlink(copy / "Contents" / "Outside"));
    }

    test::TempDir dir;
    fs::path source;
};

TEST_F(FileOpsTest, CopyKeepsFilesPermissionsAndLinks) {
    const fs::path copy = dir.path() / "Copy.component";
    std::string error;
    ASSERT_TRUE(copyTree(source, copy, &error)) << error;
    expectCopyOf(copy);
    expectCopyOf(source);
}

TEST_F(FileOpsTest, CopyRefusesAnExistingTargetAndAMissingSource) {
    const fs::path target = dir.path() / "Target.component";
    fs::create_directory(target);
    std::ofstream(target / "keep") << "keep";
    std::string error;
    EXPECT_FALSE(copyTree(source, target, &error));
    EXPECT_NE(error.find("Target.component"), std::string::npos) << error;
    EXPECT_EQ(contents(target / "keep"), "keep");
    EXPECT_FALSE(fs::exists(target / "Contents"));

    error.clear();
    EXPECT_FALSE(copyTree(dir.path() / "missing", dir.path() / "new", &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(pathExists(dir.path() / "new"));
}

TEST_F(FileOpsTest, FailedCopyLeavesNothingBehind) {
    // A fifo cannot be copied; the part copied before it must be removed again.
    ASSERT_EQ(::mkfifo((source / "Contents" / "zz-fifo").c_str(), 0600), 0);
    EXPECT_FALSE(copyTree(source, dir.path() / "Copy.component"));
    EXPECT_FALSE(pathExists(dir.path() / "Copy.component"));
}

TEST_F(FileOpsTest, MoveRenamesAndNeverReplaces) {
    const fs::path moved = dir.path() / "Moved.component";
    ASSERT_TRUE(moveTree(source, moved));
    EXPECT_FALSE(pathExists(source));
    expectCopyOf(moved);

    const fs::path occupied = dir.path() / "Occupied";
    fs::create_directory(occupied);  // even an empty folder is not replaced
    std::string error;
    EXPECT_FALSE(moveTree(moved, occupied, &error));
    EXPECT_NE(error.find("Occupied"), std::string::npos) << error;
    expectCopyOf(moved);
}

TEST_F(FileOpsTest, MoveAcrossFileSystemsCopiesThenDeletes) {
    struct stat here {
    }, shm{};
    if (::stat(dir.path().c_str(), &here) != 0 || ::stat("/dev/shm", &shm) != 0 || here.st_dev == shm.st_dev) {
        GTEST_SKIP() << "no second file system at /dev/shm";
    }
    const fs::path other = fs::path("/dev/shm") / ("zul-move-" + dir.path().filename().string());
    std::string error;
    ASSERT_TRUE(moveTree(source, other, &error)) << error;
    EXPECT_FALSE(pathExists(source));
    expectCopyOf(other);
    ASSERT_TRUE(moveTree(other, source, &error)) << error;
    EXPECT_FALSE(pathExists(other));
    expectCopyOf(source);
}

TEST_F(FileOpsTest, RemoveDeletesLinksNotTheirTargets) {
    EXPECT_TRUE(removeTree(source));
    EXPECT_FALSE(pathExists(source));
    EXPECT_EQ(contents(dir.path() / "outside.txt"), "outside");
    EXPECT_TRUE(removeTree(source));  // nothing there: nothing left

    fs::create_symlink(dir.path() / "gone", dir.path() / "dangling");
    EXPECT_TRUE(pathExists(dir.path() / "dangling"));
    EXPECT_TRUE(removeTree(dir.path() / "dangling"));
    EXPECT_FALSE(pathExists(dir.path() / "dangling"));
}

TEST_F(FileOpsTest, AtomicWriteKeepsPermissionsAndReadsBack) {
    const fs::path exe = source / "Contents" / "MacOS" / "ZUL";
    const QByteArray bytes("\x00\x7f\x80\xff new", 8);
    ASSERT_TRUE(writeFileAtomic(exe, bytes));
    EXPECT_EQ(readWholeFile(exe), bytes);
    EXPECT_EQ(fs::status(exe).permissions(), fs::perms::owner_all | fs::perms::group_read);

    EXPECT_FALSE(writeFileAtomic(dir.path() / "no" / "such" / "file", bytes));
    EXPECT_FALSE(readWholeFile(dir.path() / "no-file").has_value());
    EXPECT_FALSE(readWholeFile(source).has_value());  // a folder
    EXPECT_EQ(readWholeFile(source / "Contents" / "Info.plist"), QByteArray("info"));
}

}  // namespace
}  // namespace zul::bundle
