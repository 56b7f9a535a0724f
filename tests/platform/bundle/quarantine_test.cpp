/*
 * Marks a bundle, a folder and a file in it, and a file outside it with the quarantine attribute,
 * clears the tree, and checks which marks are gone. The outside file is reached only through a
 * link and must keep its mark, as must an unrelated attribute.
 */
#include "platform/bundle/quarantine.h"

#include <gtest/gtest.h>
#include <sys/xattr.h>

#include <fstream>

#include "tests/support/test_support.h"

namespace zul::bundle {
namespace {

namespace fs = std::filesystem;

bool mark(const fs::path& path) {
    return ::lsetxattr(path.c_str(), kQuarantineAttribute, "0081;x", 6, 0) == 0;
}
// With no buffer the call returns the value's size, so even an empty value counts as marked; -1
// means it could not be read.
bool marked(const fs::path& path) {
    return ::lgetxattr(path.c_str(), kQuarantineAttribute, nullptr, 0) >= 0;
}

TEST(Quarantine, RemovedFromTheWholeTreeButNotThroughLinks) {
    test::TempDir dir;
    const fs::path bundle = dir.path() / "X.component";
    fs::create_directories(bundle / "Contents" / "MacOS");
    std::ofstream(bundle / "Contents" / "MacOS" / "ZUL") << "x";
    std::ofstream(dir.path() / "outside") << "x";
    fs::create_symlink(dir.path() / "outside", bundle / "Contents" / "link");
    // The first mark doubles as a probe for attribute support.
    if (!mark(bundle)) GTEST_SKIP() << "no user extended attributes on this file system";
    ASSERT_TRUE(mark(bundle / "Contents"));
    ASSERT_TRUE(mark(bundle / "Contents" / "MacOS" / "ZUL"));
    ASSERT_TRUE(mark(dir.path() / "outside"));
    const std::string other = "user.other";
    ASSERT_EQ(::setxattr((bundle / "Contents").c_str(), other.c_str(), "v", 1, 0), 0);

    removeAttributeTree(bundle);

    EXPECT_FALSE(marked(bundle));
    EXPECT_FALSE(marked(bundle / "Contents"));
    EXPECT_FALSE(marked(bundle / "Contents" / "MacOS" / "ZUL"));
    EXPECT_TRUE(marked(dir.path() / "outside"));  // reached only through a link
    EXPECT_EQ(::getxattr((bundle / "Contents").c_str(), other.c_str(), nullptr, 0), 1);
    removeAttributeTree(dir.path() / "missing");  // nothing to do, no failure
}

}  // namespace
}  // namespace zul::bundle
