#pragma once

#include "Core/Files/Descriptor.h"

#include <QStringList>

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

class QImage;

namespace TestSupport {

// The per-process root the test main made (HOME, XDG folders and scratch space live below it).
const std::filesystem::path &processRoot();

// A fresh folder below the process root, mode 0755 so an unprivileged child can enter it;
// removed (with any permissions restored) when the object goes away.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;

    const std::filesystem::path &path() const { return path_; }
    std::filesystem::path operator/(std::string_view name) const { return path_ / std::string(name); }
    // Creates a file (and its parent folders) holding the bytes; returns its path.
    std::filesystem::path file(std::string_view relative, std::string_view bytes = {}) const;
    // Creates a folder (and its parents); returns its path.
    std::filesystem::path folder(std::string_view relative) const;

private:
    std::filesystem::path path_;
};

// The folder that holds `path` (O_PATH), for a writer given a folder; throws when it cannot be
// opened.
Descriptor folderHolding(const std::filesystem::path &path);
// A folder made at `path`, opened and removed again: a writer given it fails with the reason
// removedFolderReason() says (ENOENT, or EPERM where ext4 refuses O_TMPFILE there).
Descriptor removedFolder(const std::filesystem::path &path);
std::string removedFolderReason();

// These take paths of any length, also deeper than PATH_MAX (reached component by component).
void writeBytes(const std::filesystem::path &path, std::string_view bytes);
std::string readBytes(const std::filesystem::path &path);
// Creates the folder and any missing folders above it.
void makeFolders(const std::filesystem::path &path);
// `levels` folders below `base`, one inside the other, each named by `width` bytes of one letter
// (a, b, c, … by level); returns the deepest. 24 levels of 200 bytes lie past PATH_MAX.
std::filesystem::path deepFolders(const std::filesystem::path &base, int levels, std::size_t width = 200);

// Every entry below a folder (files, folders, links themselves), by its relative path as bytes.
std::set<std::string> entriesBelow(const std::filesystem::path &root);

// True when no hidden file of the file-output layer (".quillfern-….tmp") is left below a folder.
bool noPartialFiles(const std::filesystem::path &root);
// Leaves such a hidden file in `folder`, as a kill does in the middle of a write on a file system
// without O_TMPFILE; returns its path.
std::filesystem::path leaveWorkingFile(const std::filesystem::path &folder);

// A small tmpfs mounted at a folder for a full-disk test (root only), unmounted again whatever
// happens.
class SmallDisk {
public:
    explicit SmallDisk(const std::filesystem::path &at, const char *size = "4m");
    ~SmallDisk();
    SmallDisk(const SmallDisk &) = delete;
    SmallDisk &operator=(const SmallDisk &) = delete;
    bool mounted() const { return mounted_; }

private:
    std::filesystem::path at_;
    bool mounted_ = false;
};

// QUILLFERN_THREADS (the cap on the worker threads of batch steps) set for the object's life; the
// earlier value comes back afterwards.
class WorkerThreads {
public:
    explicit WorkerThreads(const std::string &value);
    explicit WorkerThreads(unsigned count) : WorkerThreads(std::to_string(count)) {}
    ~WorkerThreads();
    WorkerThreads(const WorkerThreads &) = delete;
    WorkerThreads &operator=(const WorkerThreads &) = delete;

private:
    std::optional<std::string> previous_;
};

// Puts a symbolic link to `target` in the place of `folder`, as another local user can in a folder
// both may write; the folder itself moves aside to "<folder>.old".
void swapForLink(const std::filesystem::path &folder, const std::filesystem::path &target);

// While it lives, the sync of every folder named "bad" fails with EIO (the file layer's seam for
// its folder syncs); the others are synced as always.
class FailingFolderSyncs {
public:
    FailingFolderSyncs();
    ~FailingFolderSyncs();
    FailingFolderSyncs(const FailingFolderSyncs &) = delete;
    FailingFolderSyncs &operator=(const FailingFolderSyncs &) = delete;
};

// Every entry below a folder, of any depth, by its relative path: a folder's mark, a file's bytes
// or a link's text, each with its permission bits.
std::map<std::string, std::string> contentsBelow(const std::filesystem::path &root);

// How many descriptors the process holds open now.
int openDescriptors();

// The soft limit of open descriptors lowered to `soft` for the object's life (as `ulimit -Sn`
// would); the earlier limit comes back afterwards.
class DescriptorLimit {
public:
    explicit DescriptorLimit(unsigned long soft);
    ~DescriptorLimit();
    DescriptorLimit(const DescriptorLimit &) = delete;
    DescriptorLimit &operator=(const DescriptorLimit &) = delete;

private:
    unsigned long long previous_ = 0;
};

// Removes a tree even where permissions were taken away.
void removeTree(const std::filesystem::path &path);

// Runs the step in a child without root's privileges (uid/gid 65534, no supplementary groups),
// so permission checks apply even when the tests run as root. The child's result (0..255) is
// returned; when not running as root the step runs in-process.
int runAsNobody(const std::function<int()> &step);
// The same, returning a text the step produced.
std::string runAsNobodyCapture(const std::function<std::string()> &step);

// What the kernel refuses in a child run by runRefusing (through a seccomp filter).
enum class Refusal {
    unnamedFiles,      // open with O_TMPFILE fails with EOPNOTSUPP, as on a file system without it
    sync,              // every fsync fails with EIO, as on a failing disk
    writeBack,         // every sync_file_range fails with EIO
    permissionChanges, // every fchmod fails with EPERM, as where the file system keeps no bits (FAT)
    fullDisk,          // every open that makes a file fails with ENOSPC (folders can still be made)
};
// Runs the step in a child process that the kernel refuses that to; the child's result (0..255),
// or -1 when it did not end normally. `error`, when given, is the refusal's errno value instead.
int runRefusing(Refusal refusal, const std::function<int()> &step, int error = 0);

// Runs a program whose files may not grow past `limit` bytes: the write that crosses it kills the
// program at once (SIGXFSZ, no handler, no core), as a kill -9 would in the middle of a large
// write. Returns the signal that ended it, or 0 when it exited by itself.
int runKilledAtFileSize(const std::string &program, const std::vector<std::string> &arguments, long limit);

struct ProcessResult {
    int exitCode = -1; // -1: could not start or crashed
    std::string out;
    std::string err;
};
// Runs a program to completion (60 s at most), optionally in a working folder.
ProcessResult run(const QString &program, const QStringList &arguments,
                  const std::filesystem::path &workDir = {});
bool haveProgram(const QString &name);

struct PeakResult {
    int exitCode = -1; // -1: could not start or crashed
    long peakKiB = 0;  // the child's peak resident memory (wait4's ru_maxrss)
    std::string err;
};
// Runs a program to completion, standard output discarded, and reports its peak resident memory.
// Under AddressSanitizer the child gets a small quarantine, so that freed memory is not counted
// as held.
PeakResult runMeasuringPeak(const std::string &program, const std::vector<std::string> &arguments);

// Writes the picture as a HEIC file with heif-enc (the options go before its input), through a
// scratch PNG that is removed again; heif-enc's result is returned.
ProcessResult makeHeic(const std::filesystem::path &heic, const QImage &image,
                       const QStringList &options = {});
// A tiny HEVC clip (64x48, five frames, as a phone's .mov tags it), made by ffmpeg.
ProcessResult makeHevcClip(const std::filesystem::path &clip);

// The path as a QString, for a child process's arguments or a Qt call.
QString q(const std::filesystem::path &path);

} // namespace TestSupport
