// Every writer of the program, run as the probe runs it: killed in the middle of a large write it
// leaves no file behind, and given a path that is taken it replaces nothing.
#include "support/TestSupport.h"

#include <QImage>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <csignal>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using TestSupport::q;
using TestSupport::TempDir;

namespace {

// The probe executable's path comes from a compile-time definition.
const std::string probe = QUILLFERN_PROBE;

// A fixed seed gives the same bytes on every run; random bytes barely compress, so an archive of
// them grows past the size limit.
std::string randomBytes(std::size_t size)
{
    std::string bytes(size, '\0');
    QRandomGenerator generator(7);
    for (char &c : bytes)
        c = char(generator.bounded(256));
    return bytes;
}

// The files below a folder (folders themselves left out: an extraction makes its folders first).
std::set<std::string> filesBelow(const fs::path &root)
{
    std::set<std::string> files;
    // A missing root, such as a trash folder not yet made, gives an empty set.
    if (!fs::exists(root))
        return files;
    for (const auto &entry : fs::recursive_directory_iterator(root))
        if (!fs::is_directory(fs::symlink_status(entry.path())))
            files.insert(fs::relative(entry.path(), root).native());
    return files;
}

// Runs the probe to completion; its exit code.
int runProbe(const QStringList &arguments)
{
    const auto r = TestSupport::run(QString::fromStdString(probe), arguments);
    // A -1 exit code is recorded as a failure, but it is still returned to the caller.
    EXPECT_NE(r.exitCode, -1) << r.err;
    return r.exitCode;
}

} // namespace

TEST(Writers, KilledInTheMiddleOfALargeWriteLeaveNoFile)
{
    TempDir dir;
    const fs::path in = dir.folder("in");
    // 3 << 19 is 1.5 MiB, three times the 1 << 19 (512 KiB) limit the archive writers get.
    TestSupport::writeBytes(in / "random.bin", randomBytes(3 << 19));
    // Zeros pack small, so that an archive of them is whole before the limit its entry crosses.
    TestSupport::writeBytes(in / "zeros.bin", std::string(2 << 20, '\0'));
    const fs::path packed = dir.folder("packed");
    // These archives are made with no size limit, as inputs for the extraction cases.
    ASSERT_EQ(runProbe({"zip-create", q(packed / "zeros.zip"), q(in / "zeros.bin")}), 0);
    ASSERT_EQ(runProbe({"7z-create", q(packed / "zeros.7z"), "--password", "pw", q(in / "zeros.bin")}), 0);
    ASSERT_EQ(runProbe({"libarchive-create", "tar.gz", q(packed / "zeros.tar.gz"), q(in / "zeros.bin")}), 0);

    const fs::path text = dir.folder("text");
    std::string cp949;
    // Repeated until the text is at least 1 MiB, well past the text writer's 128 KiB limit.
    while (cp949.size() < (1 << 20))
        cp949 += "\xC7\xD1\xB1\xDB \xB9\xAE\xBC\xAD line\r\n"; // 한글 문서
    TestSupport::writeBytes(text / "memo.txt", cp949);

    const fs::path photos = dir.folder("photos");
    // Random pixels keep the HEIC encoding large, above its 16 KiB limit.
    QImage noise(512, 512, QImage::Format_RGB32);
    QRandomGenerator generator(3);
    for (int y = 0; y < noise.height(); ++y)
        for (int x = 0; x < noise.width(); ++x)
            noise.setPixel(x, y, generator.generate());
    ASSERT_EQ(TestSupport::makeHeic(photos / "photo.heic", noise).exitCode, 0);

    const fs::path videos = dir.folder("videos");
    // A 30-frame HEVC clip for the video writer, whose 4 KiB limit its output crosses.
    const auto made =
        TestSupport::run("ffmpeg", {"-v", "error", "-f", "lavfi", "-i", "testsrc2=size=128x96:rate=30",
                                    "-frames:v", "30", "-c:v", "libx265", "-tag:v", "hvc1", "-x265-params",
                                    "log-level=none", q(videos / "clip.mov")});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    // The trash is checked too, so that a writer killed midway has moved nothing there.
    const fs::path trash = fs::path(qgetenv("XDG_DATA_HOME").toStdString()) / "Trash";

    const struct {
        const char *writer;
        QStringList arguments;
        fs::path watched; // where the writer puts its output
        // The file size in bytes past which a write raises SIGXFSZ and kills the probe.
        long limit;
    } cases[] = {
        {"zip-create", {"zip-create", q(dir / "out.zip"), q(in / "random.bin")}, dir.path(), 1 << 19},
        {"7z-create",
         {"7z-create", q(dir / "out.7z"), "--password", "pw", q(in / "random.bin")},
         dir.path(),
         1 << 19},
        {"libarchive-create tar.xz",
         {"libarchive-create", "tar.xz", q(dir / "out.tar.xz"), q(in / "random.bin")},
         dir.path(),
         1 << 19},
        {"archive-create zip", {"archive-create", "zip", q(in / "random.bin")}, in, 1 << 19},
        {"archive-create 7z", {"archive-create", "7z", q(in / "random.bin")}, in, 1 << 19},
        {"archive-create tar.gz", {"archive-create", "tar.gz", q(in / "random.bin")}, in, 1 << 19},
        {"zip-extract", {"zip-extract", q(packed / "zeros.zip"), q(dir / "x-zip")}, dir / "x-zip", 1 << 19},
        {"7z-extract",
         {"7z-extract", q(packed / "zeros.7z"), q(dir / "x-7z"), "--password", "pw"},
         dir / "x-7z",
         1 << 19},
        {"libarchive-extract",
         {"libarchive-extract", q(packed / "zeros.tar.gz"), q(dir / "x-tar")},
         dir / "x-tar",
         1 << 19},
        {"archive-extract", {"archive-extract", q(packed / "zeros.zip")}, packed, 1 << 19},
        {"text", {"text", "--to", "utf8", "--eol", "lf", "--apply", q(text / "memo.txt")}, text, 128 << 10},
        {"heic", {"heic", "--apply", q(photos)}, photos, 16 << 10},
        {"video", {"video", "--apply", q(videos)}, videos, 4 << 10},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.writer);
        // The output folder is made before the snapshot, and folders are left out of the
        // comparison.
        fs::create_directories(c.watched);
        const auto before = filesBelow(dir.path());
        const auto trashBefore = filesBelow(trash);
        std::vector<std::string> arguments;
        for (const QString &argument : c.arguments)
            arguments.push_back(argument.toStdString());
        // Being killed by SIGXFSZ shows that the writer really crossed the limit.
        EXPECT_EQ(TestSupport::runKilledAtFileSize(probe, arguments, c.limit), SIGXFSZ);
        // The whole tree, not only the watched folder, must match the snapshot taken before.
        EXPECT_EQ(filesBelow(dir.path()), before);
        EXPECT_EQ(filesBelow(trash), trashBefore);
    }
}

// A writer given the path of an existing file fails and leaves that file as it was.
TEST(Writers, PathTakingWritersNeverReplace)
{
    TempDir dir;
    const fs::path source = dir.file("a.txt", "new");
    for (const char *name : {"keep.zip", "keep.7z", "keep.tar.gz"}) {
        SCOPED_TRACE(name);
        const fs::path kept = dir.file(name, "the user's");
        // The writer is chosen by the file's extension; anything other than .zip or .7z goes to
        // the tar.gz writer.
        const QStringList arguments = fs::path(name).extension() == ".zip"
                                          ? QStringList{"zip-create", q(kept), q(source)}
                                      : fs::path(name).extension() == ".7z"
                                          ? QStringList{"7z-create", q(kept), "--password", "pw", q(source)}
                                          : QStringList{"libarchive-create", "tar.gz", q(kept), q(source)};
        // Exit code 1 is the probe's failure result, checked here alongside the untouched
        // contents.
        EXPECT_EQ(runProbe(arguments), 1);
        EXPECT_EQ(TestSupport::readBytes(kept), "the user's");
    }
    // No file was added next to the kept ones.
    EXPECT_EQ(filesBelow(dir.path()), (std::set<std::string>{"a.txt", "keep.zip", "keep.7z", "keep.tar.gz"}));
}
