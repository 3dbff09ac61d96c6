#include "Core/Files/AtomicFile.h"
#include "Core/Files/Changes.h"
#include "Core/Files/Descriptor.h"
#include "Core/Files/FileError.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using TestSupport::TempDir;

namespace {

// A new file for `target` in the folder that holds it.
AtomicFile fileAt(Changes &changes, const fs::path &target, FileMode mode = {})
{
    return {changes, TestSupport::folderHolding(target), target, mode};
}

int errorOf(const std::function<void()> &step)
{
    try {
        step();
    } catch (const FileError &error) {
        return error.error();
    }
    return 0;
}

} // namespace

// Nothing is visible under any name until the commit, and a commit never replaces: a taken name
// leaves the file pending, so the caller can give it another name.
TEST(AtomicFile, CommitsWholeAndNeverReplaces)
{
    Changes changes;
    TempDir dir;
    const fs::path taken = dir.file("out.txt", "the user's");
    {
        AtomicFile file = fileAt(changes, taken);
        file.write(std::string_view("new"));
        EXPECT_EQ(TestSupport::entriesBelow(dir.path()), (std::set<std::string>{"out.txt"}));
        EXPECT_TRUE(TestSupport::noPartialFiles(dir.path()));
        EXPECT_EQ(errorOf([&] { file.commit(); }), EEXIST);
        EXPECT_EQ(TestSupport::readBytes(taken), "the user's");
        EXPECT_EQ(file.commit(AtomicFile::Naming::free), dir / "out 2.txt");
        EXPECT_EQ(file.target(), dir / "out 2.txt");
    }
    EXPECT_EQ(TestSupport::readBytes(dir / "out 2.txt"), "new");
    EXPECT_EQ(TestSupport::entriesBelow(dir.path()), (std::set<std::string>{"out.txt", "out 2.txt"}));

    // Replacing is asked for by name, for a file the program made itself.
    AtomicFile again = fileAt(changes, dir / "out 2.txt", FileMode::exactly(0600));
    again.write(std::string_view("newer"));
    again.commit(AtomicFile::Naming::replacing);
    EXPECT_EQ(TestSupport::readBytes(dir / "out 2.txt"), "newer");
    struct stat st {};
    ASSERT_EQ(::stat((dir / "out 2.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
}

// A file that is never committed, or whose write fails, leaves nothing behind; a link standing at
// the name is never written through.
TEST(AtomicFile, FailureAndAbandonmentLeaveNothing)
{
    Changes changes;
    TempDir dir;
    {
        AtomicFile abandoned = fileAt(changes, dir / "a.txt");
        abandoned.write(std::string_view("half"));
        const Descriptor folder(::open(dir.path().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
        AtomicFile free(changes, folder.get(), dir / "b.txt");
        free.write(std::string_view("half"));
    }
    EXPECT_TRUE(TestSupport::entriesBelow(dir.path()).empty());

    const fs::path elsewhere = dir.file("elsewhere.txt", "keep");
    fs::create_symlink(elsewhere, dir / "link.txt");
    EXPECT_EQ(errorOf([&] { fileAt(changes, dir / "link.txt").commit(); }), EEXIST);
    EXPECT_EQ(TestSupport::readBytes(elsewhere), "keep");

    const TestSupport::SmallDisk disk(dir / "disk", "64k");
    if (!disk.mounted())
        GTEST_SKIP() << "mounting a small tmpfs needs root";
    try {
        AtomicFile full = fileAt(changes, dir / "disk/big.bin");
        full.write(std::string(1 << 20, 'x'));
        ADD_FAILURE() << "a full disk went unnoticed";
    } catch (const FileError &error) {
        EXPECT_EQ(error.error(), ENOSPC);
        EXPECT_EQ(error.description().toStdString(),
                  "파일 처리 중 오류가 발생했습니다. (쓰기 실패: " + (dir / "disk/big.bin").native() +
                      " (No space left on device))");
    }
    EXPECT_TRUE(TestSupport::entriesBelow(dir / "disk").empty());
}

// A folder the user may not write fails at the start, naming the file that was asked for.
TEST(AtomicFile, UnwritableFolderFailsAtOnce)
{
    Changes changes;
    TempDir dir;
    const fs::path folder = dir.folder("ro");
    ::chmod(folder.c_str(), 0555);
    const std::string text = TestSupport::runAsNobodyCapture([&] {
        try {
            fileAt(changes, folder / "x.txt");
            return std::string("created");
        } catch (const FileError &error) {
            return error.detail().toStdString();
        }
    });
    ::chmod(folder.c_str(), 0755);
    EXPECT_EQ(text, "쓰기 실패: " + (folder / "x.txt").native() + " (Permission denied)");
    EXPECT_TRUE(fs::is_empty(folder));
}

// commit() and its kin take a name in the file's own folder, never a path that could lead out of it.
TEST(AtomicFile, NamesOnlyWithinItsFolder)
{
    Changes changes;
    TempDir dir;
    dir.folder("sub");
    AtomicFile file = fileAt(changes, dir / "out.txt");
    file.write(std::string_view("x"));
    for (const char *name : {"sub/out.txt", "..", "."})
        EXPECT_EQ(errorOf([&] { file.commit(AtomicFile::Naming::exact, name); }), EINVAL) << name;
    file.commit(AtomicFile::Naming::exact, "other.txt");
    EXPECT_EQ(file.target(), dir / "other.txt");
    EXPECT_EQ(TestSupport::entriesBelow(dir.path()), (std::set<std::string>{"other.txt", "sub"}));
}

// Where the file system refuses files without a name, a hidden file stands in for one: it is
// visible while being written, and named, replaced or removed like the unnamed file.
TEST(AtomicFile, HiddenFileWhereUnnamedFilesAreRefused)
{
    Changes changes;
    TempDir dir;
    const int result = TestSupport::runRefusing(TestSupport::Refusal::unnamedFiles, [&] {
        try {
            {
                AtomicFile abandoned = fileAt(changes, dir / "gone.txt");
                abandoned.write(std::string_view("half"));
                if (TestSupport::noPartialFiles(dir.path()))
                    return 1;
            }
            if (!TestSupport::entriesBelow(dir.path()).empty())
                return 2;
            AtomicFile file = fileAt(changes, dir / "out.txt");
            file.write(std::string_view("whole"));
            file.commit();
            AtomicFile again = fileAt(changes, dir / "out.txt");
            again.write(std::string_view("again"));
            again.commit(AtomicFile::Naming::replacing);
            return TestSupport::entriesBelow(dir.path()) == std::set<std::string>{"out.txt"} ? 0 : 3;
        } catch (const FileError &) {
            return 4;
        }
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(TestSupport::readBytes(dir / "out.txt"), "again");
}

// A committed file's data is on the disk before it has a name: a sync that fails leaves nothing
// named. An extracted entry, which its archive can give again, is named without one.
TEST(AtomicFile, SyncsBeforeTheName)
{
    Changes changes;
    TempDir dir;
    const int result = TestSupport::runRefusing(TestSupport::Refusal::sync, [&] {
        int error = 0;
        try {
            AtomicFile file = fileAt(changes, dir / "synced.txt");
            file.write(std::string_view("data"));
            file.commit();
        } catch (const FileError &e) {
            error = e.error();
        }
        if (error != EIO || !TestSupport::entriesBelow(dir.path()).empty())
            return 1;
        try {
            Changes extraction(Changes::Job::unsynced);
            AtomicFile entry = fileAt(extraction, dir / "entry.txt");
            entry.write(std::string_view("data"));
            entry.commit();
        } catch (const FileError &) {
            return 2;
        }
        return 0;
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(TestSupport::entriesBelow(dir.path()), (std::set<std::string>{"entry.txt"}));
}

// Files synced together reach the disk with one sync of their file system: their commits need no
// fsync of their own (refused here). A lone file is synced as before.
TEST(AtomicFile, FilesSyncedTogetherNeedNoSyncOfTheirOwn)
{
    TempDir dir;
    const int result = TestSupport::runRefusing(TestSupport::Refusal::sync, [&] {
        Changes changes; // the folder's own sync, refused too, waits for the end
        AtomicFile a = fileAt(changes, dir / "a.txt");
        AtomicFile b = fileAt(changes, dir / "b.txt");
        AtomicFile lone = fileAt(changes, dir / "lone.txt");
        for (AtomicFile *file : {&a, &b, &lone})
            file->write(std::string_view("data"));
        AtomicFile *const together[] = {&a, &b};
        AtomicFile::syncTogether(together);
        AtomicFile *const alone[] = {&lone};
        AtomicFile::syncTogether(alone);
        try {
            a.commit();
            b.commit();
        } catch (const FileError &) {
            return 1;
        }
        try {
            lone.commit();
        } catch (const FileError &e) {
            return e.error() == EIO ? 0 : 2;
        }
        return 3;
    });
    EXPECT_EQ(result, 0) << "1: synced together yet synced again, 2: another error, 3: lone file not synced";
    EXPECT_EQ(TestSupport::entriesBelow(dir.path()), (std::set<std::string>{"a.txt", "b.txt"}));
}

// A job's Changes syncs each folder once, however many files were committed in it, before finish()
// returns; it keeps only so many folders waiting; a job of one file syncs its folder once.
TEST(AtomicFile, BatchSyncsEachFolderOnce)
{
    TempDir dir;
    const auto commit = [](Changes &changes, const fs::path &target) {
        AtomicFile file = fileAt(changes, target);
        file.write(std::string_view("x"));
        file.commit();
    };
    for (int i = 0; i < 65; ++i)
        fs::create_directory(dir / std::to_string(i));
    const std::uint64_t before = Changes::folderSyncsMade();
    {
        Changes syncs(Changes::Job::bulk);
        for (const char *name : {"1.txt", "2.txt", "3.txt"}) {
            commit(syncs, dir / "0" / name);
            commit(syncs, dir / "1" / name);
        }
        EXPECT_EQ(Changes::folderSyncsMade(), before);
        EXPECT_TRUE(syncs.finish().empty());
        EXPECT_EQ(Changes::folderSyncsMade(), before + 2);

        for (int i = 0; i < 65; ++i)
            commit(syncs, dir / std::to_string(i) / "more.txt");
        EXPECT_EQ(Changes::folderSyncsMade(), before + 2 + 64);
    }
    EXPECT_EQ(Changes::folderSyncsMade(), before + 2 + 65);
    Changes alone;
    commit(alone, dir / "0" / "alone.txt");
    alone.finishOrThrow();
    EXPECT_EQ(Changes::folderSyncsMade(), before + 2 + 65 + 1);
}

// The files a job makes in one folder share its descriptor: a file still unnamed while the job
// goes on to other folders (and back) is named in its own folder, and each folder is synced once.
TEST(AtomicFile, UnnamedFilesKeepTheirFolderWhileTheJobMovesOn)
{
    TempDir dir;
    for (const char *folder : {"a", "a/deep", "b"})
        fs::create_directory(dir / folder);
    const std::vector<std::string> items{"a/1.txt", "a/2.txt", "a/deep/3.txt", "b/4.txt", "a/5.txt", "6.txt"};
    const std::uint64_t before = Changes::folderSyncsMade();
    Changes changes(Changes::Job::bulk, {dir.path()});
    std::vector<AtomicFile> files;
    for (const std::string &item : items) {
        const int folder = changes.folderOf(dir / item);
        ASSERT_GE(folder, 0) << item;
        files.emplace_back(changes, folder, dir / item);
        files.back().write(item);
    }
    changes.forgetFolders();
    for (AtomicFile &file : files)
        file.commit();
    EXPECT_TRUE(changes.finish().empty());
    for (const std::string &item : items)
        EXPECT_EQ(TestSupport::readBytes(dir / item), item);
    EXPECT_EQ(Changes::folderSyncsMade(), before + 4);
}

// A lightly synced file is named at once; the failing folder sync of its job is reported by
// finish(), naming the file.
TEST(AtomicFile, BatchReportsAFailedFolderSync)
{
    TempDir dir;
    const int result = TestSupport::runRefusing(TestSupport::Refusal::sync, [&] {
        Changes syncs(Changes::Job::bulk);
        try {
            AtomicFile record = fileAt(syncs, dir / "record.txt");
            record.syncLightly();
            record.write(std::string_view("data"));
            record.commit();
        } catch (const FileError &) {
            return 1;
        }
        const auto failed = syncs.finish();
        if (failed.size() != 1)
            return 3;
        return failed[0].error.error() == EIO && failed[0].file == dir / "record.txt" &&
                       failed[0].error.description().contains("record.txt")
                   ? 0
                   : 2;
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(TestSupport::readBytes(dir / "record.txt"), "data");
}

// A commit never fails once its file has its name, also where an earlier folder's sync fails
// while the file is named (a job with many folders syncs some of them early): a folder whose sync
// fails fails the files committed in it, each with the system's reason, and no other.
TEST(AtomicFile, ACommitNeverFailsAfterItsName)
{
    TempDir dir;
    const TestSupport::FailingFolderSyncs seam;
    std::vector<fs::path> expected;
    Changes changes(Changes::Job::bulk);
    const auto commit = [&](const fs::path &target) {
        AtomicFile file = fileAt(changes, target);
        file.write(std::string_view("whole"));
        EXPECT_NO_THROW(file.commit()) << target;
    };
    dir.folder("bad");
    for (const char *name : {"1.txt", "2.txt"}) {
        commit(dir / "bad" / name);
        expected.push_back(dir / "bad" / name);
    }
    // The 65th folder has the first 64, the failing one among them, synced as the file is named.
    for (int i = 0; i < 70; ++i)
        commit(dir.folder(std::to_string(i)) / "x.txt");
    commit(dir / "bad" / "3.txt");
    expected.push_back(dir / "bad" / "3.txt");
    const auto failed = changes.finish();
    std::vector<fs::path> files;
    for (const auto &f : failed) {
        files.push_back(f.file);
        EXPECT_EQ(f.error.error(), EIO);
        EXPECT_EQ(f.error.detail().toStdString(), "쓰기 실패: " + f.file.native() + " (Input/output error)");
    }
    EXPECT_EQ(files, expected);
    for (const auto &file : expected)
        EXPECT_EQ(TestSupport::readBytes(file), "whole");
}

// A new file gets 0644 less the umask; a copy gets its original's bits less the umask, as cp gives
// them; exact bits are exact, also where they leave the owner no write access.
TEST(AtomicFile, PermissionBits)
{
    Changes changes;
    TempDir dir;
    const mode_t previous = ::umask(027);
    const auto commitWith = [&](const char *name, FileMode mode) {
        AtomicFile file = fileAt(changes, dir / name, mode);
        file.write(std::string_view("x"));
        file.commit();
        struct stat st {};
        ::stat((dir / name).c_str(), &st);
        return unsigned(st.st_mode & 07777);
    };
    EXPECT_EQ(commitWith("plain", {}), 0640u);
    EXPECT_EQ(commitWith("private", FileMode::copyOf(S_IFREG | 0600)), 0600u);
    EXPECT_EQ(commitWith("shared", FileMode::copyOf(S_IFREG | 0777)), 0750u);
    EXPECT_EQ(commitWith("readonly", FileMode::exactly(0444)), 0444u);
    EXPECT_EQ(commitWith("group", FileMode::exactly(0664)), 0664u);
    ::umask(previous);
}

// Where the file system keeps no permission bits of its own (FAT through FUSE, phones through MTP),
// changing them fails with ENOSYS, EPERM or EOPNOTSUPP: the file is still written and named, with
// the bits it was made with, as cp leaves a copy there.
TEST(AtomicFile, AFileSystemWithoutPermissionBitsStillTakesTheFile)
{
    Changes changes;
    for (const int refusal : {ENOSYS, EPERM, EOPNOTSUPP}) {
        SCOPED_TRACE(refusal);
        TempDir dir;
        const int result = TestSupport::runRefusing(
            TestSupport::Refusal::permissionChanges,
            [&] {
                ::umask(022);
                for (const auto &[name, mode] :
                     {std::pair{"copy", FileMode::copyOf(0600)}, std::pair{"exact", FileMode::exactly(0640)},
                      std::pair{"readonly", FileMode::exactly(0444)}}) {
                    try {
                        AtomicFile file = fileAt(changes, dir / name, mode);
                        file.write(std::string_view("whole"));
                        file.commit();
                    } catch (const FileError &) {
                        return 1;
                    }
                }
                return 0;
            },
            refusal);
        EXPECT_EQ(result, 0);
        for (const char *name : {"copy", "exact", "readonly"})
            EXPECT_EQ(TestSupport::readBytes(dir / name), "whole") << name;
        struct stat st {};
        ASSERT_EQ(::stat((dir / "copy").c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0600u); // asked for when it was made
    }
    // Any other refusal still fails the file.
    TempDir dir;
    const int result = TestSupport::runRefusing(
        TestSupport::Refusal::permissionChanges,
        [&] {
            try {
                AtomicFile file = fileAt(changes, dir / "exact", FileMode::exactly(0640));
                file.commit();
            } catch (const FileError &error) {
                return error.error() == EIO ? 0 : 2;
            }
            return 1;
        },
        EIO);
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(TestSupport::entriesBelow(dir.path()).empty());
}

// A file of the program's own that the user made a link to is rewritten where the link points
// (a relative link, a chain of links, a link to a file not made yet); the links stay, and the file
// keeps the permission bits the user gave it. A new one gets the bits asked for.
TEST(AtomicFile, ReplacesWholeFileWhereTheLinkPoints)
{
    TempDir dir;
    const fs::path kept = dir.file("dotfiles/app.desktop", "old");
    ::chmod(kept.c_str(), 0640);
    fs::create_symlink("../dotfiles/app.desktop", dir.folder("config") / "app.desktop");
    fs::create_symlink(dir / "config/app.desktop", dir / "config/chain.desktop");
    fs::create_symlink(dir / "dotfiles/new.desktop", dir / "config/dangling.desktop");

    replaceWholeFile(dir / "config/chain.desktop", "new", 0755);
    EXPECT_EQ(TestSupport::readBytes(kept), "new");
    replaceWholeFile(dir / "config/dangling.desktop", "made", 0600);
    EXPECT_EQ(TestSupport::readBytes(dir / "dotfiles/new.desktop"), "made");
    for (const char *link : {"config/app.desktop", "config/chain.desktop", "config/dangling.desktop"})
        EXPECT_TRUE(fs::is_symlink(dir / link)) << link;
    struct stat st {};
    ASSERT_EQ(::stat(kept.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    ASSERT_EQ(::stat((dir / "dotfiles/new.desktop").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_EQ(TestSupport::entriesBelow(dir / "dotfiles"),
              (std::set<std::string>{"app.desktop", "new.desktop"}));
}
