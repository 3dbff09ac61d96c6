// The folders of one path held by descriptor, only the deepest few open.
#include "Core/FolderTrail.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

bool isFolder(int fd, const fs::path &path)
{
    struct stat opened {};
    struct stat there {};
    return ::fstat(fd, &opened) == 0 && ::lstat(path.c_str(), &there) == 0 && opened.st_ino == there.st_ino &&
           opened.st_dev == there.st_dev;
}

} // namespace

TEST(FolderTrail, HoldsAFewDescriptorsAtAnyDepthAndFindsItsWayBack)
{
    TestSupport::TempDir dir;
    const Descriptor root(::open(dir.path().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    ASSERT_TRUE(root.valid());
    const int before = TestSupport::openDescriptors();
    FolderTrail trail(root.get(), O_PATH);
    fs::path path = dir.path();
    std::vector<fs::path> paths{path};
    for (int level = 0; level < 200; ++level) {
        const std::string name(1, char('a' + level % 26));
        ASSERT_EQ(::mkdirat(trail.current(), name.c_str(), 0755), 0);
        trail.enter(name,
                    Descriptor(::openat(trail.current(), name.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC)));
        path /= name;
        paths.push_back(path);
        EXPECT_LE(TestSupport::openDescriptors() - before, int(FolderTrail::heldFolders));
    }
    EXPECT_TRUE(isFolder(trail.current(), paths[200]));
    // Back up, in steps and at once, and down again from a folder above.
    for (const std::size_t depth : {199u, 150u, 3u, 0u}) {
        trail.truncate(depth);
        EXPECT_TRUE(isFolder(trail.current(), paths[depth])) << depth;
    }
    EXPECT_LE(TestSupport::openDescriptors() - before, int(FolderTrail::heldFolders));

    // A folder put in the place of one given back is not taken for it: the way up from the
    // deepest held folder leads elsewhere, and the way down meets the newcomer.
    FolderTrail again(root.get(), O_PATH);
    for (std::size_t level = 1; level <= 20; ++level) {
        const std::string name = paths[level].filename().native();
        again.enter(name,
                    Descriptor(::openat(again.current(), name.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC)));
    }
    fs::rename(paths[13], dir / "moved 13");
    fs::rename(paths[3], dir / "moved 3");
    fs::create_directory(paths[3]);
    again.truncate(5);
    EXPECT_LT(again.current(), 0);
    EXPECT_EQ(errno, ENOENT);
}
