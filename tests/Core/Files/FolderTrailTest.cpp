// The one way below a root: the folders of one path held by descriptor, only the deepest few open.
#include "Core/Files/FolderTrail.h"
#include "Core/Files/Changes.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

bool isFolder(const Folder *folder, const fs::path &path)
{
    struct stat opened {};
    struct stat there {};
    return folder != nullptr && ::fstat(folder->descriptor(), &opened) == 0 &&
           ::lstat(path.c_str(), &there) == 0 && opened.st_ino == there.st_ino &&
           opened.st_dev == there.st_dev;
}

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
    const int before = TestSupport::openDescriptors();
    FolderTrail trail(Folder::open(dir.path(), false));
    fs::path path = dir.path();
    std::vector<fs::path> paths{path};
    for (int level = 0; level < 200; ++level) {
        const std::string name(1, char('a' + level % 26));
        ASSERT_EQ(::mkdirat(trail.current()->descriptor(), name.c_str(), 0755), 0);
        ASSERT_TRUE(trail.enter(name));
        path /= name;
        paths.push_back(path);
        EXPECT_LE(TestSupport::openDescriptors() - before, int(FolderTrail::heldFolders) + 1);
    }
    EXPECT_TRUE(isFolder(trail.current(), paths[200]));
    // Back up, in steps and at once, and down again from a folder above.
    for (const std::size_t depth : {199u, 150u, 3u, 0u}) {
        trail.truncate(depth);
        EXPECT_TRUE(isFolder(trail.current(), paths[depth])) << depth;
    }
    EXPECT_LE(TestSupport::openDescriptors() - before, int(FolderTrail::heldFolders) + 1);

    // A folder put in the place of one given back is not taken for it: the way up from the
    // deepest held folder leads elsewhere, and the way down meets the newcomer.
    FolderTrail again(Folder::open(dir.path(), false));
    for (std::size_t level = 1; level <= 20; ++level)
        ASSERT_TRUE(again.enter(paths[level].filename().native()));
    fs::rename(paths[13], dir / "moved 13");
    fs::rename(paths[3], dir / "moved 3");
    fs::create_directory(paths[3]);
    again.truncate(5);
    EXPECT_EQ(again.current(), nullptr);
    EXPECT_EQ(errno, ENOENT);
}

// A link is entered only when asked for (a walk that follows links); the folder it leads to is
// found again through the link, deep below it or above it, and a folder entered by its own name
// is never reached through a link put in its place.
TEST(FolderTrail, ALinkIsEnteredOnlyWhenAskedAndFoundAgainThroughIt)
{
    TestSupport::TempDir dir;
    const fs::path target = TestSupport::deepFolders(dir / "target", 30, 1);
    fs::create_directories(dir / "top/inner");
    fs::create_directory_symlink(dir / "target", dir / "top/link");
    FolderTrail trail(Folder::open(dir.path(), false));
    ASSERT_TRUE(trail.enter("top"));
    EXPECT_FALSE(trail.enter("link"));
    EXPECT_TRUE(errno == ELOOP || errno == ENOTDIR) << errno;
    ASSERT_TRUE(trail.enter("link", true));
    fs::path path = dir / "target";
    for (fs::path below = target.lexically_relative(dir / "target"); const auto &name : below) {
        ASSERT_TRUE(trail.enter(name.native()));
        path /= name;
    }
    EXPECT_TRUE(isFolder(trail.current(), path));
    trail.truncate(2);
    EXPECT_TRUE(isFolder(trail.current(), dir / "target"));
    trail.truncate(1);
    EXPECT_TRUE(isFolder(trail.current(), dir / "top"));

    FolderTrail plain(Folder::open(dir.path(), false));
    ASSERT_TRUE(plain.enter("top"));
    ASSERT_TRUE(plain.enter("inner"));
    for (int level = 0; level < 12; ++level) {
        ASSERT_EQ(::mkdirat(plain.current()->descriptor(), "d", 0755), 0);
        ASSERT_TRUE(plain.enter("d"));
    }
    TestSupport::swapForLink(dir / "top/inner", dir / "target");
    plain.truncate(2);
    EXPECT_TRUE(isFolder(plain.current(), dir / "top/inner.old"));
    plain.truncate(1);
    EXPECT_FALSE(plain.enter("inner"));
}

// A job reaches the folder of each item from the deepest root it lies below, by the same trail:
// at any depth with a few descriptors, never through a folder swapped for a link since.
TEST(FolderTrail, AJobReachesItsItemsFoldersFromTheirRoots)
{
    TestSupport::TempDir dir;
    const fs::path root = dir.folder("root");
    const fs::path deep = TestSupport::deepFolders(root, 300, 20);
    ASSERT_GT(deep.native().size(), std::size_t(PATH_MAX));
    const fs::path outside = dir.folder("outside");
    const int before = TestSupport::openDescriptors();
    Changes changes(Changes::Job::bulk, {root});
    for (fs::path folder = deep; folder != root; folder = folder.parent_path()) {
        const int fd = changes.folderOf(folder / "item.txt");
        ASSERT_GE(fd, 0) << folder.native().size();
        if (folder.native().size() < PATH_MAX) {
            EXPECT_TRUE(isFolder(fd, folder));
        }
        EXPECT_LE(TestSupport::openDescriptors() - before, int(FolderTrail::heldFolders) + 2);
    }
    EXPECT_TRUE(isFolder(changes.folderOf(root / "item.txt"), root));
    EXPECT_TRUE(isFolder(changes.folderOf(root), dir.path())); // a root is in the folder its path names

    const fs::path beside = dir.folder("root/b/c");
    TestSupport::swapForLink(beside, outside);
    EXPECT_EQ(changes.folderOf(beside / "item.txt"), -1);
    EXPECT_TRUE(errno == ENOTDIR || errno == ELOOP) << errno;
    EXPECT_TRUE(fs::is_empty(outside));
}
