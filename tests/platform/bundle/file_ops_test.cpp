/*
 * Checks the bundle file helpers on real files in a temporary folder: copying, moving and removing
 * trees, writing a file atomically, and reading with a size bound. The fixture builds a fresh
 * source bundle before each test, and a shared check compares a tree with what was built, so the
 * same check serves a copy, a moved tree and an untouched source. Failure cases look at the disk
 * as well as the return value: the old content must stand and nothing half made may remain. The
 * last tests cover which kinds of file and which paths a read refuses.
 */
#include "platform/bundle/file_ops.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "tests/support/hostile_files.h"
#include "tests/support/test_support.h"

namespace zul::bundle {
namespace {

namespace fs = std::filesystem;

// Counts direct children only, without descending. Hidden names count too, so a temporary file
// left beside the real one shows up whatever it is called.
std::size_t entries(const fs::path& folder) {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

// A file that cannot be opened gives an empty string, not an error, so comparing with non-empty
// text also proves that the file is there.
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
        // Mode 0740. A newly created data file starts without execute bits, so a copy that carried
        // over only the bytes would fail the permission check.
        fs::permissions(source / "Contents" / "MacOS" / "ZUL", fs::perms::owner_all | fs::perms::group_read);
        // The target is relative to the link's own folder, so the link still leads to the
        // executable inside whatever tree it is copied to.
        fs::create_symlink("MacOS/ZUL", source / "Contents" / "Current");
        std::ofstream(dir.path() / "outside.txt") << "outside";
        fs::create_symlink(dir.path() / "outside.txt", source / "Contents" / "Outside");
    }

    // Links are tested as links and not followed: a copy that replaced one with the file it leads
    // to would hold the right bytes and still fail here.
    void expectCopyOf(const fs::path& copy) {
        EXPECT_EQ(contents(copy / "Contents" / "Info.plist"), "info");
        EXPECT_EQ(contents(copy / "Contents" / "MacOS" / "ZUL"), "binary");
        EXPECT_EQ(fs::status(copy / "Contents" / "MacOS" / "ZUL").permissions(),
                  fs::perms::owner_all | fs::perms::group_read);
        // An empty folder is lost by a copy that creates folders only on the way to files.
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
    // The source is checked last, after the copy, to show that copying changed nothing in it.
    expectCopyOf(source);
}

TEST_F(FileOpsTest, CopyRefusesAnExistingTargetAndAMissingSource) {
    const fs::path target = dir.path() / "Target.component";
    fs::create_directory(target);
    std::ofstream(target / "keep") << "keep";
    std::string error;
    EXPECT_FALSE(copyTree(source, target, &error));
    // The message has to name the path that stood in the way; its other wording is left open.
    EXPECT_NE(error.find("Target.component"), std::string::npos) << error;
    EXPECT_EQ(contents(target / "keep"), "keep");
    // The refusal must come before anything is merged into the existing folder.
    EXPECT_FALSE(fs::exists(target / "Contents"));

    error.clear();
    EXPECT_FALSE(copyTree(dir.path() / "missing", dir.path() / "new", &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(pathExists(dir.path() / "new"));
}

TEST_F(FileOpsTest, FailedCopyLeavesNothingBehind) {
    // A fifo cannot be copied; the part copied before it must be removed again.
    ASSERT_EQ(::mkfifo((source / "Contents" / "zz-fifo").c_str(), 0600), 0);
    // Also exercises the call without an error string, which the callers may leave out.
    EXPECT_FALSE(copyTree(source, dir.path() / "Copy.component"));
    EXPECT_FALSE(pathExists(dir.path() / "Copy.component"));
}

TEST_F(FileOpsTest, MoveRenamesAndNeverReplaces) {
    const fs::path moved = dir.path() / "Moved.component";
    ASSERT_TRUE(moveTree(source, moved));
    EXPECT_FALSE(pathExists(source));
    expectCopyOf(moved);

    const fs::path occupied = dir.path() / "Occupied";
    // A plain POSIX rename silently replaces an empty folder, so moveTree cannot rely on rename
    // alone to refuse this.
    fs::create_directory(occupied);  // even an empty folder is not replaced
    std::string error;
    EXPECT_FALSE(moveTree(moved, occupied, &error));
    EXPECT_NE(error.find("Occupied"), std::string::npos) << error;
    expectCopyOf(moved);
}

TEST_F(FileOpsTest, MoveAcrossFileSystemsCopiesThenDeletes) {
    struct stat here {
    }, shm{};
    // Different device numbers mean different file systems, between which a rename fails with
    // EXDEV. On a single device the copying path would not be reached, so the test is skipped.
    if (::stat(dir.path().c_str(), &here) != 0 || ::stat("/dev/shm", &shm) != 0 || here.st_dev == shm.st_dev) {
        GTEST_SKIP() << "no second file system at /dev/shm";
    }
    // Carries the temporary folder's name, since /dev/shm is shared with other processes.
    const fs::path other = fs::path("/dev/shm") / ("zul-move-" + dir.path().filename().string());
    std::string error;
    ASSERT_TRUE(moveTree(source, other, &error)) << error;
    EXPECT_FALSE(pathExists(source));
    expectCopyOf(other);
    // The way back crosses the file systems again and also clears the tree out of /dev/shm. It
    // needs the source path to be free, which the first move saw to.
    ASSERT_TRUE(moveTree(other, source, &error)) << error;
    EXPECT_FALSE(pathExists(other));
    expectCopyOf(source);
}

TEST_F(FileOpsTest, RemoveDeletesLinksNotTheirTargets) {
    EXPECT_TRUE(removeTree(source));
    EXPECT_FALSE(pathExists(source));
    EXPECT_EQ(contents(dir.path() / "outside.txt"), "outside");
    // A missing tree counts as success, so a caller can repeat a removal.
    EXPECT_TRUE(removeTree(source));  // nothing there: nothing left

    fs::create_symlink(dir.path() / "gone", dir.path() / "dangling");
    // fs::exists follows links and would answer false for this dangling one; pathExists reports
    // the link itself.
    EXPECT_TRUE(pathExists(dir.path() / "dangling"));
    EXPECT_TRUE(removeTree(dir.path() / "dangling"));
    EXPECT_FALSE(pathExists(dir.path() / "dangling"));
}

TEST_F(FileOpsTest, AtomicWriteKeepsPermissionsAndReadsBack) {
    const fs::path exe = source / "Contents" / "MacOS" / "ZUL";
    // The length is given because the first byte is zero, where a C string would end: four raw
    // bytes plus the four of " new" make 8.
    const QByteArray bytes("\x00\x7f\x80\xff new", 8);
    ASSERT_TRUE(writeFileAtomic(exe, bytes));
    EXPECT_EQ(readWholeFile(exe), bytes);
    EXPECT_EQ(fs::status(exe).permissions(), fs::perms::owner_all | fs::perms::group_read);

    // Missing parent folders are a failure; they are not created on the way.
    EXPECT_FALSE(writeFileAtomic(dir.path() / "no" / "such" / "file", bytes));
    EXPECT_FALSE(readWholeFile(dir.path() / "no-file").has_value());
    EXPECT_FALSE(readWholeFile(source).has_value());  // a folder
    EXPECT_EQ(readWholeFile(source / "Contents" / "Info.plist"), QByteArray("info"));
}

TEST_F(FileOpsTest, AtomicWriteWritesThroughALinkAndGivesANewFileTheUsualMode) {
    const fs::path target = dir.path() / "target.txt";
    std::ofstream(target) << "old";
    fs::create_symlink("target.txt", dir.path() / "link.txt");
    // Replacing the path itself by a rename would turn the link into a plain file and leave
    // target.txt with "old".
    ASSERT_TRUE(writeFileAtomic(dir.path() / "link.txt", "new"));
    EXPECT_TRUE(fs::is_symlink(dir.path() / "link.txt"));
    EXPECT_EQ(contents(target), "new");

    // The mask can be read only by setting it, so it is put back at once.
    const mode_t mask = ::umask(022);
    ::umask(mask);
    ASSERT_TRUE(writeFileAtomic(dir.path() / "fresh.txt", "x"));
    struct stat st {};
    ASSERT_EQ(::stat((dir.path() / "fresh.txt").c_str(), &st), 0);
    // With a mask of 022 this expects 0644. A temporary file made with mode 0600 and renamed into
    // place would fail here.
    EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask);
}

// A disk that fills up during the write: the writer says so, the old file
// stays whole and no temporary file is left. Small files matter most: they
// fit a write buffer, so the failure shows only when the buffer is flushed.
TEST_F(FileOpsTest, AtomicWriteReportsAFullDisk) {
    const fs::path folder = dir.path() / "full";
    fs::create_directory(folder);
    // Each size is above the 4096 bytes allowed below, so no write can succeed.
    for (const qsizetype size : {qsizetype{6000}, qsizetype{15000}, qsizetype{64 * 1024}}) {
        SCOPED_TRACE(size);
        for (const bool existing : {true, false}) {
            const fs::path file = folder / "file.txt";
            // Clears what the round before left: the "old content" file of an existing round would
            // otherwise still be there in the round that needs none.
            fs::remove(file);
            if (existing) std::ofstream(file) << "old content";
            std::string error;
            // Starts as true so that only the call itself can bring about the expected false.
            bool written = true;
            {
                // The block ends the limit object's life right after the write, before the checks
                // below run.
                const test::FileSizeLimit full(4096);
                ASSERT_TRUE(full.active());
                written = writeFileAtomic(file, QByteArray(size, 'n'), &error);
            }
            EXPECT_FALSE(written);
            EXPECT_NE(error.find("file.txt"), std::string::npos) << error;
            EXPECT_EQ(pathExists(file), existing);
            if (existing) {
                EXPECT_EQ(contents(file), "old content");
            }
            // One entry is the old file, none is the case without one; a leftover temporary file
            // would add to either count.
            EXPECT_EQ(entries(folder), existing ? 1u : 0u);
        }
    }
    EXPECT_FALSE(writeFileAtomic(source, "x"));  // a folder is never replaced
    EXPECT_TRUE(fs::is_directory(source / "Contents"));
}

// Files read from places others fill: only regular files, never more than the
// bound, never waiting on a pipe or reading an endless device.
TEST_F(FileOpsTest, ReadsTakeRegularFilesUpToTheirBound) {
    const fs::path file = dir.path() / "ten.txt";
    std::ofstream(file) << "0123456789";
    // The bound is inclusive: ten bytes pass with 10, and with 9 the read fails instead of
    // returning a shortened text.
    EXPECT_EQ(readWholeFile(file, 10), QByteArray("0123456789"));
    EXPECT_FALSE(readWholeFile(file, 9).has_value());
    EXPECT_EQ(readWholeFile(file), QByteArray("0123456789"));
    EXPECT_EQ(readWholeFile(dir.path() / "empty", 0), std::nullopt);
    std::ofstream(dir.path() / "empty").flush();
    // An empty file gives a value that is empty, while the missing one above gives no value, so
    // callers can tell them apart.
    EXPECT_EQ(readWholeFile(dir.path() / "empty", 0), QByteArray());

    EXPECT_FALSE(readWholeFile("/dev/zero").has_value());
    // Reading this device would end at once with no bytes, so the refusal must come from the kind
    // of file, not from its size.
    EXPECT_FALSE(readWholeFile("/dev/null").has_value());
    fs::create_symlink("/dev/zero", dir.path() / "zero");
    EXPECT_FALSE(readWholeFile(dir.path() / "zero").has_value());
    {
        const test::FifoWriter fifo(dir.path() / "fifo", "from a pipe");
        ASSERT_TRUE(fifo.made());
        EXPECT_FALSE(readWholeFile(dir.path() / "fifo").has_value());
    }
    {
        const test::FifoWriter fifo(source / "Contents" / "Info.plist.fifo", "from a pipe");
        ASSERT_TRUE(fifo.made());
        EXPECT_FALSE(readFileInside(source, "Contents/Info.plist.fifo").has_value());
    }
}

// Inside a folder, a file is reached through no link: not the folder itself,
// not a folder on the way, not the file.
TEST_F(FileOpsTest, ReadsInsideAFolderFollowNoLink) {
    EXPECT_EQ(readFileInside(source, "Contents/Info.plist"), QByteArray("info"));
    EXPECT_EQ(readFileInside(source, "./Contents/MacOS/ZUL"), QByteArray("binary"));
    // The bound holds here too: "info" has 4 bytes, one more than the 3 allowed.
    EXPECT_FALSE(readFileInside(source, "Contents/Info.plist", 3).has_value());

    const fs::path linked = dir.path() / "Linked.component";
    fs::create_directories(linked / "Real");
    std::ofstream(linked / "Real" / "Info.plist") << "info";
    // Following this link would reach a real Info.plist, so a refusal below is due to the link and
    // not to a missing file.
    fs::create_symlink("Real", linked / "Contents");
    fs::create_symlink("Info.plist", linked / "Real" / "Alias.plist");
    fs::create_symlink(source, dir.path() / "Alias.component");
    struct Case {
        fs::path folder;
        const char* relative;
    };
    // Some of these paths would lead to a readable file if resolved in the usual way, such as the
    // one with "..". Joining an absolute path to a folder with fs::path drops the folder, so that
    // form needs its own refusal.
    const Case refused[] = {
        {source, "Contents/Current"},             // a link to a file inside
        {source, "Contents/Outside"},             // a link to a file outside
        {linked, "Contents/Info.plist"},          // a folder on the way is a link
        {linked, "Real/Alias.plist"},             // the file is a link
        {dir.path() / "Alias.component", "Contents/Info.plist"},  // the folder is a link
        {source, "Contents/../Contents/Info.plist"},
        {source, "/etc/passwd"},
        {source, ""},
        {source, "Contents/MacOS"},  // a folder
        {source, "Contents/missing"},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.folder.string() + " " + c.relative);
        EXPECT_FALSE(readFileInside(c.folder, c.relative).has_value());
        // The descriptor form must refuse the same cases, with -1 as its only sign of failure.
        EXPECT_EQ(openFileInside(c.folder, c.relative), -1);
    }
    // The same file opens by its real folder name, which shows that the links alone caused the
    // refusals.
    EXPECT_EQ(readFileInside(linked, "Real/Info.plist"), QByteArray("info"));
}

}  // namespace
}  // namespace zul::bundle
