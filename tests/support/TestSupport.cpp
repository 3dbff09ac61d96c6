/*
 * Gives the tests files, folders and child processes under controlled conditions. File helpers
 * work through descriptors, opening a path one component at a time, so paths deeper than PATH_MAX
 * can be written, read, listed and removed. Every TempDir lies below the root the test main passes
 * to setProcessRoot, so that call must come before the first TempDir. Steps that drop privileges,
 * run under a seccomp filter or get a file-size limit run in forked children; run starts programs
 * with posix_spawnp and drains their outputs with poll. The guard classes change a process-wide
 * setting when made and put it back when destroyed.
 */
#include "support/TestSupport.h"

#include "Core/Files/AtomicFile.h"
#include "Core/Files/Changes.h"

#include <QImage>
#include <QStandardPaths>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <poll.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace TestSupport {

namespace {
// A function-local static, so it exists on first use whatever order statics are made in; it stays
// empty until setProcessRoot.
fs::path &rootStorage()
{
    static fs::path root;
    return root;
}

// The folder that holds `path`, reached one component at a time so that a path of any length
// (deeper than PATH_MAX) works; -1 when it cannot be. `name` receives the last component.
int openParent(const fs::path &path, std::string &name)
{
    const std::string &bytes = path.native();
    const auto slash = bytes.rfind('/');
    name = slash == std::string::npos ? bytes : bytes.substr(slash + 1);
    // Starts at "/" for an absolute path and at the working folder otherwise; e.g. "/a/b/c" walks
    // "a" then "b" and leaves `name` as "c", while "c" alone stays at ".".
    int fd = ::open(!bytes.empty() && bytes[0] == '/' ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC);
    const std::string folder = slash == std::string::npos ? std::string() : bytes.substr(0, slash);
    std::size_t start = 0;
    while (fd >= 0 && start < folder.size()) {
        const std::size_t end = std::min(folder.find('/', start), folder.size());
        const std::string component = folder.substr(start, end - start);
        start = end + 1;
        // Empty components come from the leading slash ("/a" splits into "" and "a") or a doubled
        // slash.
        if (component.empty())
            continue;
        // Each step closes the folder it came from; a failed openat leaves -1, which ends the loop
        // and is returned.
        const int next = ::openat(fd, component.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        ::close(fd);
        fd = next;
    }
    return fd;
}

// Opens the entry at a path of any length; -1 when it cannot be.
int openAnyLength(const fs::path &path, int flags, mode_t mode = 0)
{
    std::string name;
    const int parent = openParent(path, name);
    if (parent < 0)
        return -1;
    // The parent is closed whether or not the final open succeeded.
    const int fd = ::openat(parent, name.c_str(), flags, mode);
    ::close(parent);
    return fd;
}

std::vector<std::string> namesIn(int folder)
{
    std::vector<std::string> names;
    // Reopens the folder as a new descriptor because fdopendir takes it over and closedir closes
    // it, while the caller's descriptor must stay open.
    const int fd = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR *dir = fd >= 0 ? ::fdopendir(fd) : nullptr;
    if (dir == nullptr) {
        if (fd >= 0)
            ::close(fd);
        return names;
    }
    while (const dirent *entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
    ::closedir(dir);
    return names;
}

void removeEntry(int parent, const std::string &name)
{
    struct stat st {};
    // AT_SYMLINK_NOFOLLOW removes a link itself, never what it points to; an entry that is already
    // gone is left alone.
    if (::fstatat(parent, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return;
    if (!S_ISDIR(st.st_mode)) {
        ::unlinkat(parent, name.c_str(), 0);
        return;
    }
    ::fchmodat(parent, name.c_str(), 0700, 0);
    // Owner rights are given back just before, so a folder whose bits were taken away can still be
    // listed and emptied; O_NOFOLLOW keeps the walk from entering a link.
    const int fd = ::openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0) {
        // The names are gathered in full first, so nothing is removed while the folder is being
        // read.
        for (const auto &child : namesIn(fd))
            removeEntry(fd, child);
        ::close(fd);
    }
    ::unlinkat(parent, name.c_str(), AT_REMOVEDIR);
}

// Adds each entry as prefix/name and descends only into real folders; e.g. folder "x" holding "y"
// yields "x" and "x/y". A folder that cannot be opened throws.
void listBelow(int folder, const std::string &prefix, std::set<std::string> &out)
{
    for (const auto &name : namesIn(folder)) {
        const std::string relative = prefix.empty() ? name : prefix + "/" + name;
        out.insert(relative);
        struct stat st {};
        if (::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(st.st_mode))
            continue;
        const int fd = ::openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            throw std::runtime_error("cannot open " + relative);
        listBelow(fd, relative, out);
        ::close(fd);
    }
}
} // namespace

void setProcessRoot(const fs::path &root)
{
    rootStorage() = root;
}

const fs::path &processRoot()
{
    // Throws logic_error when setProcessRoot has not run.
    if (rootStorage().empty())
        throw std::logic_error("the test main has not set up the process root");
    return rootStorage();
}

TempDir::TempDir()
{
    // Atomic, so TempDirs made on different threads still get distinct names t0, t1, …; each
    // process counts from 0 inside its own root.
    static std::atomic<int> counter{0};
    path_ = processRoot() / "scratch" / ("t" + std::to_string(counter++));
    fs::create_directories(path_);
    ::chmod(path_.c_str(), 0755);
}

TempDir::~TempDir()
{
    // removeTree restores folder permissions as it goes, so a test may leave folders unreadable.
    removeTree(path_);
}

fs::path TempDir::file(std::string_view relative, std::string_view bytes) const
{
    fs::path p = path_ / std::string(relative);
    fs::create_directories(p.parent_path());
    writeBytes(p, bytes);
    return p;
}

fs::path TempDir::folder(std::string_view relative) const
{
    fs::path p = path_ / std::string(relative);
    fs::create_directories(p);
    return p;
}

void writeBytes(const fs::path &path, std::string_view bytes)
{
    // Mode 0666 is narrowed by the umask; an empty `bytes` still creates or truncates the file.
    const int fd = openAnyLength(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    bool written = fd >= 0;
    // write may take fewer bytes than asked, so it loops; a return of 0 or -1 ends the loop as a
    // failure.
    for (std::size_t done = 0; written && done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        written = n > 0;
        done += written ? std::size_t(n) : 0;
    }
    // A failing close also counts, so an error reported only at close still throws.
    if (fd >= 0 && ::close(fd) != 0)
        written = false;
    if (!written)
        throw std::runtime_error("cannot write " + path.native());
}

std::string readBytes(const fs::path &path)
{
    const int fd = openAnyLength(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw std::runtime_error("cannot read " + path.native());
    std::string out;
    char buffer[65536];
    // Reads in 64 KiB pieces until read returns 0 or less.
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0)
            break;
        out.append(buffer, std::size_t(n));
    }
    ::close(fd);
    return out;
}

void makeFolders(const fs::path &path)
{
    int fd = ::open(path.native().starts_with('/') ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC);
    // relative_path drops the leading "/", so "/a/b" makes and opens "a", then "b", starting from
    // "/".
    for (const auto &component : path.relative_path()) {
        if (fd < 0)
            break;
        const std::string &name = component.native();
        if (name.empty())
            continue;
        ::mkdirat(fd, name.c_str(), 0755);
        const int next = ::openat(fd, name.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        ::close(fd);
        fd = next;
    }
    if (fd < 0)
        throw std::runtime_error("cannot make " + path.native());
    ::close(fd);
}

Descriptor folderHolding(const fs::path &path)
{
    std::string name;
    // The Descriptor owns the folder and closes it when it goes.
    Descriptor folder(openParent(path, name));
    if (!folder.valid())
        throw std::runtime_error("cannot open the folder of " + path.native());
    return folder;
}

Descriptor removedFolder(const fs::path &path)
{
    makeFolders(path);
    // Opened before rmdir, so the descriptor refers to a folder that no longer has a name and
    // nothing can be created through it.
    Descriptor folder(::open(path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!folder.valid() || ::rmdir(path.c_str()) != 0)
        throw std::runtime_error("cannot make and remove " + path.native());
    return folder;
}

std::string removedFolderReason()
{
    const TempDir dir;
    const Descriptor folder = removedFolder(dir / "gone");
    // Probes this kernel and file system: the errno text of an O_TMPFILE open in a removed folder,
    // or "none" if it was allowed.
    const Descriptor file(::openat(folder.get(), ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600));
    return file.valid() ? std::string("none") : std::string(::strerrordesc_np(errno));
}

FailingFolderSyncs::FailingFolderSyncs()
{
    // Decides by the folder's current path, read back from /proc/self/fd; readlink adds no
    // terminator, hence the view of n bytes. A target such as "/x/bad" gives EIO, any other 0.
    Changes::installFolderSync([](int folder) {
        const std::string link = "/proc/self/fd/" + std::to_string(folder);
        char target[PATH_MAX];
        const ssize_t n = ::readlink(link.c_str(), target, sizeof target);
        return n > 4 && std::string_view(target, std::size_t(n)).ends_with("/bad") ? EIO : 0;
    });
}

FailingFolderSyncs::~FailingFolderSyncs()
{
    // Clears the hook again, so later tests see no failing syncs.
    Changes::installFolderSync(nullptr);
}

std::map<std::string, std::string> contentsBelow(const fs::path &root)
{
    std::map<std::string, std::string> out;
    for (const std::string &entry : entriesBelow(root)) {
        std::string name;
        const Descriptor folder(openParent(root / entry, name));
        struct stat st {};
        // An entry that vanished after listing, or cannot be stat'ed, shows as "?".
        if (!folder.valid() || ::fstatat(folder.get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            out[entry] = "?";
            continue;
        }
        // st_mode in decimal holds type and permission bits; e.g. a file of mode 0644 holding "hi"
        // gives "33188:hi" (0100644 octal is 33188).
        const std::string mode = std::to_string(st.st_mode);
        if (S_ISDIR(st.st_mode)) {
            out[entry] = mode + "/";
        } else if (S_ISLNK(st.st_mode)) {
            std::string text(PATH_MAX, '\0');
            const ssize_t n = ::readlinkat(folder.get(), name.c_str(), text.data(), text.size());
            // readlinkat adds no terminator, so the text is cut to the n bytes returned.
            out[entry] = mode + "->" + text.substr(0, n < 0 ? 0 : std::size_t(n));
        } else {
            out[entry] = mode + ":" + readBytes(root / entry);
        }
    }
    return out;
}

fs::path deepFolders(const fs::path &base, int levels, std::size_t width)
{
    fs::path deepest = base;
    for (int level = 0; level < levels; ++level)
        deepest /= std::string(width, char('a' + level % 26));
    makeFolders(deepest);
    return deepest;
}

void removeTree(const fs::path &path)
{
    std::string name;
    const int parent = openParent(path, name);
    // A parent that cannot be reached leaves nothing to remove; errors below are ignored.
    if (parent < 0)
        return;
    removeEntry(parent, name);
    ::close(parent);
}

namespace {
void dropPrivileges()
{
    const gid_t nobodyGroup = 65534;
    const uid_t nobodyUser = 65534;
    // Groups and group ids go first, while still root; after setresuid the process could no longer
    // change them. Any failure exits 250, so the step never runs with privileges left.
    if (::setgroups(0, nullptr) != 0 || ::setresgid(nobodyGroup, nobodyGroup, nobodyGroup) != 0 ||
        ::setresuid(nobodyUser, nobodyUser, nobodyUser) != 0)
        ::_exit(250);
}
} // namespace

int runAsNobody(const std::function<int()> &step)
{
    // Without root the step runs in this process; as root it runs in a forked child whose exit
    // code carries the result masked to 0..255 (256 gives 0), and -1 when it ended by a signal.
    if (::geteuid() != 0)
        return step();
    const pid_t pid = ::fork();
    if (pid < 0)
        throw std::runtime_error("fork failed");
    if (pid == 0) {
        dropPrivileges();
        ::_exit(step() & 0xFF);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string runAsNobodyCapture(const std::function<std::string()> &step)
{
    if (::geteuid() != 0)
        return step();
    int fds[2];
    if (::pipe(fds) != 0)
        throw std::runtime_error("pipe failed");
    const pid_t pid = ::fork();
    if (pid < 0)
        throw std::runtime_error("fork failed");
    if (pid == 0) {
        ::close(fds[0]);
        dropPrivileges();
        // The child exits 0 after writing the whole text and 1 if a write fails, which throws in
        // the parent.
        const std::string text = step();
        std::size_t done = 0;
        while (done < text.size()) {
            const ssize_t n = ::write(fds[1], text.data() + done, text.size() - done);
            if (n <= 0)
                ::_exit(1);
            done += std::size_t(n);
        }
        ::_exit(0);
    }
    ::close(fds[1]);
    std::string text;
    char buffer[4096];
    ssize_t n;
    // Reads to end of file before waiting, so a child with more text than the pipe holds does not
    // block forever.
    while ((n = ::read(fds[0], buffer, sizeof buffer)) > 0)
        text.append(buffer, std::size_t(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error("unprivileged step failed");
    return text;
}

namespace {
// Runs the program in place of the child that calls it.
[[noreturn]] void execute(const std::string &program, const std::vector<std::string> &arguments)
{
    // The program path also serves as argv[0]; execv returns only on failure, which exits 127.
    std::vector<char *> argv{const_cast<char *>(program.c_str())};
    for (const auto &argument : arguments)
        argv.push_back(const_cast<char *>(argument.c_str()));
    argv.push_back(nullptr);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
}
} // namespace

void swapForLink(const fs::path &folder, const fs::path &target)
{
    // The rename comes first so the link can take the freed name.
    fs::rename(folder, fs::path(folder.native() + ".old"));
    fs::create_symlink(target, folder);
}

int runRefusing(Refusal refusal, const std::function<int()> &step, int error)
{
#if defined(__x86_64__)
    constexpr std::uint32_t arch = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
    constexpr std::uint32_t arch = AUDIT_ARCH_AARCH64;
#endif
    // SECCOMP_RET_ERRNO with an errno makes the call return -1 with that errno instead of running.
    const auto refused = [](int error) { return std::uint32_t(SECCOMP_RET_ERRNO | std::uint32_t(error)); };
    // openat's flags are its third argument; only the low 32 bits are loaded.
    const std::uint32_t flagsLow = offsetof(struct seccomp_data, args[2]);
    // Calls of another architecture are allowed unchecked; for this one, the call number is loaded
    // for the checks below.
    std::vector<sock_filter> filter{
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, arch, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, nr)),
    };
    if (refusal == Refusal::unnamedFiles) {
        // O_TMPFILE's own bit in the flags of openat (its low word on a little-endian machine).
        filter.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_openat, 0, 3));
        filter.push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, flagsLow));
        // O_TMPFILE includes O_DIRECTORY's bit, which is masked out so plain folder opens pass and
        // only O_TMPFILE's own bit is refused.
        filter.push_back(BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, O_TMPFILE & ~O_DIRECTORY, 0, 1));
        filter.push_back(BPF_STMT(BPF_RET | BPF_K, refused(error != 0 ? error : EOPNOTSUPP)));
    } else if (refusal == Refusal::permissionChanges) {
        for (const long call : {SYS_fchmod, SYS_fchmodat}) {
            // Each pair refuses its call on a match and otherwise skips only the refusal, reaching
            // the next check.
            filter.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, std::uint32_t(call), 0, 1));
            filter.push_back(BPF_STMT(BPF_RET | BPF_K, refused(error != 0 ? error : EPERM)));
        }
    } else if (refusal == Refusal::fullDisk) {
        // Writes themselves stay allowed: the sanitizers probe memory by writing to a pipe.
        filter.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_openat, 0, 3));
        filter.push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, flagsLow));
        // An openat carrying O_CREAT or O_TMPFILE is refused; mkdir is a different call, so
        // folders can still be made.
        filter.push_back(BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, O_CREAT | (O_TMPFILE & ~O_DIRECTORY), 0, 1));
        filter.push_back(BPF_STMT(BPF_RET | BPF_K, refused(error != 0 ? error : ENOSPC)));
    } else {
        // Covers both Refusal::sync (fsync) and Refusal::writeBack (sync_file_range).
        const auto call = refusal == Refusal::sync ? SYS_fsync : SYS_sync_file_range;
        filter.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, std::uint32_t(call), 0, 1));
        filter.push_back(BPF_STMT(BPF_RET | BPF_K, refused(error != 0 ? error : EIO)));
    }
    filter.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
    // Points into `filter`, which the forked child gets a copy of.
    const sock_fprog program{static_cast<unsigned short>(filter.size()), filter.data()};

    const pid_t pid = ::fork();
    if (pid < 0)
        throw std::runtime_error("fork failed");
    if (pid == 0) {
        // The kernel installs a filter from a process without CAP_SYS_ADMIN only under
        // no_new_privs; the filter binds the child alone and cannot be removed. Failure exits 251.
        if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 ||
            ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) != 0)
            ::_exit(251);
        ::_exit(step() & 0xFF);
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int runKilledAtFileSize(const std::string &program, const std::vector<std::string> &arguments, long limit)
{
    const pid_t pid = ::fork();
    if (pid < 0)
        throw std::runtime_error("fork failed");
    if (pid == 0) {
        // A write past `limit` raises SIGXFSZ; the default action, restored below in case it was
        // inherited as ignored, ends the process, and a core limit of 0 keeps it from dumping one.
        const rlimit size{rlim_t(limit), rlim_t(limit)};
        const rlimit core{0, 0};
        ::setrlimit(RLIMIT_FSIZE, &size);
        ::setrlimit(RLIMIT_CORE, &core);
        ::signal(SIGXFSZ, SIG_DFL);
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, STDOUT_FILENO);
        ::dup2(null, STDERR_FILENO);
        execute(program, arguments);
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // E.g. a child ended by SIGXFSZ gives that signal's number; a normal exit, whatever its code,
    // gives 0.
    return WIFSIGNALED(status) ? WTERMSIG(status) : 0;
}

// Not QProcess: under ThreadSanitizer the way it starts a child hides every later lock of the
// calling thread from the sanitizer, and the worker-thread tests run peers between their steps.
ProcessResult run(const QString &program, const QStringList &arguments, const fs::path &workDir)
{
    // `words` owns the strings `argv` points into, so it must outlive posix_spawnp.
    std::vector<std::string> words{program.toStdString()};
    for (const QString &argument : arguments)
        words.push_back(argument.toStdString());
    std::vector<char *> argv;
    for (std::string &word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    ProcessResult result;
    int out[2];
    int err[2];
    // Close-on-exec keeps the parent's read ends out of the child; the dup2 copies made as stdout
    // and stderr do not carry the flag.
    if (::pipe2(out, O_CLOEXEC) != 0)
        return result;
    if (::pipe2(err, O_CLOEXEC) != 0) {
        ::close(out[0]);
        ::close(out[1]);
        return result;
    }
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    ::posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    ::posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
    if (!workDir.empty())
        ::posix_spawn_file_actions_addchdir_np(&actions, workDir.c_str());
    pid_t pid = -1;
    const int spawned = ::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    ::posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    ::close(err[1]);

    // Both outputs are read as they come (a full pipe would stop the child), for 60 s at most.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // Each pipe leaves the poll set at end of file or error; the loop ends when both have. End of
    // file arrives only because the write ends were closed above.
    std::vector<pollfd> open{{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    bool killed = false;
    while (spawned == 0 && !open.empty()) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        // Once the deadline passes, ready is 0 and the child is killed; a poll error other than
        // EINTR kills it too.
        const int ready = left.count() > 0 ? ::poll(open.data(), open.size(), int(left.count())) : 0;
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0) {
            ::kill(pid, SIGKILL);
            killed = true;
            break;
        }
        for (auto it = open.begin(); it != open.end();) {
            if (it->revents == 0) {
                ++it;
                continue;
            }
            char buffer[65536];
            const ssize_t n = ::read(it->fd, buffer, sizeof buffer);
            if (n > 0)
                (it->fd == out[0] ? result.out : result.err).append(buffer, std::size_t(n));
            if (n > 0 || (n < 0 && errno == EINTR))
                ++it;
            else
                it = open.erase(it);
        }
    }
    ::close(out[0]);
    ::close(err[0]);
    if (spawned != 0)
        return result;
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // A killed, signalled or unstarted child keeps exitCode -1; output read so far is still
    // returned.
    if (!killed && WIFEXITED(status))
        result.exitCode = WEXITSTATUS(status);
    return result;
}

PeakResult runMeasuringPeak(const std::string &program, const std::vector<std::string> &arguments)
{
    PeakResult result;
    int errPipe[2];
    if (::pipe2(errPipe, O_CLOEXEC) != 0)
        return result;
    // fork rather than spawn, so the child can set ASAN_OPTIONS for itself alone before exec.
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(errPipe[0]);
        ::close(errPipe[1]);
        return result;
    }
    if (pid == 0) {
        ::dup2(errPipe[1], STDERR_FILENO);
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, STDOUT_FILENO);
        ::setenv("ASAN_OPTIONS", "detect_leaks=0:quarantine_size_mb=1:thread_local_quarantine_size_kb=64", 1);
        execute(program, arguments);
    }
    ::close(errPipe[1]);
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(errPipe[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        result.err.append(buffer, std::size_t(n));
    }
    ::close(errPipe[0]);
    int status = 0;
    struct rusage usage {};
    while (::wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status))
        result.exitCode = WEXITSTATUS(status);
    // wait4 reports the waited child's usage; ru_maxrss is in KiB on Linux and is kept even when
    // exitCode stays -1.
    result.peakKiB = usage.ru_maxrss;
    return result;
}

bool haveProgram(const QString &name)
{
    return !QStandardPaths::findExecutable(name).isEmpty();
}

ProcessResult makeHeic(const std::filesystem::path &heic, const QImage &image, const QStringList &options)
{
    const TempDir scratch;
    const auto png = scratch / "source.png";
    if (!image.save(q(png), "PNG"))
        return {-1, {}, "could not write " + png.native()};
    // Options come before the input, then "-o" and the output; the scratch PNG is removed when
    // `scratch` goes.
    return run(QStringLiteral("heif-enc"), options + QStringList{q(png), QStringLiteral("-o"), q(heic)});
}

ProcessResult makeHevcClip(const fs::path &clip)
{
    // lavfi's testsrc2 makes the frames itself, so no input file is needed.
    return run(QStringLiteral("ffmpeg"),
               {"-v", "error", "-f", "lavfi", "-i", "testsrc2=size=64x48:rate=10", "-frames:v", "5", "-c:v",
                "libx265", "-tag:v", "hvc1", "-x265-params", "log-level=none", q(clip)});
}

std::set<std::string> entriesBelow(const std::filesystem::path &root)
{
    const int fd = openAnyLength(root, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        throw std::runtime_error("cannot open " + root.native());
    std::set<std::string> out;
    // The root descriptor is closed on both paths, and any error is rethrown.
    try {
        listBelow(fd, {}, out);
    } catch (...) {
        ::close(fd);
        throw;
    }
    ::close(fd);
    return out;
}

SmallDisk::SmallDisk(const std::filesystem::path &at, const char *size) : at_(at)
{
    std::filesystem::create_directories(at);
    const std::string options = std::string("size=") + size;
    // Only root mounts; otherwise mounted() is false and the folder is left as an ordinary one.
    mounted_ = ::geteuid() == 0 && ::mount("tmpfs", at.c_str(), "tmpfs", 0, options.c_str()) == 0;
}

SmallDisk::~SmallDisk()
{
    // MNT_DETACH unmounts even while files in it are still open.
    if (mounted_)
        ::umount2(at_.c_str(), MNT_DETACH);
}

bool noPartialFiles(const std::filesystem::path &root)
{
    for (const auto &entry : entriesBelow(root))
        if (std::filesystem::path(entry).filename().native().starts_with(".quillfern-"))
            return false;
    return true;
}

std::filesystem::path leaveWorkingFile(const std::filesystem::path &folder)
{
    const auto before = entriesBelow(folder);
    // With O_TMPFILE refused, the child writes part of a file and _exits before the commit; the
    // new entry is found by comparing the two listings, and none found throws. The return gives
    // the step its int type.
    runRefusing(Refusal::unnamedFiles, [&] {
        Changes changes;
        AtomicFile file(changes, folderHolding(folder / "output.txt"), folder / "output.txt");
        file.write(std::string_view("half written"));
        ::_exit(0); // killed before the commit
        return 0;
    });
    for (const auto &entry : entriesBelow(folder))
        if (!before.contains(entry))
            return folder / entry;
    throw std::runtime_error("no working file was left");
}

QString q(const std::filesystem::path &path)
{
    return QString::fromStdString(path.native());
}

WorkerThreads::WorkerThreads(const std::string &value)
{
    // The previous value is kept only if one was set, so the destructor either restores it or
    // unsets the variable.
    if (const char *now = std::getenv("QUILLFERN_THREADS"))
        previous_ = now;
    ::setenv("QUILLFERN_THREADS", value.c_str(), 1);
}

WorkerThreads::~WorkerThreads()
{
    if (previous_)
        ::setenv("QUILLFERN_THREADS", previous_->c_str(), 1);
    else
        ::unsetenv("QUILLFERN_THREADS");
}

int openDescriptors()
{
    int count = 0;
    // The count includes the descriptor the listing itself holds open; comparing two counts
    // cancels it.
    for ([[maybe_unused]] const auto &entry : fs::directory_iterator("/proc/self/fd"))
        ++count;
    return count;
}

DescriptorLimit::DescriptorLimit(unsigned long soft)
{
    struct rlimit limit {};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0)
        throw std::runtime_error("getrlimit");
    previous_ = limit.rlim_cur;
    // The soft limit is capped at the hard limit, which setrlimit would refuse to exceed.
    limit.rlim_cur = std::min<rlim_t>(soft, limit.rlim_max);
    if (::setrlimit(RLIMIT_NOFILE, &limit) != 0)
        throw std::runtime_error("setrlimit");
}

DescriptorLimit::~DescriptorLimit()
{
    struct rlimit limit {};
    if (::getrlimit(RLIMIT_NOFILE, &limit) == 0) {
        // Only the soft limit is put back; the hard limit stays as read now.
        limit.rlim_cur = rlim_t(previous_);
        ::setrlimit(RLIMIT_NOFILE, &limit);
    }
}

} // namespace TestSupport
