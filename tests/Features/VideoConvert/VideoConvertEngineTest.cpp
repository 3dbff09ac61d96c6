/*
 * Tests the video conversion engine and its worker end to end, on real clips made with ffmpeg and
 * checked with ffprobe. The helpers build clips from lavfi test sources, read ffprobe's JSON and
 * run the Qt event loop until the engine's asynchronous analysis or conversion settles. Each
 * engine test goes in the same order: addURLs, wait for analysis, convertAll, wait for isWorking
 * to drop, then check the item statuses and the files on disk. Other tests call
 * VideoWorker::convert directly with a stop flag, to check naming, permissions, stopping and
 * failure without the engine.
 */
#include "Features/VideoConvert/VideoConvertEngine.h"

#include "Core/Files/FileError.h"
#include "Core/Text.h"
#include "Features/VideoConvert/VideoTranscoder.h"
#include "support/TestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using Engine = VideoConvertEngine;
using Kind = Engine::Status::Kind;
using TestSupport::TempDir;

namespace {

using TestSupport::q;

// Makes a short clip with ffmpeg's test sources: `video` and `audio` are encoder arguments.
fs::path makeClip(const fs::path &path, const QString &size, const QStringList &video,
                  const QStringList &audio, const QStringList &extra = {})
{
    // The test pattern is always input 0, so the video stream comes from it; `size` is a "WxH"
    // string such as "64x48".
    QStringList args{"-v", "error", "-y", "-f", "lavfi", "-i", "testsrc2=size=" + size + ":rate=30"};
    // A second lavfi input is added only when audio encoder arguments are given, so a silent clip
    // has one input and no audio stream.
    if (!audio.isEmpty())
        args << "-f"
             << "lavfi"
             << "-i"
             << "sine=frequency=440:sample_rate=48000";
    // These limits sit before `extra`, so a later -frames:v or -t passed in `extra` overrides
    // them.
    args << "-frames:v"
         << "10"
         << "-t"
         << "0.34";
    args += video;
    args += audio;
    args += extra;
    // ffmpeg takes the last argument as the output file.
    args << q(path);
    const auto r = TestSupport::run("ffmpeg", args);
    // EXPECT rather than ASSERT, so a failed encode is recorded but the path is still returned to
    // the caller.
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return path;
}

// HEVC with the hvc1 tag and x265's own logging silenced; the tests below expect the engine to
// label such clips "HEVC".
const QStringList hevc{"-c:v",   "libx265", "-preset",      "ultrafast",
                       "-tag:v", "hvc1",    "-x265-params", "log-level=none"};
// Forces 8-bit 4:2:0, which the engine treats as already compatible when it is in an MP4.
const QStringList h264{"-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p"};
const QStringList aac{"-c:a", "aac"};

// If ffprobe fails or prints no JSON, the parsed document is null and this returns an empty
// object, so later lookups read as empty strings and zeros.
QJsonObject probe(const fs::path &file)
{
    const auto r = TestSupport::run(
        "ffprobe", {"-v", "error", "-print_format", "json", "-show_streams", "-show_format", q(file)});
    return QJsonDocument::fromJson(QByteArray::fromStdString(r.out)).object();
}

// Returns the first stream of the given codec_type, or an empty object when there is none; a later
// test relies on this to show that no audio was added.
QJsonObject stream(const QJsonObject &probed, const QString &type)
{
    for (const auto &s : probed["streams"].toArray())
        if (s.toObject()["codec_type"].toString() == type)
            return s.toObject();
    return {};
}

// Serves the event loop until the condition holds (a generous limit guards against a hang).
bool waitUntil(const std::function<bool()> &condition)
{
    // qWaitFor keeps processing Qt events and returns false if the condition still fails after
    // 180000 ms (three minutes).
    return QTest::qWaitFor(condition, 180000);
}

// Both checks are needed: the engine's flag and the items' own statuses may not change at the same
// moment, and analysis is over only when both show it.
bool analysed(const Engine &engine)
{
    return !engine.isAnalyzing() &&
           std::none_of(engine.items().begin(), engine.items().end(),
                        [](const auto &i) { return i.status.kind == Kind::analyzing; });
}

// convertAll is called only after analysis has ended, because items that are still being read are
// not yet pending.
void convertAndWait(Engine &engine)
{
    ASSERT_TRUE(waitUntil([&] { return analysed(engine); }));
    engine.convertAll();
    ASSERT_TRUE(waitUntil([&] { return !engine.isWorking(); }));
}

// Matches on the bare file name, so the first item with that name wins and folders are ignored.
const Engine::Item *find(const Engine &engine, std::string_view name)
{
    for (const auto &item : engine.items())
        if (item.url.filename() == name)
            return &item;
    return nullptr;
}

// Whether the "moov" index comes before the "mdat" media data at the top level of the file.
bool indexFirst(const fs::path &file)
{
    // Each top-level box begins with a 4-byte big-endian size followed by a 4-byte type, and the
    // next box starts `size` bytes later.
    const std::string bytes = TestSupport::readBytes(file);
    std::size_t at = 0;
    while (at + 8 <= bytes.size()) {
        // Worked example: the bytes 00 00 00 20 followed by "ftyp" give size 32, so the next box
        // is read at offset 32.
        const auto size = std::uint32_t(std::uint8_t(bytes[at])) << 24 |
                          std::uint32_t(std::uint8_t(bytes[at + 1])) << 16 |
                          std::uint32_t(std::uint8_t(bytes[at + 2])) << 8 | std::uint8_t(bytes[at + 3]);
        const std::string type = bytes.substr(at + 4, 4);
        if (type == "moov")
            return true;
        // A size below 8 stops the scan: 0 and 1 mark sizes this loop does not decode, and without
        // this check `at` would never move forward.
        if (type == "mdat" || size < 8)
            return false;
        at += size;
    }
    // The bytes ran out before either box was found.
    return false;
}

} // namespace

TEST(VideoCodecNames, FourCharacterCodesAndDisplayNames)
{
    // The integer's bytes, from most to least significant, become the four characters.
    EXPECT_EQ(VideoTranscoder::fourCCString(0x61766331), "avc1");
    // A code with a byte outside printable ASCII comes back as four question marks.
    EXPECT_EQ(VideoTranscoder::fourCCString(0x61B66331), "????");
    // Several codes map to one display name; unknown codes are shown as they are, and the match is
    // case-sensitive, so "HVC1" stays "HVC1".
    const struct {
        const char *code, *name;
    } names[] = {{"hvc1", "HEVC"},   {"hev1", "HEVC"},   {"avc1", "H.264"},
                 {"apch", "ProRes"}, {"ap4h", "ProRes"}, {"jpeg", "MJPEG"},
                 {"mp4v", "MP4V"},   {"????", "????"},   {"HVC1", "HVC1"}};
    for (const auto &n : names)
        EXPECT_EQ(VideoTranscoder::displayName(n.code), n.name) << n.code;
}

TEST(VideoScan, ExtensionsHiddenNamesLinksAndMissingRoots)
{
    TempDir dir;
    const auto folder = dir.folder("v");
    dir.file("v/A.MOV", "not really a movie");
    dir.file("v/a.mkv", "x");
    dir.file("v/.hidden.mov", "x");
    dir.file("v/b.M4V", "x");
    fs::create_symlink("A.MOV", folder / "x.mov");
    // A named pipe with a video extension: the scan must list it without blocking on opening it.
    ASSERT_EQ(::mkfifo((folder / "pipe.mov").c_str(), 0644), 0); // read as nothing, never waited on
    fs::create_symlink(folder, dir / "link");

    Engine engine;
    // Four inputs: the folder, a link to that same folder, a missing file and a text file.
    engine.addURLs({folder, dir / "link", dir / "gone.mov", dir.file("notes.txt", "n")});
    EXPECT_EQ(engine.scannedRoots().size(), 3u);
    // Five items: A.MOV, b.M4V, x.mov, pipe.mov and gone.mov. Extensions match in any case, and
    // the linked folder adds no duplicates.
    ASSERT_EQ(engine.items().size(), 5u);
    EXPECT_EQ(engine.skippedCount(), 2); // a.mkv and notes.txt; the hidden file is not counted
    // The size is the link's own: its target text "A.MOV" is five bytes, not the 18 bytes of the
    // file it points to.
    EXPECT_EQ(find(engine, "x.mov")->size, 5);
    EXPECT_EQ(find(engine, "gone.mov")->size, 0);
    // Every item is analyzing right after addURLs returns; the reading itself happens later on the
    // event loop.
    for (const auto &item : engine.items())
        EXPECT_EQ(item.status.kind, Kind::analyzing);

    // None of these is a real video, so each one ends with the same failure message.
    ASSERT_TRUE(waitUntil([&] { return analysed(engine); }));
    for (const auto &item : engine.items())
        EXPECT_EQ(item.status, Engine::Status::failed("영상 정보를 읽을 수 없습니다")) << item.url;

    // Nothing pending: a run sets and clears the working flag and converts nothing.
    int changes = 0;
    QObject::connect(&engine, &Engine::isWorkingChanged, [&] { ++changes; });
    engine.convertAll();
    EXPECT_FALSE(engine.isWorking());
    // Two changes, on and then off, both made before convertAll returns.
    EXPECT_EQ(changes, 2);

    // clear also resets the skipped count, not only the list.
    engine.clear();
    EXPECT_TRUE(engine.items().empty());
    EXPECT_EQ(engine.skippedCount(), 0);
}

TEST(VideoConvert, RotatedHevcMovBecomesH264Mp4KeepingMetadata)
{
    TempDir dir;
    // A 1080p HEVC MOV with a creation time and a location in its container metadata.
    const auto plain = makeClip(
        dir / "plain.mov", "1920x1080", hevc, aac,
        {"-metadata", "creation_time=2024-05-06T07:08:09Z", "-metadata", "location=+37.5665+126.9780/"});
    const auto folder = dir.folder("in");
    const auto source = folder / "IMG_0001.MOV";
    // A stream copy that only adds a rotate=90 tag to the video stream, keeping the clip's
    // metadata.
    ASSERT_EQ(TestSupport::run("ffmpeg", {"-v", "error", "-i", q(plain), "-c", "copy", "-map_metadata", "0",
                                          "-metadata:s:v:0", "rotate=90", q(source)})
                  .exitCode,
              0);
    // Kept so the test can later show the source was not modified.
    const std::string original = TestSupport::readBytes(source);

    Engine engine;
    engine.addURLs({folder});
    ASSERT_TRUE(waitUntil([&] { return analysed(engine); }));
    ASSERT_EQ(engine.items().size(), 1u);
    // A pending status reads as codec display name, a middle dot, then the container.
    EXPECT_EQ(engine.items()[0].status, Engine::Status::pending("HEVC · MOV"));
    convertAndWait(engine);
    ASSERT_EQ(engine.items()[0].status, Engine::Status::done("IMG_0001.mp4"));
    // The output is written next to the source with the .mp4 extension.
    EXPECT_EQ(engine.items()[0].written, folder / "IMG_0001.mp4");

    const auto probed = probe(folder / "IMG_0001.mp4");
    const auto video = stream(probed, "video");
    EXPECT_EQ(video["codec_name"].toString(), "h264");
    EXPECT_EQ(video["codec_tag_string"].toString(), "avc1");
    EXPECT_EQ(video["profile"].toString(), "High");
    EXPECT_EQ(video["width"].toInt(), 1920);
    EXPECT_EQ(video["height"].toInt(), 1080);
    EXPECT_EQ(stream(probed, "audio")["codec_name"].toString(), "aac");
    ASSERT_FALSE(video["side_data_list"].toArray().isEmpty());
    // Rotation comes back as display-matrix side data; abs() accepts either sign for the 90
    // degrees.
    EXPECT_EQ(std::abs(video["side_data_list"].toArray()[0].toObject()["rotation"].toInt()), 90);
    const auto tags = probed["format"].toObject()["tags"].toObject();
    // ffprobe prints the kept creation time with microseconds.
    EXPECT_EQ(tags["creation_time"].toString(), "2024-05-06T07:08:09.000000Z");
    EXPECT_EQ(tags["location"].toString(), "+37.5665+126.9780/");
    // The output has its index ahead of the media data.
    EXPECT_TRUE(indexFirst(folder / "IMG_0001.mp4"));

    EXPECT_EQ(TestSupport::readBytes(source), original);
    EXPECT_TRUE(TestSupport::noPartialFiles(dir.path()));
}

TEST(VideoConvert, ContainersCodecsAndOutputNames)
{
    TempDir dir;
    const auto folder = dir.folder("in");
    makeClip(folder / "ok.mp4", "64x48", h264, aac);
    // H.264 in MOV with PCM audio and QuickTime-style metadata keys, which use_metadata_tags
    // writes.
    makeClip(folder / "h264.mov", "64x48", h264, {"-c:a", "pcm_s16le"},
             {"-movflags", "use_metadata_tags", "-metadata",
              "com.apple.quicktime.location.ISO6709=+37.5665+126.9780/", "-metadata",
              "com.apple.quicktime.make=Quillmaker"});
    // HEVC already in MP4, with no audio stream.
    makeClip(folder / "clip.mp4", "64x48", hevc, {});
    makeClip(folder / (Text::toNfd("영상") + ".m4v"), "64x48", h264, aac);
    // Motion JPEG of odd size, with sound as 16-bit PCM.
    makeClip(folder / "odd.mov", "65x49", {"-c:v", "mjpeg"}, {"-c:a", "pcm_s16le"});

    Engine engine;
    engine.addURLs({folder});
    ASSERT_TRUE(waitUntil([&] { return analysed(engine); }));
    EXPECT_EQ(find(engine, "ok.mp4")->status, Engine::Status::alreadyOk("H.264 MP4 — 이미 호환"));
    EXPECT_EQ(find(engine, "h264.mov")->status, Engine::Status::pending("H.264 · MOV"));
    EXPECT_EQ(find(engine, "clip.mp4")->status, Engine::Status::pending("HEVC · MP4"));
    EXPECT_EQ(find(engine, "odd.mov")->status, Engine::Status::pending("MJPEG · MOV"));
    // Four pending: h264.mov, clip.mp4, the NFD-named .m4v and odd.mov; only ok.mp4 is already
    // compatible.
    EXPECT_EQ(engine.pendingCount(), 4);
    EXPECT_EQ(engine.alreadyOkCount(), 1);

    convertAndWait(engine);
    EXPECT_EQ(engine.doneCount(), 4);
    const auto odd = stream(probe(folder / "odd.mp4"), "video");
    EXPECT_EQ(odd["codec_name"].toString(), "h264");
    // The odd width 65 comes out as 64.
    EXPECT_EQ(odd["width"].toInt(), 64);
    // The output cannot take the source's own name, so it gets the " (H.264)" suffix.
    EXPECT_EQ(find(engine, "clip.mp4")->status, Engine::Status::done("clip (H.264).mp4"));
    EXPECT_EQ(find(engine, "h264.mov")->status, Engine::Status::done("h264.mp4"));
    EXPECT_TRUE(fs::exists(folder / (Text::toNfc("영상") + ".mp4")));
    const auto fromPhone = probe(folder / "h264.mp4");
    EXPECT_EQ(stream(fromPhone, "audio")["codec_name"].toString(), "aac");
    const auto phoneTags = fromPhone["format"].toObject()["tags"].toObject();
    // The QuickTime ISO6709 location key comes back as a plain "location" tag.
    EXPECT_EQ(phoneTags["location"].toString(), "+37.5665+126.9780/");
    EXPECT_EQ(phoneTags["com.apple.quicktime.make"].toString(), "Quillmaker");
    // A silent source stays silent: no audio stream is added.
    EXPECT_TRUE(stream(probe(folder / "clip (H.264).mp4"), "audio").isEmpty());

    // A rescan lists the outputs too (already H.264 MP4) and starts every item afresh; converting
    // again numbers the new copies.
    engine.addURLs({});
    ASSERT_TRUE(waitUntil([&] { return analysed(engine); }));
    EXPECT_EQ(find(engine, "clip (H.264).mp4")->status.kind, Kind::alreadyOk);
    // The four sources still need converting; the outputs they produced are listed as already
    // compatible.
    EXPECT_EQ(engine.pendingCount(), 4);
    convertAndWait(engine);
    // Both the suffixed name and the plain name are taken, so the new copy is numbered " 2".
    EXPECT_EQ(find(engine, "clip.mp4")->status, Engine::Status::done("clip (H.264) 2.mp4"));
    EXPECT_TRUE(TestSupport::noPartialFiles(dir.path()));
}

TEST(VideoConvert, HdrSourceIsToneMappedToSdr)
{
    TempDir dir;
    // 10-bit HEVC tagged with BT.2020 primaries and the PQ (smpte2084) transfer.
    const auto source = makeClip(dir / "hdr.mov", "64x48",
                                 {"-c:v", "libx265", "-preset", "ultrafast", "-tag:v", "hvc1", "-pix_fmt",
                                  "yuv420p10le", "-x265-params", "log-level=none", "-color_primaries",
                                  "bt2020", "-color_trc", "smpte2084", "-colorspace", "bt2020nc"},
                                 {});
    Engine engine;
    engine.addURLs({source});
    convertAndWait(engine);
    // On failure the status text is printed, to show why the conversion failed.
    ASSERT_EQ(engine.doneCount(), 1) << engine.items()[0].status.text.toStdString();
    const auto video = stream(probe(dir / "hdr.mp4"), "video");
    EXPECT_EQ(video["pix_fmt"].toString(), "yuv420p");
    EXPECT_EQ(video["color_transfer"].toString(), "bt709");
    EXPECT_EQ(video["color_primaries"].toString(), "bt709");
}

TEST(VideoConvert, ExportNeverReplacesAndLeavesNoHiddenFile)
{
    TempDir dir;
    // clip.mp4 is already taken by an unrelated file.
    const auto taken = dir.file("clip.mp4", "keep me");
    const auto source = makeClip(dir / "clip.mov", "64x48", hevc, {});
    std::atomic<bool> stop{false};
    // convert returns the path it actually wrote: the next free numbered name.
    EXPECT_EQ(VideoWorker::convert(source, stop), dir / "clip 2.mp4");
    EXPECT_EQ(TestSupport::readBytes(taken), "keep me");
    EXPECT_EQ(stream(probe(dir / "clip 2.mp4"), "video")["codec_name"].toString(), "h264");
    // Only these three entries remain, so no temporary or partial file was left.
    EXPECT_EQ(TestSupport::entriesBelow(dir.path()),
              (std::set<std::string>{"clip.mov", "clip.mp4", "clip 2.mp4"}));
}

TEST(VideoConvert, ReadOnlyFolderFailsAndLeavesNothing)
{
    TempDir dir;
    const auto folder = dir.folder("ro");
    const auto source = makeClip(folder / "clip.mov", "64x48", hevc, {});
    ::chmod(folder.c_str(), 0555);
    // Runs as an unprivileged user, because root can write into a folder whatever its mode bits.
    const std::string message = TestSupport::runAsNobodyCapture([&] {
        std::atomic<bool> stop{false};
        try {
            VideoWorker::convert(source, stop);
            // Reached only if convert did not throw.
            return std::string("exported");
        } catch (const FileError &error) {
            return error.description().toStdString();
        }
    });
    ::chmod(folder.c_str(), 0755);
    // The message names the intended output path and the system's reason.
    EXPECT_EQ(message, "파일 처리 중 오류가 발생했습니다. (쓰기 실패: " + (folder / "clip.mp4").native() +
                           " (Permission denied))");
    EXPECT_EQ(TestSupport::entriesBelow(folder), (std::set<std::string>{"clip.mov"}));
}

// A clip cut short reads to the cut as if it were whole. With its index at the front, cut in half:
// the index promises samples the file no longer holds. In fragments after an empty index, cut
// inside a fragment's box, or right after the index: the box runs past the end, or no picture is
// left at all.
TEST(VideoConvert, ACutShortVideoFailsAndLeavesNothing)
{
    TempDir dir;
    // Where the n-th fragment's box begins.
    const auto fragment = [](const std::string &bytes, int n) {
        std::size_t at = 0;
        for (int i = 0; i < n; ++i)
            at = bytes.find("moof", at + 1);
        return at - 4;
    };
    const struct {
        const char *what;
        const char *layout;
        std::function<std::size_t(const std::string &)> cut;
    } cases[] = {
        {"index first, cut in half", "+faststart", [](const std::string &b) { return b.size() / 2; }},
        {"fragments, cut inside the second", "frag_keyframe+empty_moov",
         [&](const std::string &b) { return fragment(b, 2) + 20; }},
        {"fragments, only the empty index left", "frag_keyframe+empty_moov",
         [&](const std::string &b) { return fragment(b, 1); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Three seconds (the later frame count and length win), so that half the file is past the
        // index; a key frame every second, so that there are three fragments.
        const auto whole = makeClip(dir / "whole.mp4", "64x48", hevc, aac,
                                    {"-movflags", c.layout, "-frames:v", "90", "-t", "3", "-g", "30"});
        // Shows that the faststart layout really put the index first, so the half cut leaves it
        // whole.
        if (std::string_view(c.layout) == "+faststart") {
            ASSERT_TRUE(indexFirst(whole));
        }
        const std::string bytes = TestSupport::readBytes(whole);
        const auto folder = dir.folder(c.what);
        TestSupport::writeBytes(folder / "clip.mp4", bytes.substr(0, c.cut(bytes))); // as `head -c` leaves it

        Engine engine;
        engine.addURLs({folder});
        ASSERT_TRUE(waitUntil([&] { return analysed(engine); }));
        // Analysis still passes, because it reads only the intact index.
        ASSERT_EQ(engine.items()[0].status, Engine::Status::pending("HEVC · MP4")); // its index is whole
        convertAndWait(engine);
        // Only the conversion finds the damage, and the output is removed.
        EXPECT_EQ(engine.items()[0].status,
                  Engine::Status::failed("파일 처리 중 오류가 발생했습니다. (영상 정보를 읽을 수 없습니다)"));
        EXPECT_EQ(TestSupport::entriesBelow(folder), (std::set<std::string>{"clip.mp4"}));
    }
}

// Deeper than PATH_MAX, the source is read through a descriptor as the output is written.
TEST(VideoConvert, VideoDeeperThanPathMaxIsConverted)
{
    TempDir dir;
    const auto clip = makeClip(dir / "clip.mov", "64x48", hevc, {});
    // Builds 22 nested folders so that the path is longer than PATH_MAX.
    const fs::path deep = TestSupport::deepFolders(dir / "top", 22);
    TestSupport::writeBytes(deep / "clip.mov", TestSupport::readBytes(clip));
    ASSERT_GT(deep.native().size(), std::size_t(PATH_MAX));

    Engine engine;
    engine.addURLs({dir / "top"});
    ASSERT_TRUE(waitUntil([&] { return analysed(engine); }));
    ASSERT_EQ(engine.items().size(), 1u);
    EXPECT_EQ(engine.items()[0].status, Engine::Status::pending("HEVC · MOV"));
    convertAndWait(engine);
    EXPECT_EQ(engine.items()[0].status, Engine::Status::done("clip.mp4"));
    // The output was written inside the deep folder and is not empty.
    EXPECT_GT(TestSupport::readBytes(deep / "clip.mp4").size(), 0u);
}

TEST(VideoConvert, StoppedExportLeavesNothing)
{
    TempDir dir;
    const auto source = makeClip(dir / "clip.mov", "64x48", hevc, {});
    // The stop flag is already set, so convert must throw before leaving any output.
    std::atomic<bool> stop{true};
    EXPECT_THROW(VideoWorker::convert(source, stop), FileError);
    EXPECT_EQ(TestSupport::entriesBelow(dir.path()), (std::set<std::string>{"clip.mov"}));
}

// Results that come back after the list was rebuilt or cleared never land on another item.
TEST(VideoConvert, LateResultsAreDroppedAfterRescanOrClear)
{
    TempDir dir;
    const auto folder = dir.folder("in");
    makeClip(folder / "a.mov", "64x48", hevc, {});
    makeClip(folder / "b.mp4", "64x48", h264, {});

    Engine engine;
    engine.addURLs({folder});
    // Item ids are what later results are matched against.
    const QUuid first = engine.items()[0].id;
    // The rebuild gives the items new ids, so results of the first reading, keyed by the old ids,
    // match nothing.
    engine.addURLs({}); // rebuilt while the first reading is under way
    EXPECT_NE(engine.items()[0].id, first);
    ASSERT_TRUE(waitUntil([&] { return analysed(engine); }));
    EXPECT_EQ(find(engine, "a.mov")->status, Engine::Status::pending("HEVC · MOV"));
    EXPECT_EQ(find(engine, "b.mp4")->status.kind, Kind::alreadyOk);

    int workingChanges = 0;
    QObject::connect(&engine, &Engine::isWorkingChanged, [&] { ++workingChanges; });
    engine.convertAll();
    // The status changes to converting before convertAll returns.
    EXPECT_EQ(find(engine, "a.mov")->status.kind, Kind::converting);
    engine.convertAll(); // a second run while one is under way does nothing
    // Only the turn-on change so far; the ignored second call added none.
    EXPECT_EQ(workingChanges, 1);
    // Clearing during the run empties the list at once; the run still has to finish before
    // isWorking drops.
    engine.clear();
    ASSERT_TRUE(waitUntil([&] { return !engine.isWorking(); }));
    EXPECT_TRUE(engine.items().empty());
    // The second change is the turn-off.
    EXPECT_EQ(workingChanges, 2);
    // The export itself finished: its output stays, as outputs of earlier runs do.
    EXPECT_TRUE(fs::exists(folder / "a.mp4"));
    EXPECT_TRUE(TestSupport::noPartialFiles(dir.path()));
}

// A scanned folder swapped for a link to a folder outside the root between the scan and the
// export: the video fails with the system's reason and nothing is written on either side.
TEST(VideoConvert, FolderSwappedForALinkSinceTheScanIsNotFollowed)
{
    TempDir dir;
    const auto source = makeClip(dir.folder("shared/sub") / "clip.mov", "64x48", hevc, {});
    fs::copy_file(source, dir.folder("elsewhere") / "clip.mov");
    Engine engine;
    engine.addURLs({dir / "shared"});
    ASSERT_TRUE(waitUntil([&] { return analysed(engine); }));
    ASSERT_EQ(engine.pendingCount(), 1);
    // The real folder is moved to sub.old and a link to `elsewhere` is put in its place.
    TestSupport::swapForLink(dir / "shared/sub", dir / "elsewhere");

    convertAndWait(engine);
    // The source is opened without following the link, and the system's reason text is appended to
    // the message.
    EXPECT_EQ(engine.items()[0].status.text, "파일 처리 중 오류가 발생했습니다. (Not a directory)");
    EXPECT_EQ(TestSupport::entriesBelow(dir / "elsewhere"), (std::set<std::string>{"clip.mov"}));
    EXPECT_EQ(TestSupport::entriesBelow(dir / "shared/sub.old"), (std::set<std::string>{"clip.mov"}));
}

// A copy is no more readable than its original: it takes the original's bits within the umask.
TEST(VideoConvert, CopyTakesTheOriginalsPermissionBits)
{
    TempDir dir;
    const auto source = makeClip(dir / "clip.mov", "64x48", hevc, {});
    ::chmod(source.c_str(), 0640);
    // 0640 with the umask 077 gives 0640 & ~077 = 0600.
    const mode_t previous = ::umask(077);
    std::atomic<bool> stop{false};
    const auto written = VideoWorker::convert(source, stop);
    ::umask(previous);
    struct stat st {};
    ASSERT_EQ(::stat(written.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_EQ(stream(probe(written), "video")["codec_name"].toString(), "h264");
}
