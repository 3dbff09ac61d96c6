#include "Features/HeicConvert/HeicConvertEngine.h"

#include "Core/Files/Changes.h"
#include "Core/Text.h"
#include "support/TestSupport.h"

#include <QColorSpace>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <iterator>
#include <set>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace fs = std::filesystem;
using Engine = HeicConvertEngine;
using Kind = Engine::Status::Kind;
using TestSupport::TempDir;

namespace {

using TestSupport::q;

// A photo whose top-left quarter is red and the rest blue, so a turn shows where that corner went.
fs::path makeJpeg(const fs::path &path, int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QPainter(&image).fillRect(0, 0, width / 2, height / 2, Qt::red);
    EXPECT_TRUE(image.save(q(path), "JPEG", 95));
    return path;
}

fs::path makeHeic(const fs::path &heic, const fs::path &jpeg, const QStringList &options = {})
{
    const auto r =
        TestSupport::run("heif-enc", QStringList{"-q", "90"} + options + QStringList{q(jpeg), "-o", q(heic)});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return heic;
}

std::string big(std::uint64_t value, int bytes)
{
    std::string out;
    for (int i = bytes - 1; i >= 0; --i)
        out += char(value >> (8 * i) & 0xFF);
    return out;
}

std::uint32_t readBig(const std::string &bytes, std::size_t at)
{
    std::uint32_t value = 0;
    for (std::size_t i = at; i < at + 4; ++i)
        value = value << 8 | std::uint8_t(bytes[i]);
    return value;
}

std::string box(const std::string &type, const std::string &body)
{
    return big(8 + body.size(), 4) + type + body;
}

std::uint16_t read16(const std::string &bytes, std::size_t at)
{
    return std::uint16_t(std::uint8_t(bytes[at]) << 8 | std::uint8_t(bytes[at + 1]));
}

// Adds to a photo of heif-enc a 'pred' reference (the image `from` coded by prediction from the
// image `to`) at the end of its 'iref' box, made at the end of the 'meta' box when there is none.
// The data behind it moves, so the file offsets in 'iloc' move with it.
void addPrediction(const fs::path &heic, std::uint16_t from, std::uint16_t to)
{
    std::string bytes = TestSupport::readBytes(heic);
    const std::size_t meta = readBig(bytes, 0); // after the type box
    ASSERT_EQ(bytes.substr(meta + 4, 4), "meta");
    const std::size_t metaEnd = meta + readBig(bytes, meta);
    std::size_t iloc = 0;
    std::size_t iref = 0;
    for (std::size_t at = meta + 12; at < metaEnd; at += readBig(bytes, at)) {
        const std::string type = bytes.substr(at + 4, 4);
        if (type == "iloc")
            iloc = at;
        else if (type == "iref")
            iref = at;
    }
    ASSERT_NE(iloc, 0u);
    std::string added = box("pred", big(from, 2) + big(1, 2) + big(to, 2));
    if (iref == 0) {
        added = box("iref", std::string(4, '\0') + added);
        bytes.insert(metaEnd, added);
    } else {
        ASSERT_GT(iref, iloc);
        ASSERT_EQ(bytes[iref + 8], '\0'); // 16-bit item numbers
        bytes.insert(iref + readBig(bytes, iref), added);
        bytes.replace(iref, 4, big(readBig(bytes, iref) + added.size(), 4));
    }
    bytes.replace(meta, 4, big(readBig(bytes, meta) + added.size(), 4));

    // heif-enc writes 4-byte offsets, lengths and base offsets, and no extent index.
    const int version = std::uint8_t(bytes[iloc + 8]);
    ASSERT_EQ(bytes.substr(iloc + 12, 2), "\x44\x40");
    const std::size_t items = read16(bytes, iloc + 14);
    std::size_t at = iloc + 16;
    for (std::size_t i = 0; i < items; ++i) {
        at += 2;                                                    // item number
        const bool inFile = version == 0 || read16(bytes, at) == 0; // not in 'idat'
        at += version == 0 ? 2 : 4;                                 // construction method, data reference
        if (inFile)
            bytes.replace(at, 4, big(readBig(bytes, at) + added.size(), 4));
        at += 4 + 2 + 8 * read16(bytes, at + 4);
    }
    TestSupport::writeBytes(heic, bytes);
}

std::string exif(const fs::path &file, const QStringList &tags)
{
    QStringList args{"-s3", "-n"};
    args += tags;
    args << q(file);
    return TestSupport::run("exiftool", args).out;
}

} // namespace

TEST(HeicScan, ExtensionsHiddenNamesAndRoots)
{
    TempDir dir;
    const auto folder = dir.folder("p");
    dir.file("p/IMG_0001.HEIC", "1");
    dir.file("p/IMG_0002.heif", "22");
    dir.file("p/photo.jpg.heic", "333");
    dir.file("p/archive.HEIC.zip", "zip");
    dir.file("p/.x.heic", "4444");
    dir.file("p/._x.heic", "5");
    dir.file("p/sub/notes.txt", "n");
    fs::create_symlink(folder, dir / "link");

    Engine engine;
    engine.addURLs({folder, dir / "link"});
    EXPECT_EQ(engine.scannedRoots().size(), 1u);
    std::vector<std::string> names;
    for (const auto &item : engine.items())
        names.push_back(item.url.filename());
    EXPECT_EQ(names, (std::vector<std::string>{"._x.heic", ".x.heic", "IMG_0001.HEIC", "IMG_0002.heif",
                                               "photo.jpg.heic"}));
    EXPECT_EQ(engine.skippedCount(), 2);
    EXPECT_EQ(engine.pendingCount(), 5);
    EXPECT_EQ(engine.pendingSize(), 1 + 2 + 3 + 4 + 1);

    // A root that is gone still becomes an item, which then fails to read.
    engine.clear();
    EXPECT_EQ(engine.skippedCount(), 0);
    engine.addURLs({dir / "gone.heic"});
    ASSERT_EQ(engine.items().size(), 1u);
    EXPECT_EQ(engine.items()[0].size, 0);
    engine.convertAll();
    EXPECT_EQ(engine.items()[0].status.text, "파일 처리 중 오류가 발생했습니다. (사진을 읽을 수 없습니다)");
}

TEST(HeicScan, NestedRootsListEachPhotoOnce)
{
    TempDir dir;
    const auto outer = dir.folder("outer");
    const auto inner = dir.folder("outer/inner");
    dir.file("outer/inner/a.heic", "1");
    dir.file("outer/inner/notes.txt", "n");
    dir.file("outer/b.heic", "2");
    for (const auto &roots : {std::vector<fs::path>{inner, outer}, std::vector<fs::path>{outer, inner}}) {
        Engine engine;
        engine.addURLs(roots);
        EXPECT_EQ(engine.items().size(), 2u); // converting twice would write "a 2.jpg"
        EXPECT_EQ(engine.skippedCount(), 1);
    }
}

TEST(HeicConvert, LargePhotoKeepsSizeQualityAndTags)
{
    TempDir dir;
    const auto jpeg = makeJpeg(dir / "src.jpg", 4000, 3000);
    const auto icc = dir / "p3.icc";
    TestSupport::writeBytes(icc, QColorSpace(QColorSpace::DisplayP3).iccProfile().toStdString());
    ASSERT_EQ(
        TestSupport::run("exiftool", {"-q", "-overwrite_original", "-n", "-Orientation=6", "-Make=Quillmaker",
                                      "-Model=Q1", "-DateTimeOriginal=2024:05:06 07:08:09",
                                      "-ICC_Profile<=" + q(icc), q(jpeg)})
            .exitCode,
        0);
    const auto heic = makeHeic(dir / "IMG_0001.HEIC", jpeg);
    fs::remove(jpeg);
    fs::remove(icc);
    // XMP that repeats the orientation, as cameras write it.
    ASSERT_EQ(TestSupport::run("exiftool", {"-q", "-overwrite_original", "-n", "-XMP-dc:Title=Harbour",
                                            "-XMP-tiff:Orientation=6", q(heic)})
                  .exitCode,
              0);

    Engine engine;
    engine.addURLs({dir.path()});
    ASSERT_EQ(engine.pendingCount(), 1);
    engine.convertAll();
    ASSERT_EQ(engine.doneCount(), 1) << engine.items()[0].status.text.toStdString();
    EXPECT_EQ(engine.items()[0].status.text, "IMG_0001.jpg");
    const auto out = dir / "IMG_0001.jpg";
    EXPECT_EQ(engine.items()[0].written, out);

    const auto identify = TestSupport::run("identify", {"-format", "%w %h %Q %m", q(out)});
    EXPECT_EQ(identify.out, "4000 3000 90 JPEG");
    EXPECT_EQ(exif(out, {"-EXIF:Make", "-EXIF:Model", "-EXIF:DateTimeOriginal", "-EXIF:Orientation"}),
              "Quillmaker\nQ1\n2024:05:06 07:08:09\n1\n");
    EXPECT_EQ(exif(out, {"-XMP-dc:Title", "-XMP-tiff:Orientation", "-ICC_Profile:ProfileDescription"}),
              "Harbour\n1\nDisplay P3\n");

    // Converting again after a rescan keeps the first copy and numbers the second.
    engine.addURLs({});
    engine.convertAll();
    EXPECT_EQ(engine.items()[0].status.text, "IMG_0001 2.jpg");
    EXPECT_TRUE(fs::exists(dir / "IMG_0001 2.jpg"));
}

// Both codings: full-range BT.601 (the photo's planes are encoded directly) and limited range
// (recoded where they lie).
TEST(HeicConvert, RotationInTheContainerIsApplied)
{
    for (const QStringList &coding : {QStringList{}, QStringList{"--full_range_flag", "0"}}) {
        SCOPED_TRACE(coding.join(' ').toStdString());
        TempDir dir;
        const auto heic = makeHeic(dir / "turned.heic", makeJpeg(dir / "src.jpg", 64, 48), coding);
        // Turn the primary image a quarter anticlockwise: heif-enc writes a pixel-information
        // property of the same size (16 bytes) for it, which becomes an image-rotation property.
        std::string bytes = TestSupport::readBytes(heic);
        const auto at = bytes.find("pixi");
        ASSERT_NE(at, std::string::npos);
        ASSERT_EQ(bytes.substr(at - 4, 4), std::string("\0\0\0\x10", 4));
        bytes.replace(at, 12, std::string("irot\x01\0\0\0\0\0\0\0", 12));
        TestSupport::writeBytes(heic, bytes);

        Engine engine;
        engine.addURLs({heic});
        engine.convertAll();
        ASSERT_EQ(engine.doneCount(), 1) << engine.items()[0].status.text.toStdString();
        QImage out(q(dir / "turned.jpg"));
        ASSERT_EQ(out.size(), QSize(48, 64));
        // The red top-left corner of the upright picture ends at the bottom left.
        EXPECT_GT(qRed(out.pixel(4, 60)), 200);
        EXPECT_LT(qBlue(out.pixel(4, 60)), 60);
        EXPECT_LT(qGreen(out.pixel(4, 60)), 60);
        EXPECT_GT(qBlue(out.pixel(4, 4)), 200);
        EXPECT_LT(qRed(out.pixel(4, 4)), 60);
        EXPECT_GT(qBlue(out.pixel(44, 60)), 200);
    }
}

TEST(HeicConvert, NamesFreeNamesAndMultiImageFiles)
{
    TempDir dir;
    const auto small = makeJpeg(dir / "small.jpg", 32, 16);
    const auto other = makeJpeg(dir / "other.jpg", 16, 32);
    const auto folder = dir.folder("in");
    const std::string nfdName = Text::toNfd("사진");
    makeHeic(folder / (nfdName + ".heic"), small);
    TestSupport::writeBytes(folder / "IMG_0001.jpg", "taken");
    TestSupport::writeBytes(folder / "IMG_0001 2.jpg", "taken");
    makeHeic(folder / "IMG_0001.heic", small);
    const auto multi =
        TestSupport::run("heif-enc", {"-q", "90", q(small), q(other), "-o", q(folder / "multi.heif")});
    ASSERT_EQ(multi.exitCode, 0) << multi.err;

    Engine engine;
    engine.addURLs({folder});
    ASSERT_EQ(engine.pendingCount(), 3);
    const std::uint64_t syncsBefore = Changes::folderSyncsMade();
    engine.convertAll();
    EXPECT_EQ(engine.doneCount(), 3);
    // The pass syncs the folder of its three copies once.
    EXPECT_EQ(Changes::folderSyncsMade(), syncsBefore + 1);
    EXPECT_TRUE(fs::exists(folder / (Text::toNfc("사진") + ".jpg")));
    EXPECT_TRUE(fs::exists(folder / "IMG_0001 3.jpg"));
    EXPECT_EQ(TestSupport::readBytes(folder / "IMG_0001.jpg"), "taken");
    EXPECT_EQ(QImage(q(folder / "multi.jpg")).size(), QSize(32, 16));
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 8);
}

TEST(HeicConvert, UnreadablePhotosFailAndLeaveNothing)
{
    TempDir dir;
    const auto folder = dir.folder("bad");
    dir.file("bad/garbage.heic", "this is not a photo");
    dir.file("bad/empty.heic", "");
    fs::copy_file(makeJpeg(dir / "real.jpg", 16, 16), folder / "misnamed.heic");
    ASSERT_EQ(::mkfifo((folder / "pipe.heic").c_str(), 0644), 0);

    Engine engine;
    engine.addURLs({folder});
    ASSERT_EQ(engine.pendingCount(), 4);
    engine.convertAll();
    ASSERT_EQ(engine.failedCount(), 4);
    for (const auto &item : engine.items())
        EXPECT_EQ(item.status.text, "파일 처리 중 오류가 발생했습니다. (사진을 읽을 수 없습니다)");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 4);
    // convertAll without pending items changes nothing.
    engine.convertAll();
    EXPECT_EQ(engine.failedCount(), 4);
}

// An image coded by prediction from another image cannot be decoded on its own here (the decoder
// gives a grey picture in its place): a photo whose main image is so coded, or a tile of it (heif-enc
// makes a small photo a grid of one tile), fails and gets no JPEG. Another image predicted from
// the main one leaves the main one as it is.
TEST(HeicConvert, MainImagePredictedFromAnotherIsRefused)
{
    TempDir dir;
    const std::pair large{makeJpeg(dir / "large1.jpg", 96, 64), makeJpeg(dir / "large2.jpg", 64, 96)};
    const std::pair small{makeJpeg(dir / "small1.jpg", 32, 16), makeJpeg(dir / "small2.jpg", 16, 32)};
    const std::string refused =
        "파일 처리 중 오류가 발생했습니다. (다른 이미지를 참조해 저장된 사진이라 변환할 수 없습니다)";
    const struct {
        const char *name;
        std::pair<fs::path, fs::path> images;
        std::uint16_t from, to;
        std::string status;
    } cases[] = {
        {"main", large, 1, 2, refused},
        {"other", large, 2, 1, "other.jpg"},
        {"tile", small, 1, 3, refused},
    };
    std::vector<fs::path> photos;
    for (const auto &c : cases) {
        photos.push_back(dir / (std::string(c.name) + ".heic"));
        const auto made = TestSupport::run(
            "heif-enc", {"-q", "90", q(c.images.first), q(c.images.second), "-o", q(photos.back())});
        ASSERT_EQ(made.exitCode, 0) << made.err;
        addPrediction(photos.back(), c.from, c.to);
    }
    Engine engine;
    engine.addURLs(photos);
    engine.convertAll();
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(engine.items()[i].status.text.toStdString(), cases[i].status) << cases[i].name;
        EXPECT_EQ(fs::exists(dir / (std::string(cases[i].name) + ".jpg")), cases[i].status != refused);
    }
    QImage out(q(dir / "other.jpg"));
    ASSERT_EQ(out.size(), QSize(96, 64));
    EXPECT_GT(qRed(out.pixel(4, 4)), 200);
    EXPECT_GT(qBlue(out.pixel(90, 60)), 200);
}

// A photo that was there at the scan and is gone before the conversion says why, as the system does.
TEST(HeicConvert, PhotoGoneSinceTheScanFailsWithTheSystemsReason)
{
    TempDir dir;
    const auto photo = dir.file("p/gone.heic", "read never");
    Engine engine;
    engine.addURLs({dir / "p"});
    ASSERT_EQ(engine.pendingCount(), 1);
    fs::remove(photo);
    engine.convertAll();
    EXPECT_EQ(engine.items()[0].status.text, "파일 처리 중 오류가 발생했습니다. (No such file or directory)");
}

TEST(HeicConvert, ReadOnlyFolderFailsWithoutPartialFile)
{
    TempDir dir;
    const auto folder = dir.folder("ro");
    makeHeic(folder / "a.heic", makeJpeg(dir / "src.jpg", 16, 16));
    ::chmod(folder.c_str(), 0555);
    const std::string message = TestSupport::runAsNobodyCapture([&] {
        Engine engine;
        engine.addURLs({folder});
        engine.convertAll();
        return engine.items().empty() ? std::string() : engine.items()[0].status.text.toStdString();
    });
    EXPECT_EQ(message, "파일 처리 중 오류가 발생했습니다. (쓰기 실패: " + (folder / "a.jpg").native() +
                           " (Permission denied))");
    EXPECT_FALSE(fs::exists(folder / "a.jpg"));
    ::chmod(folder.c_str(), 0755);
}

// A photo the user may not read and a disk too full for the copy: each failure says the system's
// reason and leaves no JPEG.
TEST(HeicConvert, FailuresSayTheSystemsReason)
{
    TempDir dir;
    const auto photo = makeHeic(dir / "src.heic", makeJpeg(dir / "src.jpg", 64, 48));
    const auto locked = dir.folder("locked");
    fs::copy_file(photo, locked / "p.heic");
    ::chmod((locked / "p.heic").c_str(), 0);
    struct Case {
        const char *what;
        fs::path folder;
        std::string detail;
    };
    std::vector<Case> cases{{"unreadable photo", locked, "Permission denied"}};
    const auto full = dir / "full";
    const TestSupport::SmallDisk disk(full, "64k");
    if (disk.mounted()) {
        fs::copy_file(photo, full / "p.heic");
        const int filler = ::open((full / "filler").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        const std::string block(4096, 'f');
        while (::write(filler, block.data(), block.size()) > 0) {
        }
        ::close(filler);
        cases.push_back(
            {"full disk", full, "쓰기 실패: " + (full / "p.jpg").native() + " (No space left on device)"});
    }
    for (const auto &c : cases) {
        const std::string text = TestSupport::runAsNobodyCapture([&] {
            Engine engine;
            engine.addURLs({c.folder});
            engine.convertAll();
            return engine.items().empty() ? std::string() : engine.items()[0].status.text.toStdString();
        });
        EXPECT_EQ(text, "파일 처리 중 오류가 발생했습니다. (" + c.detail + ")") << c.what;
        EXPECT_FALSE(fs::exists(c.folder / "p.jpg")) << c.what;
        EXPECT_TRUE(TestSupport::noPartialFiles(c.folder)) << c.what;
    }
    if (!disk.mounted())
        GTEST_SKIP() << "the full disk needs root to mount a small tmpfs";
}

// A scanned folder swapped for a link to a folder outside the root between the scan and the
// conversion: the photo fails with the system's reason and no JPEG is written on either side.
TEST(HeicConvert, FolderSwappedForALinkSinceTheScanIsNotFollowed)
{
    TempDir dir;
    const auto photo = makeHeic(dir.folder("shared/sub") / "a.heic", makeJpeg(dir / "src.jpg", 16, 16));
    fs::copy_file(photo, dir.folder("elsewhere") / "a.heic");
    Engine engine;
    engine.addURLs({dir / "shared"});
    ASSERT_EQ(engine.pendingCount(), 1);
    TestSupport::swapForLink(dir / "shared/sub", dir / "elsewhere");

    engine.convertAll();
    EXPECT_EQ(engine.items()[0].status.text, "파일 처리 중 오류가 발생했습니다. (Not a directory)");
    EXPECT_EQ(TestSupport::entriesBelow(dir / "elsewhere"), (std::set<std::string>{"a.heic"}));
    EXPECT_EQ(TestSupport::entriesBelow(dir / "shared/sub.old"), (std::set<std::string>{"a.heic"}));
}

// The folder swapped for a link once the first of its photos is written: the pass keeps the
// folder it reached open, so the second JPEG lands beside its photo too, and nothing is written
// where the link leads.
TEST(HeicConvert, FolderSwappedDuringThePassKeepsActingOnTheScannedFolder)
{
    TempDir dir;
    const auto src = makeJpeg(dir / "src.jpg", 16, 16);
    makeHeic(dir.folder("shared/sub") / "a.heic", src);
    makeHeic(dir / "shared/sub/b.heic", src);
    makeHeic(dir.folder("elsewhere") / "b.heic", src);
    Engine engine;
    engine.addURLs({dir / "shared"});
    ASSERT_EQ(engine.pendingCount(), 2);
    QObject::connect(&engine, &Engine::itemsChanged, [&] {
        if (!fs::is_symlink(dir / "shared/sub"))
            TestSupport::swapForLink(dir / "shared/sub", dir / "elsewhere");
    });

    engine.convertAll();
    EXPECT_EQ(engine.doneCount(), 2);
    EXPECT_EQ(TestSupport::entriesBelow(dir / "shared/sub.old"),
              (std::set<std::string>{"a.heic", "a.jpg", "b.heic", "b.jpg"}));
    EXPECT_EQ(TestSupport::entriesBelow(dir / "elsewhere"), (std::set<std::string>{"b.heic"}));
}

// A copy is no more readable than its photo: it takes the photo's permission bits within the umask.
TEST(HeicConvert, CopyTakesThePhotosPermissionBits)
{
    TempDir dir;
    const auto src = makeJpeg(dir / "src.jpg", 16, 16);
    const auto folder = dir.folder("in");
    ::chmod(makeHeic(folder / "private.heic", src).c_str(), 0600);
    ::chmod(makeHeic(folder / "shared.heic", src).c_str(), 0666);
    const mode_t previous = ::umask(022);
    Engine engine;
    engine.addURLs({folder});
    engine.convertAll();
    ::umask(previous);
    ASSERT_EQ(engine.doneCount(), 2);
    for (const auto &[name, mode] : {std::pair{"private.jpg", 0600u}, std::pair{"shared.jpg", 0644u}}) {
        struct stat st {};
        ASSERT_EQ(::stat((folder / name).c_str(), &st), 0) << name;
        EXPECT_EQ(st.st_mode & 07777, mode) << name;
    }
}
