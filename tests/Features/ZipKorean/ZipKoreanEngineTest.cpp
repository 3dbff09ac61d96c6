/*
 * Tests ZipKoreanEngine, which takes dropped paths and decides from their extensions whether to
 * extract an archive or pack the items. It reports through properties such as mode,
 * displayEntries, loadError, actionError, extractedItem, createdZip and plannedZipPath. Each test
 * drops paths with addURLs, sets any options (password, format, encryption, junk skipping), calls
 * extract or createZip, and then reads the result properties. The fixture's one engine and folder
 * serve every case of a test, so later results are often pushed to numbered names, and the junk
 * choice carries over between drops. Archives come from hand-built stored ZIPs, the project's own
 * writers, or the tar, bsdtar and 7zz tools, and results are compared as trees. Tests of
 * permission failures run their engine under another account, because root ignores the permissions
 * they rely on.
 */
#include "EngineTestSupport.h"

#include "Archive/LibArchive/LibArchiveBackend.h"
#include "Archive/SevenZip/SevenZipBackend.h"
#include "Archive/Zip/ZipBackend.h"
#include "Core/FilePath.h"
#include "Core/Text.h"
#include "Features/ZipKorean/ZipKoreanEngine.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace EngineTest;
using TestSupport::TempDir;
using Mode = ZipKoreanEngine::Mode;
using Format = ZipKoreanEngine::CreateFormat;

namespace {

const std::string nfdHangul = "\xE1\x84\x92\xE1\x85\xA1\xE1\x86\xAB"; // 한 as three jamo

// Writes a stored ZIP with names and flags exactly as given, so a test controls the raw name bytes
// and whether bit 11 claims UTF-8.
fs::path writeZip(const TempDir &dir, const std::string &name, const std::vector<RawEntry> &entries)
{
    const fs::path path = dir / name;
    TestSupport::writeBytes(path, storedZip(entries));
    return path;
}

// A 7z written by the program's own writer from a scratch folder of files.
fs::path writeSevenZip(const TempDir &dir, const std::string &name,
                       const std::map<std::string, std::string> &files, const QString &password,
                       bool hideNames)
{
    // Each file is first written under scratch-7z/ in the test folder, then added under the same
    // entry name. With hideNames the names are hidden too, so nothing lists without the password.
    std::vector<ZipWriter::Source> sources;
    for (const auto &[entry, content] : files) {
        const fs::path file = dir.file("scratch-7z/" + entry, content);
        sources.push_back({entry, file, false});
    }
    const fs::path path = dir / name;
    ZipTest::createArchive(SevenZipBackend(), path, sources, {.password = password, .hideNames = hideNames});
    return path;
}

// With a prefix, the backend drops it from each entry name, as the "box/" extraction below shows
// by landing the file directly in out.
ArchiveBackend::ExtractOptions into(const fs::path &folder, std::optional<std::string> prefix = {})
{
    ArchiveBackend::ExtractOptions options;
    options.destination = folder;
    options.strippingPrefix = std::move(prefix);
    return options;
}

// tar runs inside folder (-C), so members are named relative to it. The default flags write a gzip
// tarball, and "-cf" a plain one.
void tarOf(const fs::path &folder, const fs::path &out, const QStringList &members,
           const QString &flags = "-czf")
{
    QStringList arguments{QStringLiteral("-C"), q(folder), flags, q(out)};
    arguments += members;
    ASSERT_EQ(TestSupport::run(QStringLiteral("tar"), arguments).exitCode, 0);
}

// One folder and one engine per test. Cases within a test share both, so a name an earlier case
// took pushes a later result to a numbered one, as "lone file again" expects.
class ZipKoreanEngineTest : public ::testing::Test {
protected:
    TempDir dir;
    ZipKoreanEngine engine;
};

} // namespace

// Whether a drop extracts or packs depends on the extension alone. A folder called box.zip is
// routed to extraction and fails to load, and a PDF, or two archives dropped together, are packed.
// A tar.gz and both kinds of 7z are listed by a reader that can take them.
TEST_F(ZipKoreanEngineTest, RoutesByExtensionOnly)
{
    struct Case {
        const char *label;
        std::function<std::vector<fs::path>()> make;
        Mode mode;
        bool isZip;
        bool loadError;
        std::size_t rows;
    };
    const std::vector<Case> cases{
        {"upper-case ZIP",
         [&] {
             return std::vector{writeZip(dir, "A.ZIP", {{"a.txt", "A"}})};
         },
         Mode::extract, true, false, 1},
        {"folder named .zip", [&] { return std::vector{dir.folder("box.zip")}; }, Mode::extract, true, true,
         0},
        {"pdf packs", [&] { return std::vector{dir.file("doc.pdf", "%PDF")}; }, Mode::create, false, false,
         0},
        {"two archives pack",
         [&] {
             return std::vector{writeZip(dir, "one.zip", {{"a", "1"}}),
                                writeZip(dir, "two.zip", {{"b", "2"}})};
         },
         Mode::create, false, false, 0},
        {"tar.gz through libarchive",
         [&] {
             dir.file("tg/x.txt", "x");
             dir.file("tg/y.txt", "y");
             tarOf(dir / "tg", dir / "set.tar.gz", {"x.txt", "y.txt"});
             return std::vector{dir / "set.tar.gz"};
         },
         Mode::extract, false, false, 2},
        {"7z by the own reader",
         [&] {
             return std::vector{writeSevenZip(dir, "own.7z", {{"a.txt", "A"}, {"b.txt", "B"}}, "pw", false)};
         },
         Mode::extract, false, false, 2},
        {"7z with a coder the own reader lacks",
         [&] {
             dir.file("bz/a.txt", std::string(2000, 'a'));
             const auto r =
                 TestSupport::run("7zz", {"a", "-m0=BZip2", q(dir / "bz.7z"), "a.txt"}, dir / "bz");
             EXPECT_EQ(r.exitCode, 0) << r.err;
             return std::vector{dir / "bz.7z"};
         },
         Mode::extract, false, false, 1},
        {"plain folder packs", [&] { return std::vector{dir.folder("stuff")}; }, Mode::create, false, false,
         0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        // Each addURLs replaces the previous drop, so every case starts from its own paths.
        engine.addURLs(c.make());
        EXPECT_EQ(engine.mode(), c.mode);
        EXPECT_EQ(engine.isZipArchive(), c.isZip);
        EXPECT_EQ(engine.loadError().has_value(), c.loadError)
            << engine.loadError().value_or("").toStdString();
        EXPECT_EQ(engine.displayEntries().size(), c.rows);
        // archiveURL exists only when the drop is being extracted.
        EXPECT_EQ(engine.archiveURL().has_value(), c.mode == Mode::extract);
    }
    // The fall-back case above means something only while the own reader refuses that coder.
    EXPECT_THROW(
        {
            try {
                // The catch checks the error's category and rethrows, so EXPECT_THROW still sees a
                // DescribedError. If the own reader starts to take BZip2, this fails.
                SevenZipBackend().extract(dir / "bz.7z", into(dir.folder("probe-out")));
            } catch (const DescribedError &e) {
                EXPECT_EQ(e.category(), DescribedError::Category::unsupported);
                throw;
            }
        },
        DescribedError);
}

// A drop with no paths keeps the previous mode and error and emits neither change signal. The
// spies are attached after the first drop, so only the empty one is counted.
TEST_F(ZipKoreanEngineTest, EmptyDropChangesNothing)
{
    engine.addURLs({dir.folder("box.zip")});
    ASSERT_TRUE(engine.loadError());
    QSignalSpy modeSpy(&engine, &ZipKoreanEngine::modeChanged);
    QSignalSpy errorSpy(&engine, &ZipKoreanEngine::loadErrorChanged);
    engine.addURLs({});
    EXPECT_EQ(engine.mode(), Mode::extract);
    EXPECT_TRUE(engine.loadError());
    EXPECT_EQ(modeSpy.count() + errorSpy.count(), 0);
}

TEST_F(ZipKoreanEngineTest, ZipListingBadgesAndSummary)
{
    const std::string ga = "\xEA\xB0\x80"; // 가
    const auto cp = [](const std::string &utf8) { return *Text::encodeCp949(utf8); };
    const std::string bogoseo = "\xEB\xB3\xB4\xEA\xB3\xA0\xEC\x84\x9C"; // 보고서

    // Bit 0x800 marks the first name as UTF-8, and the ASCII name has no flag. The count of CP949
    // names stays zero.
    engine.addURLs({writeZip(dir, "utf8.zip", {{ga + ".txt", "1", 0x800}, {"plain.txt", "2"}})});
    EXPECT_EQ(engine.cp949Count(), 0);
    EXPECT_EQ(engine.encodingSummary(),
              QString::fromUtf8("파일명 인코딩 정상 (UTF-8) — 자모 분리만 정리해서 풉니다"));
    EXPECT_FALSE(engine.displayEntries()[0].badge);

    // No UTF-8 flag here. The three names holding CP949 bytes, the folder among them, are counted
    // and badged, while the ASCII readme is neither.
    engine.addURLs({writeZip(dir, "win.zip",
                             {{cp(ga) + ".txt", "1"},
                              {cp(bogoseo) + "/", ""},
                              {cp(bogoseo) + "/" + cp(ga) + ".hwp", "3"},
                              {"readme.txt", "4"}})});
    ASSERT_EQ(engine.displayEntries().size(), 4u);
    EXPECT_EQ(engine.cp949Count(), 3);
    EXPECT_EQ(engine.encodingSummary(),
              QString::fromUtf8("Windows(CP949) 인코딩 감지 — 한글 파일명 3개를 복원합니다"));
    EXPECT_EQ(engine.displayEntries()[0].name, ga + ".txt");
    EXPECT_EQ(engine.displayEntries()[2].name, bogoseo + "/" + ga + ".hwp");
    // The trailing slash makes row 1 a folder.
    EXPECT_TRUE(engine.displayEntries()[1].isDirectory);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(engine.displayEntries()[std::size_t(i)].badge, QString::fromUtf8("CP949 복원"));
    EXPECT_FALSE(engine.displayEntries()[3].badge);
    EXPECT_FALSE(engine.needsPassword());

    // Decomposed names are listed composed; junk is marked by the reader's rule.
    engine.addURLs({writeZip(dir, "mac.zip", {{nfdHangul + ".txt", "1", 0x800}, {"__MACOSX/._x", "j"}})});
    EXPECT_EQ(engine.displayEntries()[0].name, Text::toNfc(nfdHangul) + ".txt");
    // The __MACOSX entry stays in the listing, flagged as junk on its row and counted.
    EXPECT_EQ(engine.junkEntryCount(), 1);
    EXPECT_TRUE(engine.displayEntries()[1].isMacJunk);
}

// Shows when each kind of encrypted archive asks for a password. A ZIP lists everything at once,
// and a 7z with hidden names lists nothing. A 7z with a readable header lists its rows and marks
// only the file as encrypted.
TEST_F(ZipKoreanEngineTest, EncryptedArchivesOfferThePassword)
{
    // ZIP: listed at once, the password is first used by extraction.
    const fs::path file = dir.file("in/secret.txt", "top secret");
    // One encrypted file and one folder, so encryptedCount is 1 of the two rows.
    ZipTest::createArchive(ZipBackend(), dir / "locked.zip",
                           {{"secret.txt", file, false}, {"open/", std::nullopt, true}}, {.password = "pw"});
    engine.addURLs({dir / "locked.zip"});
    EXPECT_EQ(engine.displayEntries().size(), 2u);
    EXPECT_TRUE(engine.needsPassword());
    EXPECT_EQ(engine.encryptedCount(), 1);
    EXPECT_TRUE(engine.encodingSummary().endsWith(QString::fromUtf8(" · 암호 필요")));

    // 7z with hidden names: nothing listed until the password comes.
    engine.addURLs({writeSevenZip(dir, "hidden.7z", {{"a.txt", "A"}}, "pw", true)});
    EXPECT_TRUE(engine.displayEntries().empty());
    EXPECT_TRUE(engine.needsPassword());
    // An empty listing here is not a load error; the engine waits for the password.
    EXPECT_FALSE(engine.loadError());
    EXPECT_EQ(engine.encodingSummary(),
              QString::fromUtf8("암호로 보호된 압축 파일 — 암호를 입력하고 풀기를 누르세요"));

    // 7z with a plain header: rows at once, folders not marked.
    const fs::path data = dir.file("seven/d/a.txt", "A");
    ZipTest::createArchive(SevenZipBackend(), dir / "files.7z",
                           {{"d/", std::nullopt, true}, {"d/a.txt", data, false}},
                           {.password = "pw", .hideNames = false});
    engine.addURLs({dir / "files.7z"});
    ASSERT_EQ(engine.displayEntries().size(), 2u);
    // The names are readable, so listing needs no password, though the summary still says the
    // file's data does.
    EXPECT_FALSE(engine.needsPassword());
    EXPECT_FALSE(engine.displayEntries()[0].isEncrypted);
    EXPECT_TRUE(engine.displayEntries()[1].isEncrypted);
    EXPECT_EQ(engine.encodingSummary(), QString::fromUtf8("7Z 형식 — 파일명을 정리하며 풉니다 · 암호 필요"));
    engine.setPassword("pw");
    engine.extract();
    EXPECT_FALSE(engine.actionError()) << engine.actionError()->toStdString();
    // d is the archive's one top folder, so it is extracted straight beside the archive.
    EXPECT_EQ(TestSupport::readBytes(dir / "d" / "a.txt"), "A");
}

// Each ZIP method, then a 7z with hidden names, goes through extraction with no password, a wrong
// one and the right one. Only the last may write anything.
TEST_F(ZipKoreanEngineTest, PasswordCycleRequiredWrongRight)
{
    const fs::path file = dir.file("plain/note.txt", "note");
    for (const bool aes : {false, true}) {
        SCOPED_TRACE(aes);
        const fs::path zip = dir / (aes ? "aes.zip" : "zc.zip");
        ZipTest::createArchive(ZipBackend(), zip, {{"note.txt", file, false}},
                               {.password = "right", .zipAes256 = aes});
        engine.addURLs({zip});
        engine.extract();
        // No password is set yet, so the error is the password-required text, not the
        // wrong-password one.
        EXPECT_EQ(engine.actionError(), ZipError::passwordRequired().description());
        engine.setPassword("wrong");
        engine.extract();
        EXPECT_EQ(engine.actionError(), ZipError::wrongPassword().description());
        EXPECT_FALSE(engine.extractedItem());
        // A wrong password leaves no partial note.txt behind.
        EXPECT_FALSE(fs::exists(dir / "note.txt"));
        engine.setPassword("right");
        engine.extract();
        EXPECT_FALSE(engine.actionError());
        // The archive's one file is extracted as itself beside the archive.
        EXPECT_EQ(engine.extractedItem(), dir / "note.txt");
        EXPECT_EQ(TestSupport::readBytes(dir / "note.txt"), "note");
        // Removed so the AES pass finds note.txt free and extracts under the same name.
        fs::remove(dir / "note.txt");
    }

    // 7z with hidden names: the re-listing's own text gives way to the general one.
    engine.addURLs({writeSevenZip(dir, "cycle.7z", {{"in/x.txt", "X"}, {"in/y.txt", "Y"}}, "right", true)});
    engine.extract();
    EXPECT_TRUE(engine.actionError());
    // The names are hidden, so nothing is listed before a working password.
    EXPECT_TRUE(engine.displayEntries().empty());
    engine.setPassword("wrong");
    engine.extract();
    EXPECT_EQ(engine.actionError(), QString::fromUtf8("암호가 올바르지 않거나 목록을 읽을 수 없습니다."));
    // The failed re-listing shows in actionError only; loadError stays empty.
    EXPECT_FALSE(engine.loadError());
    EXPECT_TRUE(engine.needsPassword());
    EXPECT_TRUE(engine.displayEntries().empty());
    engine.setPassword("right");
    engine.extract();
    EXPECT_FALSE(engine.actionError());
    // With the right password, extraction also lists the two entries.
    EXPECT_EQ(engine.displayEntries().size(), 2u);
    EXPECT_EQ(engine.extractedItem(), dir / "in");
    EXPECT_EQ(tree(dir / "in"), (std::map<std::string, std::string>{{"x.txt", "X"}, {"y.txt", "Y"}}));
}

// Where an extraction lands beside its archive: a lone file or lone top folder as itself, several
// items in a folder named after the archive, taken names numbered, and decomposed names composed.
TEST_F(ZipKoreanEngineTest, ExtractionTargets)
{
    const std::string jaryo = "\xEC\x9E\x90\xEB\xA3\x8C";  // 자료
    const std::string mukeum = "\xEB\xAC\xB6\xEC\x9D\x8C"; // 묶음
    struct Case {
        const char *label;
        std::string archive;
        std::vector<RawEntry> entries;
        bool skipJunk;
        std::vector<std::string> existing;          // folders already beside the archive
        std::string result;                         // name of the new item beside the archive
        std::map<std::string, std::string> content; // its tree; a lone file: {"", bytes}
    };
    // Cases run in order in one folder. "lone file again" gets "a 2.txt" because the first case
    // left a.txt, and "docs 2" follows from the "docs" made just before it. In "companion kept",
    // the __MACOSX folder is a second top item, so the result is the folder "pair".
    const std::vector<Case> cases{
        {"lone file", "lone.zip", {{"a.txt", "A"}}, true, {}, "a.txt", {{"", "A"}}},
        {"lone file again", "lone.zip", {{"a.txt", "A"}}, true, {}, "a 2.txt", {{"", "A"}}},
        {"folder entry and file",
         "docs1.zip",
         {{"docs/", ""}, {"docs/a.txt", "A"}},
         true,
         {},
         "docs",
         {{"a.txt", "A"}}},
        {"file below a folder without its entry",
         "docs2.zip",
         {{"docs/a.txt", "A"}},
         true,
         {},
         "docs 2",
         {{"a.txt", "A"}}},
        {"one empty folder", "empty.zip", {{"e/", ""}}, true, {}, "e", {}},
        {"several items",
         mukeum + ".zip",
         {{"a.txt", "A"}, {"b.txt", "B"}},
         true,
         {},
         mukeum,
         {{"a.txt", "A"}, {"b.txt", "B"}}},
        {"companion skipped",
         "pair.zip",
         {{"p.txt", "P"}, {"__MACOSX/._p.txt", "j"}},
         true,
         {},
         "p.txt",
         {{"", "P"}}},
        {"companion kept",
         "pair.zip",
         {{"p.txt", "P"}, {"__MACOSX/._p.txt", "j"}},
         false,
         {},
         "pair",
         {{"p.txt", "P"}, {"__MACOSX/", "/"}, {"__MACOSX/._p.txt", "j"}}},
        {"taken names are numbered",
         "jaryo.zip",
         {{jaryo + "/x.txt", "X"}},
         true,
         {jaryo, jaryo + " 2"},
         jaryo + " 3",
         {{"x.txt", "X"}}},
        {"decomposed names composed",
         "nfd.zip",
         {{nfdHangul + "/x.txt", "X", 0x800}},
         true,
         {},
         Text::toNfc(nfdHangul),
         {{"x.txt", "X"}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        // The folders a case needs taken are made before its drop.
        for (const auto &folder : c.existing)
            dir.folder(folder);
        engine.addURLs({writeZip(dir, c.archive, c.entries)});
        // Set in every case, since the choice survives between drops.
        engine.setSkipMacJunk(c.skipJunk);
        engine.extract();
        EXPECT_FALSE(engine.actionError()) << engine.actionError()->toStdString();
        const fs::path result = dir / c.result;
        EXPECT_EQ(engine.extractedItem(), result);
        // A content key "" means the result is a lone file, read directly; otherwise its tree is
        // compared.
        if (c.content.count("") != 0)
            EXPECT_EQ(TestSupport::readBytes(result), c.content.at(""));
        else
            EXPECT_EQ(tree(result), c.content);
    }
}

// Tarballs are named after the archive with .tar.gz or .tgz stripped whole, and a "./" member
// prefix does not make "." a top folder.
TEST_F(ZipKoreanEngineTest, TarballsAreNamedAfterTheArchive)
{
    dir.file("src/a.txt", "A");
    dir.file("src/b.txt", "B");
    struct Case {
        const char *archive;
        QStringList members;
        const char *result;
    } cases[] = {
        {"backup.tar.gz", {"a.txt", "b.txt"}, "backup"},
        {"backup.tgz", {"a.txt", "b.txt"}, "backup 2"},
        // "tar -C dir -czf x.tgz ." names every member "./…": "." is no top folder of its own.
        {"dot.tgz", {"."}, "dot"},
        {"dot.tar.gz", {"./a.txt", "./b.txt"}, "dot 2"},
    };
    const std::map<std::string, std::string> both{{"a.txt", "A"}, {"b.txt", "B"}};
    // backup.tgz finds backup taken by the first case and gets "backup 2"; dot.tar.gz likewise
    // gets "dot 2".
    for (const auto &c : cases) {
        SCOPED_TRACE(c.archive);
        tarOf(dir / "src", dir / c.archive, c.members);
        engine.addURLs({dir / c.archive});
        engine.extract();
        EXPECT_FALSE(engine.actionError()) << engine.actionError()->toStdString();
        EXPECT_EQ(engine.extractedItem(), dir / c.result);
        EXPECT_EQ(tree(dir / c.result), both);
    }
    // No result was ever made under the name ".".
    EXPECT_FALSE(fs::exists(dir / ". 2"));
}

// Each compressor turns an empty file e into e.<extension>. Extracting gives back an empty e,
// which is removed so the next round can use the name again.
TEST_F(ZipKoreanEngineTest, AnEmptyCompressedFileExtractsAsAnEmptyFile)
{
    for (const auto &[extension, compressor] :
         {std::pair{"gz", "gzip"}, std::pair{"xz", "xz"}, std::pair{"bz2", "bzip2"},
          std::pair{"zst", "zstd -q --rm"}}) {
        SCOPED_TRACE(extension);
        // zstd keeps its input unless given --rm, unlike gzip, xz and bzip2, so each run leaves
        // only the compressed file.
        const auto made =
            TestSupport::run("sh", {"-c", QStringLiteral(": > e; %1 e").arg(compressor)}, dir.path());
        ASSERT_EQ(made.exitCode, 0) << made.err;
        engine.addURLs({dir / (std::string("e.") + extension)});
        EXPECT_FALSE(engine.loadError());
        engine.extract();
        EXPECT_FALSE(engine.actionError());
        EXPECT_EQ(engine.extractedItem(), dir / "e");
        EXPECT_EQ(TestSupport::readBytes(dir / "e"), "");
        fs::remove(dir / "e");
    }
}

// Two kinds of failure. An archive that does not list must repeat its listing error on extraction
// and write nothing. A ZIP that lists but has damaged data must report no extracted item.
TEST_F(ZipKoreanEngineTest, AFailureIsNeverReportedAsAnExtraction)
{
    // Listing fails: a compressed tar cut short inside its data, a ZIP without its end record.
    std::string noise(400000, '\0');
    // Varied bytes keep the compressed tar large, so cutting it in half lands inside the
    // compressed data.
    for (std::size_t i = 0; i < noise.size(); ++i)
        noise[i] = char((i * 2654435761u) >> 13);
    dir.file("src/a.txt", "A");
    dir.file("src/noise.bin", noise);
    tarOf(dir / "src", dir / "cut.tar.gz", {"a.txt", "noise.bin"});
    fs::resize_file(dir / "cut.tar.gz", fs::file_size(dir / "cut.tar.gz") / 2);
    const std::string zip = storedZip({{"a.txt", "A"}, {"b.txt", "B"}});
    // Cutting 22 bytes drops the end record, whose fixed part is that size.
    TestSupport::writeBytes(dir / "cut.zip", zip.substr(0, zip.size() - 22));
    for (auto [archive, says] : {std::pair{"cut.tar.gz", "Truncated input file"},
                                 std::pair{"cut.zip", "ZIP 파일이 아니거나 손상되었습니다."}}) {
        SCOPED_TRACE(archive);
        engine.addURLs({dir / archive});
        ASSERT_TRUE(engine.loadError());
        const QString listingError = *engine.loadError();
        EXPECT_TRUE(listingError.contains(QString::fromUtf8(says))) << listingError.toStdString();
        const auto before = namesIn(dir.path());
        engine.extract();
        // Extracting after a failed listing reports the very same text.
        EXPECT_EQ(engine.actionError(), listingError);
        EXPECT_FALSE(engine.extractedItem());
        EXPECT_EQ(namesIn(dir.path()), before);
    }

    // Listing succeeds, the data of the second entry is damaged: no result is reported.
    std::string damaged = storedZip({{"a.txt", "AAAA"}, {"b.txt", "BBBB"}});
    // The entries are stored, so the data appears as written. Changing it means extraction, not
    // listing, meets the damage.
    damaged[damaged.find("BBBB")] = 'X';
    TestSupport::writeBytes(dir / "damaged.zip", damaged);
    engine.addURLs({dir / "damaged.zip"});
    ASSERT_FALSE(engine.loadError());
    engine.extract();
    ASSERT_TRUE(engine.actionError());
    EXPECT_TRUE(engine.actionError()->startsWith(QString::fromUtf8("손상된 ZIP 파일입니다.")))
        << engine.actionError()->toStdString();
    EXPECT_FALSE(engine.extractedItem());
}

// An archive holding only junk has nothing to extract; the engine says so and the folder stays as
// it was.
TEST_F(ZipKoreanEngineTest, NothingToExtract)
{
    engine.addURLs({writeZip(dir, "junk.zip", {{".DS_Store", "x"}})});
    const auto before = namesIn(dir.path());
    engine.extract();
    EXPECT_EQ(engine.actionError(), QString::fromUtf8("풀 항목이 없습니다."));
    EXPECT_FALSE(engine.extractedItem());
    EXPECT_EQ(namesIn(dir.path()), before);
}

// Empty files must come out as empty files, yet an extraction that writes no file at all is
// reported as a failure.
TEST_F(ZipKoreanEngineTest, EmptyFilesExtractAndWritingNothingFails)
{
    // A lone empty file, read by libarchive (plain 7z) and by the own reader (encrypted 7z).
    dir.file("e/empty.txt", "");
    // 7zz runs inside e, so the entry is plain empty.txt.
    ASSERT_EQ(TestSupport::run("7zz", {"a", q(dir / "plain.7z"), "empty.txt"}, dir / "e").exitCode, 0);
    writeSevenZip(dir, "locked.7z", {{"void.txt", ""}}, "pw", true);
    for (auto [archive, result] : {std::pair{"plain.7z", "empty.txt"}, std::pair{"locked.7z", "void.txt"}}) {
        SCOPED_TRACE(archive);
        engine.addURLs({dir / archive});
        // Set for both archives; the plain one does not need it.
        engine.setPassword("pw");
        engine.extract();
        EXPECT_FALSE(engine.actionError()) << engine.actionError()->toStdString();
        EXPECT_EQ(engine.extractedItem(), dir / result);
        EXPECT_TRUE(fs::is_regular_file(dir / result));
        EXPECT_EQ(fs::file_size(dir / result), 0u);
    }

    // Links are listed as files but not written: a result with nothing in it is a failure.
    dir.folder("links");
    ASSERT_EQ(::symlink("elsewhere", (dir / "links" / "one").c_str()), 0);
    ASSERT_EQ(::symlink("elsewhere", (dir / "links" / "two").c_str()), 0);
    tarOf(dir / "links", dir / "single.tar", {"one"}, "-cf");
    tarOf(dir / "links", dir / "pair.tar", {"one", "two"}, "-cf");
    for (const char *archive : {"single.tar", "pair.tar"}) {
        SCOPED_TRACE(archive);
        const auto before = namesIn(dir.path());
        engine.addURLs({dir / archive});
        // The archive lists rows, so the failure below comes from writing nothing, not from an
        // empty listing.
        ASSERT_FALSE(engine.displayEntries().empty());
        engine.extract();
        EXPECT_EQ(engine.actionError(), QString::fromUtf8("압축 파일에서 풀어낸 파일이 없습니다."));
        EXPECT_FALSE(engine.extractedItem());
        // Nothing is left behind, not even a result folder for the two-link archive.
        EXPECT_EQ(namesIn(dir.path()), before);
    }
}

// What a folder drop collects: a folder entry, then its files, with junk left out and counted. The
// planned archive path is named after what is packed and changes when the format changes or the
// name is taken.
TEST_F(ZipKoreanEngineTest, CollectingSources)
{
    const std::string sajin = "\xEC\x82\xAC\xEC\xA7\x84"; // 사진
    dir.file(sajin + "/a.jpg", "jpg");
    dir.file(sajin + "/.DS_Store", "ds");
    dir.file(sajin + "/__MACOSX/._a.jpg", "ad");
    engine.addURLs({dir / sajin});
    EXPECT_EQ(engine.mode(), Mode::create);
    ASSERT_EQ(engine.sources().size(), 2u);
    EXPECT_EQ(engine.sources()[0].entryName, sajin + "/");
    EXPECT_TRUE(engine.sources()[0].isDirectory);
    EXPECT_EQ(engine.sources()[1].entryName, sajin + "/a.jpg");
    EXPECT_EQ(engine.sources()[1].filePath, dir / sajin / "a.jpg");
    EXPECT_EQ(engine.sourceFileCount(), 1);
    // The .DS_Store and the __MACOSX content make the two skipped items.
    EXPECT_EQ(engine.junkSkippedCount(), 2);
    EXPECT_EQ(engine.plannedZipPath(), dir / (sajin + " (Windows용).zip"));

    // Three items; a format change re-plans at once.
    const fs::path a = dir.file("a.txt", "A");
    const fs::path b = dir.file("b.txt", "B");
    engine.addURLs({dir / sajin, a, b});
    const std::string several = sajin + " 외 2개";
    // Several items: the first one's name, then the count of the other two.
    EXPECT_EQ(engine.plannedZipPath(), dir / (several + " (Windows용).zip"));
    engine.setCreateFormat(Format::tarXz);
    // A format change re-plans at once, and tar.xz drops the ZIP name's suffix.
    EXPECT_EQ(engine.plannedZipPath(), dir / (several + ".tar.xz"));

    // Named after what it packs: an item that puts nothing in it (junk the send checkup's fix
    // has moved to the Trash since) is not counted.
    engine.addURLs({dir / "._gone.jpg", a, b});
    // The missing junk path puts nothing in the archive, so the name counts only a and b: the
    // first counted item and one other.
    EXPECT_EQ(engine.plannedZipPath(), dir / "a 외 1개 (Windows용).zip");
    engine.addURLs({a, dir / "._gone.jpg"});
    EXPECT_EQ(engine.plannedZipPath(), dir / "a (Windows용).zip");

    // Taken names are numbered before the last extension.
    dir.file(sajin + " (Windows용).zip", "taken");
    dir.file(sajin + ".tar.gz", "taken");
    engine.addURLs({dir / sajin});
    // The number goes before the last extension, so for .tar.gz this gives "<name>.tar 2.gz".
    EXPECT_EQ(engine.plannedZipPath(), dir / (sajin + " (Windows용) 2.zip"));
    engine.setCreateFormat(Format::tarGz);
    EXPECT_EQ(engine.plannedZipPath(), dir / (sajin + ".tar 2.gz"));

    // A decomposed file name gives composed entry and archive names; the source keeps its bytes.
    const fs::path nfd = dir.file(nfdHangul + ".hwp", "h");
    engine.addURLs({nfd});
    ASSERT_EQ(engine.sources().size(), 1u);
    // The entry name is composed while filePath keeps the decomposed bytes on disk, so the file
    // can still be opened.
    EXPECT_EQ(engine.sources()[0].entryName, Text::toNfc(nfdHangul) + ".hwp");
    EXPECT_EQ(engine.sources()[0].filePath, nfd);
    EXPECT_EQ(engine.plannedZipPath(), dir / (Text::toNfc(nfdHangul) + " (Windows용).zip"));

    // Only junk: nothing to pack.
    engine.addURLs({dir / sajin / ".DS_Store"});
    EXPECT_EQ(engine.mode(), Mode::create);
    // Only junk was dropped. The mode is still packing, but with nothing to pack, and createZip
    // fails with its own message.
    EXPECT_TRUE(engine.sources().empty());
    EXPECT_EQ(engine.junkSkippedCount(), 1);
    engine.createZip();
    EXPECT_EQ(engine.actionError(),
              QString::fromUtf8("압축할 파일이 없습니다. 파일이나 폴더를 다시 놓아 주세요."));
}

// A folder holds a file whose name is CP949 bytes. The source keeps the bytes for reading, the
// entry carries the decoded UTF-8 name, and the ZIP written and read back agrees.
TEST_F(ZipKoreanEngineTest, NamesThatAreNotUtf8KeepTheirBytes)
{
    const std::string raw = "\xB0\xA1\xB3\xAA.txt"; // 가나 in CP949, not UTF-8
    dir.file("box/" + raw, "bytes");
    engine.addURLs({dir / "box"});
    ASSERT_EQ(engine.sources().size(), 2u);
    const auto &source = engine.sources()[1];
    // filePath is compared as raw bytes, not as text.
    EXPECT_EQ(source.filePath->native(), (dir / "box").native() + "/" + raw);
    EXPECT_TRUE(Text::isValidUtf8(source.entryName));
    // A name that is valid CP949 goes in as the Korean text it spells.
    EXPECT_EQ(source.entryName, "box/\xEA\xB0\x80\xEB\x82\x98.txt");
    engine.createZip();
    ASSERT_TRUE(engine.createdZip()) << engine.actionError().value_or("").toStdString();
    const auto entries = ZipBackend().list(*engine.createdZip(), {}).entries;
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[1].name, source.entryName);
    const fs::path out = dir.folder("out");
    // One file is extracted; stripping "box/" lands it directly in out under the decoded name.
    EXPECT_EQ(ZipBackend().extract(*engine.createdZip(), into(out, "box/")), 1);
    EXPECT_EQ(tree(out), (std::map<std::string, std::string>{{entries[1].name.substr(4), "bytes"}}));

    // A dropped item whose own name is not UTF-8 keeps it in the archive's file name.
    const fs::path odd = dir.file(raw, "x");
    engine.addURLs({odd});
    // The dropped item's own name keeps its raw bytes in the planned archive name, unlike the
    // entry names inside.
    EXPECT_EQ(engine.plannedZipPath()->native(), dir.path().native() + "/\xB0\xA1\xB3\xAA (Windows용).zip");
}

namespace {

// The general-purpose flags of the local header that carries this name.
std::optional<std::uint16_t> zipFlagsOf(const std::string &archive, const std::string &name)
{
    // The name starts 30 bytes into a ZIP local header. That header begins with PK\x03\x04 and
    // holds the flags at offset 6 as a little-endian 16-bit value, hence at-24 and at-23. Other
    // places the name appears, such as the central directory, fail the signature test, and the
    // search moves on.
    for (auto at = archive.find(name); at != std::string::npos; at = archive.find(name, at + 1))
        if (at >= 30 && archive.compare(at - 30, 4, "PK\x03\x04") == 0)
            return std::uint16_t(std::uint8_t(archive[at - 24]) | std::uint8_t(archive[at - 23]) << 8);
    return std::nullopt;
}

} // namespace

// The box folder holds a CP949 name, a name that is neither UTF-8 nor CP949, and a real file
// already named as the odd one would be spelled. ZIP and tar keep the odd bytes, while 7z spells
// them out and numbers the clash.
TEST_F(ZipKoreanEngineTest, OtherNamesKeepTheirBytesWhereTheFormatCanAndAreSpelledOutWhereNot)
{
    const std::string ganada = "\xEA\xB0\x80\xEB\x82\x98.txt"; // 가나.txt
    const std::string odd = "\xFF\xFE"
                            "odd.txt"; // neither UTF-8 nor CP949
    dir.file("box/\xB0\xA1\xB3\xAA.txt", "korean");
    dir.file("box/" + odd, "odd");
    dir.file("box/%FF%FEodd.txt", "literal"); // the spelling, already taken by a real name
    struct Case {
        Format format;
        const char *password;
        std::set<std::string> names; // the entries below box/
    };
    // The 7z sets expect "%FF%FEodd 2.txt" because the literal file already holds the spelled
    // name.
    const Case cases[] = {
        {Format::zip, "", {ganada, odd, "%FF%FEodd.txt"}},
        {Format::tar, "", {ganada, odd, "%FF%FEodd.txt"}},
        {Format::sevenZip, "", {ganada, "%FF%FEodd 2.txt", "%FF%FEodd.txt"}},
        {Format::sevenZip, "pw", {ganada, "%FF%FEodd 2.txt", "%FF%FEodd.txt"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(ZipKoreanEngine::extension(c.format) + c.password);
        // Each case drops box again; archives from earlier cases stay and push later archive names
        // to numbered ones.
        engine.addURLs({dir / "box"});
        engine.setCreateFormat(c.format);
        engine.setCreatePassword(c.password);
        engine.createZip();
        ASSERT_TRUE(engine.createdZip()) << engine.actionError().value_or("").toStdString();
        const fs::path made = *engine.createdZip();
        const std::string bytes = TestSupport::readBytes(made);
        std::set<std::string> names;
        if (c.format == Format::zip) {
            // Bit 11 says UTF-8 only of the names that are.
            EXPECT_EQ(zipFlagsOf(bytes, "box/" + ganada).value_or(0) & 0x0800, 0x0800);
            // The value_or defaults make a missing header fail: 0 for the UTF-8 name, 0x0800 for
            // the odd one.
            EXPECT_EQ(zipFlagsOf(bytes, "box/" + odd).value_or(0x0800) & 0x0800, 0);
            names = {ganada, odd, "%FF%FEodd.txt"};
        } else if (c.format == Format::tar) {
            EXPECT_NE(bytes.find("box/" + odd), std::string::npos);
            // The raw bytes are present, and no U+FFFD replacement character was written in their
            // place.
            EXPECT_EQ(bytes.find("\xEF\xBF\xBD"), std::string::npos);
            names = {ganada, odd, "%FF%FEodd.txt"};
        } else {
            // A password 7z lists through the own backend, a plain one through libarchive.
            const auto listing =
                *c.password ? SevenZipBackend().list(made, "pw") : LibArchiveBackend().list(made, {});
            for (const auto &entry : listing.entries)
                if (entry.name.starts_with("box/") && entry.name != "box/")
                    names.insert(entry.name.substr(4));
            // Every name comes back out as it went in.
            ZipKoreanEngine reader;
            reader.addURLs({made});
            reader.setPassword(c.password);
            reader.extract();
            ASSERT_FALSE(reader.actionError()) << reader.actionError()->toStdString();
            EXPECT_EQ(tree(*reader.extractedItem()),
                      (std::map<std::string, std::string>{
                          {ganada, "korean"}, {"%FF%FEodd 2.txt", "odd"}, {"%FF%FEodd.txt", "literal"}}));
        }
        // The names compared are those below box/, the box/ entry itself left out.
        EXPECT_EQ(names, c.names);
    }
}

// A failed extraction removes everything it made and nothing that was there before; a retry then
// takes the first free name.
TEST_F(ZipKoreanEngineTest, AFailedExtractionTakesBackAllItMade)
{
    dir.file("src/tree/a.txt", std::string(5000, 'a'));
    dir.file("src/tree/sub/b.txt", "B");
    dir.file("src/tree/zero.txt", "");
    dir.folder("src/tree/empty/deeper");
    // -ppw without -mhe leaves the names readable, and -mhc=off turns off header compression.
    const auto made =
        TestSupport::run("7zz", {"a", "-ppw", "-mhc=off", q(dir / "tree.7z"), "tree"}, dir / "src");
    ASSERT_EQ(made.exitCode, 0) << made.err;
    engine.addURLs({dir / "tree.7z"});
    ASSERT_FALSE(engine.displayEntries().empty()); // the names are not encrypted

    const auto before = namesIn(dir.path());
    engine.setPassword("wrong");
    engine.extract();
    EXPECT_TRUE(engine.actionError());
    EXPECT_FALSE(engine.extractedItem());
    // The partly written result of the wrong password is gone, and the folder lists as before.
    EXPECT_EQ(namesIn(dir.path()), before);

    // The retry lands under the first name.
    engine.setPassword("pw");
    engine.extract();
    ASSERT_FALSE(engine.actionError()) << engine.actionError()->toStdString();
    // tree, not tree 2: the failed try left the name free.
    EXPECT_EQ(engine.extractedItem(), dir / "tree");
    EXPECT_EQ(tree(dir / "tree"), tree(dir / "src" / "tree"));

    // What was there before stays whole; only the new, numbered folder goes.
    engine.setPassword("wrong");
    engine.extract();
    EXPECT_TRUE(engine.actionError());
    // This wrong try would have used "tree 2"; that folder is removed, and the existing tree is
    // untouched.
    EXPECT_EQ(tree(dir / "tree"), tree(dir / "src" / "tree"));
    EXPECT_FALSE(fs::exists(dir / "tree 2"));

    // A ZIP whose last entry is damaged, after a folder and a file were written.
    std::string damaged = storedZip({{"r/", ""}, {"r/in/", ""}, {"r/in/a.txt", "AAAA"}, {"r/b.txt", "BBBB"}});
    // Damages the stored data of the last entry, which comes after r/, r/in/ and r/in/a.txt have
    // been written.
    damaged[damaged.find("BBBB")] = 'X';
    TestSupport::writeBytes(dir / "damaged.zip", damaged);
    engine.addURLs({dir / "damaged.zip"});
    const auto beforeZip = namesIn(dir.path());
    engine.extract();
    EXPECT_TRUE(engine.actionError());
    // Folder r and everything it held are gone again.
    EXPECT_EQ(namesIn(dir.path()), beforeZip);
}

// A link planted at the chosen name just before the folder is made there must be passed over, and
// nothing may be written through it.
TEST_F(ZipKoreanEngineTest, ALinkPlantedAtTheChosenNameIsPassedOver)
{
    dir.file("src/docs/a.txt", "A");
    dir.file("src/docs/b.txt", "B");
    tarOf(dir / "src", dir / "docs.tar.gz", {"docs"});
    writeZip(dir, "docs.zip", {{"docs/a.txt", "A"}, {"docs/b.txt", "B"}});
    writeSevenZip(dir, "docs.7z", {{"docs/a.txt", "A"}, {"docs/b.txt", "B"}}, "pw", false);
    const fs::path elsewhere = dir.folder("elsewhere");
    int n = 0;
    for (const char *archive : {"docs.zip", "docs.tar.gz", "docs.7z"}) {
        SCOPED_TRACE(archive);
        engine.addURLs({dir / archive});
        engine.setPassword("pw");
        // Another user's link appears at the free name just before the folder is made there.
        std::optional<fs::path> planted;
        // The hook runs for each step. Only the first making step of this extraction plants a
        // link, and only if symlink succeeds.
        engine.setBeforeCreatingResultFolder([&](const fs::path &at, ResultFolder::Step step) {
            if (step == ResultFolder::Step::making && !planted &&
                ::symlink(elsewhere.c_str(), at.c_str()) == 0)
                planted = at;
        });
        engine.extract();
        ASSERT_FALSE(engine.actionError()) << engine.actionError()->toStdString();
        // Links and results pile up in dir over the rounds. The first archive finds docs free,
        // gets the link there, and extracts to docs 2. The second plants at docs 3 and extracts to
        // docs 4; the third uses docs 5 and docs 6.
        const fs::path expected = dir / (n == 0 ? "docs" : "docs " + std::to_string(2 * n + 1));
        EXPECT_EQ(planted, expected);
        EXPECT_TRUE(fs::is_symlink(expected));
        const fs::path next = dir / ("docs " + std::to_string(2 * n + 2));
        EXPECT_EQ(engine.extractedItem(), next);
        EXPECT_EQ(tree(next), (std::map<std::string, std::string>{{"a.txt", "A"}, {"b.txt", "B"}}));
        // elsewhere stays empty, so nothing was written through the link.
        EXPECT_TRUE(fs::is_empty(elsewhere));
        ++n;
    }
}

// After the result folder is made and before it is opened, it is moved away and something else is
// put at its name. The engine must leave that alone and extract under another name.
TEST_F(ZipKoreanEngineTest, AFolderTakenOverAfterItWasMadeIsLeftAndTheNextNameTaken)
{
    dir.file("src/docs/a.txt", "A");
    tarOf(dir / "src", dir / "docs.tar.gz", {"docs"});
    writeZip(dir, "docs.zip", {{"docs/a.txt", "A"}});
    writeSevenZip(dir, "docs.7z", {{"docs/a.txt", "A"}}, "pw", false);
    const fs::path elsewhere = dir.folder("elsewhere");
    // What another account puts at the name between the folder's making and its opening, once
    // it has moved the new folder away.
    std::vector<std::pair<const char *, std::function<void(const fs::path &)>>> takeovers{
        {"a link", [&](const fs::path &at) { fs::create_directory_symlink(elsewhere, at); }},
        {"a folder holding its files",
         [&](const fs::path &at) {
             fs::create_directory(at);
             TestSupport::writeBytes(at / "theirs.txt", "t");
         }},
    };
    // Only root can give a folder to another account.
    if (::geteuid() == 0)
        takeovers.emplace_back("an empty folder of its own", [&](const fs::path &at) {
            // Giving the folder to another account needs root; the folder is empty but not the
            // engine's.
            fs::create_directory(at);
            ASSERT_EQ(::chown(at.c_str(), 65534, 65534), 0);
        });
    // One counter for all rounds, so each moved folder gets its own name.
    int moved = 0;
    for (const auto &takeover : takeovers) {
        for (const char *archive : {"docs.zip", "docs.tar.gz", "docs.7z"}) {
            SCOPED_TRACE(std::string(archive) + ", " + takeover.first);
            engine.addURLs({dir / archive});
            engine.setPassword("pw");
            std::optional<fs::path> taken;
            engine.setBeforeCreatingResultFolder([&](const fs::path &at, ResultFolder::Step step) {
                // Acts once per extraction, at the opening step.
                if (step != ResultFolder::Step::opening || taken)
                    return;
                fs::rename(at, dir / ("moved " + std::to_string(++moved)));
                takeover.second(at);
                taken = at;
            });
            engine.extract();
            ASSERT_FALSE(engine.actionError()) << engine.actionError()->toStdString();
            ASSERT_TRUE(taken && engine.extractedItem());
            EXPECT_NE(*engine.extractedItem(), *taken);
            EXPECT_EQ(tree(*engine.extractedItem()), (std::map<std::string, std::string>{{"a.txt", "A"}}));
            EXPECT_TRUE(fs::is_empty(elsewhere));
            // Where the takeover left files, they are still there and untouched.
            if (!fs::is_symlink(*taken) && !fs::is_empty(*taken)) {
                EXPECT_EQ(tree(*taken), (std::map<std::string, std::string>{{"theirs.txt", "t"}}));
            }
        }
    }

    // Taken over at every try: a bounded number of names, then a failure, nothing written.
    engine.addURLs({dir / "docs.zip"});
    // Here every opening is taken over. The engine must give up after a bounded number of tries,
    // write nothing, and name the last folder it tried.
    int tries = 0;
    fs::path last;
    engine.setBeforeCreatingResultFolder([&](const fs::path &at, ResultFolder::Step step) {
        if (step != ResultFolder::Step::opening)
            return;
        fs::rename(at, dir / ("moved " + std::to_string(++moved)));
        fs::create_directory_symlink(elsewhere, at);
        last = at;
        ++tries;
    });
    engine.extract();
    ASSERT_TRUE(engine.actionError());
    // The failure names the last folder tried, not the first.
    EXPECT_NE(last.filename(), "docs");
    // The message pairs the folder-creation failure with the system's reason, for the last path
    // tried.
    EXPECT_TRUE(engine.actionError()->contains(
        QStringLiteral("폴더 생성 실패: %1 (File exists)").arg(FilePath::display(last))))
        << engine.actionError()->toStdString() << " / " << last;
    EXPECT_GT(tries, 1);
    // Between 2 and 99 tries: the engine moves on, but it does not loop without end.
    EXPECT_LT(tries, 100);
    EXPECT_TRUE(fs::is_empty(elsewhere));
}

// Another account's folder that refuses to open, put at the name just made: left to its owner, and
// the next name taken. Run without root's privileges, which open every folder.
TEST_F(ZipKoreanEngineTest, AFolderTakenOverThatRefusesToOpenIsLeftAndTheNextNameTaken)
{
    // The shared folder is opened to all accounts so the unprivileged child can make folders in
    // it.
    const fs::path share = dir.folder("share");
    fs::permissions(share, fs::perms::all);
    writeZip(dir, "share/docs.zip", {{"docs/a.txt", "A"}});
    // The lambda runs as another account and returns its answer as text: the error if there is
    // one, else the result's name.
    const std::string got = TestSupport::runAsNobodyCapture([&] {
        ZipKoreanEngine child;
        child.addURLs({share / "docs.zip"});
        bool taken = false;
        child.setBeforeCreatingResultFolder([&](const fs::path &at, ResultFolder::Step step) {
            if (step != ResultFolder::Step::opening || taken)
                return;
            // The made folder is moved away, and a new one is put in its place with every
            // permission removed, so the child cannot open it.
            fs::rename(at, share / "moved");
            fs::create_directory(at);
            ::chmod(at.c_str(), 0);
            taken = true;
        });
        child.extract();
        if (child.actionError())
            return child.actionError()->toStdString();
        return child.extractedItem().value_or(fs::path()).filename().native();
    });
    // docs 2 holds the file, and docs, the unopenable folder, is left where it is.
    EXPECT_EQ(got, "docs 2");
    EXPECT_EQ(tree(share / "docs 2"), (std::map<std::string, std::string>{{"a.txt", "A"}}));
    EXPECT_TRUE(fs::is_directory(share / "docs"));
}

TEST_F(ZipKoreanEngineTest, AFileAndAFolderOfOneNameBothExtract)
{
    // Entries in archive order ("/" at the end: a folder). The later of the file x and the folder x
    // takes the free name, and everything below that folder follows it there.
    using Entries = std::vector<std::pair<std::string, std::string>>;
    const Entries fileFirst{{"d/x", "file"}, {"d/x/", ""}, {"d/x/y.txt", "y"}, {"d/x/z/w.txt", "w"}};
    const Entries folderFirst{{"d/x/", ""}, {"d/x/y.txt", "y"}, {"d/x/z/w.txt", "w"}, {"d/x", "file"}};
    const std::map<std::string, std::string> fileKeepsIt{
        {"x", "file"}, {"x 2/", "/"}, {"x 2/y.txt", "y"}, {"x 2/z/", "/"}, {"x 2/z/w.txt", "w"}};
    const std::map<std::string, std::string> folderKeepsIt{
        {"x/", "/"}, {"x/y.txt", "y"}, {"x/z/", "/"}, {"x/z/w.txt", "w"}, {"x 2", "file"}};

    // Each format's archive of the entries: ZIP bytes, tar from bsdtar (one part per entry,
    // joined), 7z from our writers (read back by our reader with a password, else libarchive).
    int n = 0;
    const auto sourcesOf = [&](const Entries &entries) {
        std::vector<ZipWriter::Source> sources;
        for (const auto &[name, content] : entries) {
            if (name.ends_with('/'))
                sources.push_back({name, std::nullopt, true});
            else
                sources.push_back({name, dir.file("scratch/" + std::to_string(++n), content), false});
        }
        return sources;
    };
    const auto zip = [&](const Entries &entries, const fs::path &at) {
        std::vector<RawEntry> raw;
        for (const auto &[name, content] : entries)
            raw.push_back({name, content});
        TestSupport::writeBytes(at, storedZip(raw));
    };
    const auto tar = [&](const Entries &entries, const fs::path &at) {
        QStringList parts{QStringLiteral("-cf"), q(at)};
        for (const auto &[name, content] : entries) {
            const fs::path from = dir.folder("parts/" + std::to_string(++n));
            fs::create_directories((from / name).parent_path());
            if (!name.ends_with('/'))
                TestSupport::writeBytes(from / name, content);
            const fs::path part = from.native() + ".tar";
            const auto made = TestSupport::run("bsdtar", {"-cf", q(part), "-C", q(from), "-n", q(name)});
            ASSERT_EQ(made.exitCode, 0) << made.err;
            parts += "@" + q(part);
        }
        const auto joined = TestSupport::run("bsdtar", parts);
        ASSERT_EQ(joined.exitCode, 0) << joined.err;
    };
    const auto sevenZip = [&](const Entries &entries, const fs::path &at) {
        ZipTest::createArchive(SevenZipBackend(), at, sourcesOf(entries),
                               {.password = "pw", .hideNames = false});
    };
    const auto plainSevenZip = [&](const Entries &entries, const fs::path &at) {
        ZipTest::createArchive(LibArchiveBackend(LibArchive::WriteFormat::sevenZip), at, sourcesOf(entries),
                               {});
    };
    const std::pair<const char *, std::function<void(const Entries &, const fs::path &)>> formats[] = {
        {"zip", zip}, {"tar", tar}, {"7z", sevenZip}, {"7z", plainSevenZip}};
    for (const auto &[extension, make] : formats) {
        for (const bool folderLater : {false, true}) {
            SCOPED_TRACE(std::string(extension) + (folderLater ? ", folder later" : ", file later"));
            const fs::path archive = dir / ("pair " + std::to_string(++n) + "." + extension);
            make(folderLater ? fileFirst : folderFirst, archive);
            engine.addURLs({archive});
            engine.setPassword("pw");
            engine.extract();
            ASSERT_FALSE(engine.actionError()) << engine.actionError()->toStdString();
            ASSERT_TRUE(engine.extractedItem());
            EXPECT_EQ(tree(*engine.extractedItem()), folderLater ? fileKeepsIt : folderKeepsIt);
        }
    }
}

// A folder the account may not read is reported as a warning, and packing still succeeds with that
// folder as an empty entry.
TEST_F(ZipKoreanEngineTest, FoldersThatCouldNotBeReadAreSaid)
{
    // Checked without root's privileges, which read every folder.
    const fs::path share = dir.folder("share");
    fs::permissions(share, fs::perms::all);
    dir.file("share/d/open.txt", "o");
    const fs::path locked = dir.folder("share/d/locked");
    dir.file("share/d/locked/hidden.txt", "h");
    ::chmod(locked.c_str(), 0);
    // No warning before anything was collected.
    EXPECT_EQ(engine.unreadableWarning(), std::nullopt);
    const std::string got = TestSupport::runAsNobodyCapture([&] {
        ZipKoreanEngine child;
        child.addURLs({share / "d"});
        child.setCreateFormat(Format::tar);
        child.createZip();
        // The child's answer joins the warning (or "none"), each entry name, and whether an
        // archive was made.
        std::string out = child.unreadableWarning().value_or("none").toStdString();
        for (const auto &source : child.sources())
            out += "|" + source.entryName;
        return out + (child.createdZip() ? "|made" : "|failed");
    });
    ::chmod(locked.c_str(), 0755);
    // Still packed as the empty folder it appeared to be.
    EXPECT_EQ(got, "폴더 1개는 권한이 없어 살펴보지 못했습니다|d/|d/locked/|d/open.txt|made");
}

// A file the user may not read, and a result folder that cannot be made: the system's reason is
// said. Run without root's privileges, which read and write everywhere.
TEST_F(ZipKoreanEngineTest, FailuresOfReadingAndMakingFoldersSayWhy)
{
    // Opened to all so the unprivileged child can write the archive beside d.
    const fs::path share = dir.folder("share");
    fs::permissions(share, fs::perms::all);
    dir.file("share/d/open.txt", "o");
    const fs::path locked = dir.file("share/d/locked.txt", "l");
    ::chmod(locked.c_str(), 0);
    const fs::path readOnly = dir.folder("read-only");
    writeZip(dir, "read-only/docs.zip", {{"docs/a.txt", "A"}});
    ::chmod(readOnly.c_str(), 0555);
    // Four packing runs over a folder with an unreadable file, then one extraction where no result
    // folder can be made; each error ends a line of out.
    const std::string got = TestSupport::runAsNobodyCapture([&] {
        std::string out;
        for (const auto &[format, password] : std::vector<std::pair<Format, QString>>{
                 {Format::zip, ""}, {Format::sevenZip, ""}, {Format::sevenZip, "pw"}, {Format::tarGz, ""}}) {
            ZipKoreanEngine child;
            child.addURLs({share / "d"});
            child.setCreateFormat(format);
            child.setCreatePassword(password);
            child.createZip();
            out += child.actionError().value_or("none").toStdString() + "\n";
        }
        ZipKoreanEngine child;
        child.addURLs({readOnly / "docs.zip"});
        child.extract();
        return out + child.actionError().value_or("none").toStdString();
    });
    ::chmod(locked.c_str(), 0644);
    ::chmod(readOnly.c_str(), 0755);
    // Each writer's message wraps the same read failure, naming the entry and the system's reason.
    // The plain 7z and the tar.gz share one wrapper, the password 7z has its own, and the
    // extraction's folder failure comes in the ZIP's wrapper.
    const std::string unread = "읽기 실패: d/locked.txt (Permission denied)";
    EXPECT_EQ(got, "파일 처리 중 오류가 발생했습니다. (" + unread + ")\n" + //
                       "압축 처리에 실패했습니다. (" + unread + ")\n" +     //
                       "7z 생성 실패: " + unread + "\n" +                   //
                       "압축 처리에 실패했습니다. (" + unread + ")\n" +
                       "파일 처리 중 오류가 발생했습니다. (폴더 생성 실패: " + (readOnly / "docs").native() +
                       " (Permission denied))");
}

// A dropped link to a folder, with links inside it to a file, to a folder elsewhere, back into the
// walk, and to nothing. The sources follow the links that lead somewhere new.
TEST_F(ZipKoreanEngineTest, SymbolicLinksPackWhatTheyPointTo)
{
    dir.file("real/inner.txt", "i");
    dir.file("other/deep.txt", "d");
    ASSERT_EQ(::symlink((dir / "real").c_str(), (dir / "alias").c_str()), 0);
    ASSERT_EQ(::symlink("inner.txt", (dir / "real" / "link").c_str()), 0);
    ASSERT_EQ(::symlink((dir / "other").c_str(), (dir / "real" / "folder").c_str()), 0);
    ASSERT_EQ(::symlink((dir / "real").c_str(), (dir / "other" / "back").c_str()), 0);
    ASSERT_EQ(::symlink("..", (dir.folder("real/sub") / "up").c_str()), 0);
    ASSERT_EQ(::symlink("nowhere", (dir / "real" / "dangling").c_str()), 0);
    engine.addURLs({dir / "alias"});

    // The dropped link is resolved and named as dropped; a link inside packs its target's data
    // or contents; links to a folder being walked (sub/up to its parent, other/back reached
    // through alias/folder to the root) and dangling links are left out.
    using Row = std::tuple<std::string, bool, std::string>;
    std::vector<Row> got;
    for (const auto &source : engine.sources())
        got.emplace_back(source.entryName, source.isDirectory,
                         source.filePath ? source.filePath->native() : std::string());
    // filePath holds the resolved target, so the expected paths are resolved the same way.
    const auto real = [&](const char *relative) { return FilePath::realPathOrSame(dir / relative).native(); };
    EXPECT_EQ(got, (std::vector<Row>{{"alias/", true, ""},
                                     {"alias/folder/", true, ""},
                                     {"alias/folder/deep.txt", false, real("other/deep.txt")},
                                     {"alias/inner.txt", false, real("real/inner.txt")},
                                     {"alias/link", false, real("real/inner.txt")},
                                     {"alias/sub/", true, ""}}));
    // The planned name uses the dropped link's name, not its target's.
    EXPECT_EQ(engine.plannedZipPath(), dir / "alias (Windows용).zip");
}

// A write killed where the file system refuses O_TMPFILE leaves a hidden working file of the
// program's own: the archive of its folder leaves it out.
TEST_F(ZipKoreanEngineTest, LeftoverWorkingFilesAreNotPacked)
{
    // One working file is left in photos and another in photos/2024. Neither shows up among the
    // sources or in the archive, while 2024 stays as an empty folder entry.
    dir.file("photos/a.jpg", "jpg");
    TestSupport::leaveWorkingFile(dir.folder("photos/2024"));
    TestSupport::leaveWorkingFile(dir / "photos");
    engine.addURLs({dir / "photos"});
    std::vector<std::string> names;
    for (const auto &source : engine.sources())
        names.push_back(source.entryName);
    EXPECT_EQ(names, (std::vector<std::string>{"photos/", "photos/2024/", "photos/a.jpg"}));
    engine.createZip();
    ASSERT_FALSE(engine.actionError()) << engine.actionError()->toStdString();
    const auto listed =
        TestSupport::run(QStringLiteral("unzip"), {QStringLiteral("-Z1"), q(dir / "photos (Windows용).zip")});
    EXPECT_EQ(listed.out, "photos/\nphotos/2024/\nphotos/a.jpg\n");
}

// Every format and option is packed, checked for what the writer was asked to do, and extracted
// again by a second engine.
TEST_F(ZipKoreanEngineTest, EveryFormatRoundTrips)
{
    dir.file("set/a.txt", "A");
    dir.file("set/sub/b.txt", std::string(5000, 'b'));
    const auto original = tree(dir / "set");
    struct Case {
        Format format;
        const char *password;
        ZipKoreanEngine::ZipEncryptionChoice encryption;
        bool hideNames;
        const char *file;
    };
    using Choice = ZipKoreanEngine::ZipEncryptionChoice;
    // Earlier archives stay, so repeated formats are numbered: the second ZIP becomes "(Windows용)
    // 2.zip" and the second 7z "set 2.7z".
    const Case cases[] = {
        {Format::zip, "", Choice::aes256, true, "set (Windows용).zip"},
        {Format::zip, "pw", Choice::compatible, true, "set (Windows용) 2.zip"},
        {Format::zip, "pw", Choice::aes256, true, "set (Windows용) 3.zip"},
        {Format::sevenZip, "", Choice::compatible, true, "set.7z"},
        {Format::sevenZip, "pw", Choice::compatible, true, "set 2.7z"},
        {Format::sevenZip, "pw", Choice::compatible, false, "set 3.7z"},
        {Format::tar, "pw", Choice::compatible, true, "set.tar"},
        {Format::tarGz, "", Choice::compatible, true, "set.tar.gz"},
        {Format::tarBz2, "", Choice::compatible, true, "set.tar.bz2"},
        {Format::tarXz, "", Choice::compatible, true, "set.tar.xz"},
    };
    // Extractions stay too, and the name set is taken by the source, so the n-th case extracts to
    // "set n+1": set 2 for the first case, set 11 for the last.
    int copy = 1;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        engine.addURLs({dir / "set"});
        engine.setCreateFormat(c.format);
        engine.setCreatePassword(c.password);
        engine.setZipEncryption(c.encryption);
        engine.setSevenZipHideNames(c.hideNames);
        engine.createZip();
        ASSERT_FALSE(engine.actionError()) << engine.actionError()->toStdString();
        const fs::path made = dir / c.file;
        ASSERT_EQ(engine.createdZip(), made);
        ASSERT_TRUE(fs::is_regular_file(made));

        // What the writer was asked for shows in the archive.
        const bool locked = *c.password != '\0' && ZipKoreanEngine::supportsPassword(c.format);
        // locked is true only with a non-empty password for a format that takes one.
        if (c.format == Format::zip) {
            // Row 0 is the folder set/, so row 1 is the first file.
            const auto entry = ZipBackend().list(made, {}).entries.at(1);
            EXPECT_EQ(entry.name, "set/a.txt");
            EXPECT_EQ(entry.isEncrypted, locked);
            // 7zz l -slt prints each entry's method, where AES shows as AES-256.
            const auto detail = TestSupport::run("7zz", {"l", "-slt", q(made)});
            EXPECT_EQ(detail.out.find("Method = AES-256") != std::string::npos,
                      locked && c.encryption == Choice::aes256);
        } else if (c.format == Format::sevenZip) {
            if (locked && c.hideNames) {
                // With names hidden, listing without a password fails.
                EXPECT_THROW(SevenZipBackend().list(made, {}), DescribedError);
            }
            const auto entries = SevenZipBackend().list(made, "pw").entries;
            // The last entry is a file, and it is encrypted exactly when locked.
            EXPECT_EQ(entries.back().isEncrypted, locked);
        }

        // Opened and extracted again by the engine, the tree comes back.
        ZipKoreanEngine reader;
        reader.addURLs({made});
        reader.setPassword(c.password);
        reader.extract();
        ASSERT_FALSE(reader.actionError()) << reader.actionError()->toStdString();
        ++copy;
        const fs::path back = dir / ("set " + std::to_string(copy));
        EXPECT_EQ(reader.extractedItem(), back);
        EXPECT_EQ(tree(back), original);
    }
}

// Creation must not overwrite anything it did not make. A file appearing at the planned path
// pushes the archive to the next number, and a second press replaces only its own archive. An
// archive the user has replaced is kept as well.
TEST_F(ZipKoreanEngineTest, CreationNeverReplacesWhatItDidNotMake)
{
    dir.file("pics/a.txt", "A");
    for (Format format : {Format::zip, Format::sevenZip, Format::tarGz}) {
        const std::string ext = ZipKoreanEngine::extension(format);
        const std::string suffix = format == Format::zip ? " (Windows용)" : "";
        SCOPED_TRACE(ext);
        engine.addURLs({dir / "pics"});
        engine.setCreateFormat(format);
        if (format == Format::sevenZip)
            engine.setCreatePassword("pw");
        const fs::path planned = *engine.plannedZipPath();

        // Something comes to stand at the planned path after planning: a new free name is used.
        TestSupport::writeBytes(planned, "someone else's");
        engine.createZip();
        ASSERT_FALSE(engine.actionError()) << engine.actionError()->toStdString();
        // numbered(n) puts " n" before the last dot: "pics (Windows용).zip" becomes "pics
        // (Windows용) 2.zip" and "pics.tar.gz" becomes "pics.tar 2.gz".
        const auto numbered = [&](int n) {
            const std::string name = "pics" + suffix + "." + ext;
            const auto dot = name.rfind('.');
            return dir / (name.substr(0, dot) + " " + std::to_string(n) + name.substr(dot));
        };
        const fs::path second = numbered(2);
        EXPECT_EQ(TestSupport::readBytes(planned), "someone else's");
        EXPECT_EQ(engine.createdZip(), second);
        // The planned path follows to where the archive went.
        EXPECT_EQ(engine.plannedZipPath(), second);

        // Pressing create again replaces the archive just made, at the same path.
        const auto first = namesIn(dir.path());
        engine.createZip();
        EXPECT_FALSE(engine.actionError());
        EXPECT_EQ(engine.createdZip(), second);
        // The same names as before: the replaced archive took no new name and left no extra file.
        EXPECT_EQ(namesIn(dir.path()), first);

        // Once another item replaced it, that item is kept as well.
        fs::remove(second);
        TestSupport::writeBytes(second, "replaced by the user");
        engine.createZip();
        EXPECT_EQ(TestSupport::readBytes(second), "replaced by the user");
        EXPECT_EQ(engine.createdZip(), numbered(3));
        // Only one new name is taken. After the loop, no name in dir may start with ".", so no
        // temporary file is left.
        EXPECT_FALSE(fs::exists(numbered(4)));
    }
    // No temporary file is left behind.
    for (const auto &name : namesIn(dir.path()))
        EXPECT_FALSE(name.starts_with(".")) << name;
}

// An item removed after collecting makes createZip fail. The error does not show the engine's
// working-file name, and nothing is left at the planned path.
TEST_F(ZipKoreanEngineTest, CreationFailuresLandInActionError)
{
    dir.file("gone/a.txt", "A");
    engine.addURLs({dir / "gone"});
    fs::remove(dir / "gone" / "a.txt");
    engine.createZip();
    ASSERT_TRUE(engine.actionError());
    EXPECT_FALSE(engine.createdZip());
    EXPECT_FALSE(engine.actionError()->contains(QStringLiteral(".quillfern-")));
    EXPECT_FALSE(fs::exists(*engine.plannedZipPath()));

    // An output folder without write permission (checked without root's privileges).
    dir.file("ro/item.txt", "x");
    // Read and enter only, no write, for every class; the child below runs as another account.
    fs::permissions(dir / "ro", fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                    fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    const int status = TestSupport::runAsNobody([&] {
        ZipKoreanEngine child;
        child.addURLs({dir / "ro" / "item.txt"});
        child.createZip();
        // 0 only when creation failed with an error and no archive.
        return child.actionError() && !child.createdZip() ? 0 : 1;
    });
    EXPECT_EQ(status, 0);
}

// Setters and clear() emit only when a value actually changes; the entry list is the one
// exception.
TEST_F(ZipKoreanEngineTest, PropertiesNotifyOnlyOnChange)
{
    QSignalSpy skip(&engine, &ZipKoreanEngine::skipMacJunkChanged);
    QSignalSpy password(&engine, &ZipKoreanEngine::passwordChanged);
    QSignalSpy format(&engine, &ZipKoreanEngine::createFormatChanged);
    QSignalSpy planned(&engine, &ZipKoreanEngine::plannedZipPathChanged);
    QSignalSpy mode(&engine, &ZipKoreanEngine::modeChanged);
    QSignalSpy rows(&engine, &ZipKoreanEngine::displayEntriesChanged);

    // Each call assigns the value the engine already has, so none of them may signal.
    engine.setSkipMacJunk(true);
    engine.setPassword("");
    engine.setCreateFormat(Format::zip);
    engine.clear();
    EXPECT_EQ(skip.count() + password.count() + format.count() + planned.count() + mode.count(), 0);
    EXPECT_EQ(rows.count(), 1); // a list notifies on every assignment

    engine.setSkipMacJunk(false);
    engine.setSkipMacJunk(false);
    EXPECT_EQ(skip.count(), 1);
    engine.addURLs({dir.file("a.txt", "A")});
    // A file drop switches to packing mode and plans a path, one signal each.
    EXPECT_EQ(mode.count(), 1);
    EXPECT_EQ(planned.count(), 1);
    engine.setCreateFormat(Format::tar);
    engine.setCreateFormat(Format::tar);
    EXPECT_EQ(format.count(), 1);
    // The first change to tar re-planned the path; the repeat changed nothing.
    EXPECT_EQ(planned.count(), 2);

    // Assigning the present format re-plans: a path taken meanwhile is left for a free one.
    TestSupport::writeBytes(*engine.plannedZipPath(), "taken");
    engine.setCreateFormat(Format::tar);
    EXPECT_EQ(format.count(), 1);
    EXPECT_EQ(engine.plannedZipPath(), dir / "a 2.tar");

    // The junk choice survives a new drop and clear().
    engine.addURLs({dir / "a.txt"});
    engine.clear();
    EXPECT_FALSE(engine.skipMacJunk());
}

// Every format survives toString and createFormatFromString, and an unknown name gives no format.
TEST(ZipKoreanEngineFormats, LabelsAndRawValues)
{
    for (Format format : ZipKoreanEngine::allCreateFormats)
        EXPECT_EQ(ZipKoreanEngine::createFormatFromString(ZipKoreanEngine::toString(format)), format);
    EXPECT_FALSE(ZipKoreanEngine::createFormatFromString("rar"));
    EXPECT_EQ(ZipKoreanEngine::label(Format::tarBz2), "tar.bz2");
    EXPECT_EQ(ZipKoreanEngine::label(Format::zip), QString::fromUtf8("ZIP — 호환 최고, Windows 권장"));
    EXPECT_TRUE(ZipKoreanEngine::supportsPassword(Format::sevenZip));
    EXPECT_FALSE(ZipKoreanEngine::supportsPassword(Format::tarXz));
    EXPECT_EQ(ZipKoreanEngine::zipEncryptionFromString("aes256"),
              ZipKoreanEngine::ZipEncryptionChoice::aes256);
    EXPECT_EQ(ZipKoreanEngine::label(ZipKoreanEngine::ZipEncryptionChoice::compatible),
              QString::fromUtf8("호환 우선 (Windows 기본 지원)"));
}

// A BZip2 7z that the own reader refuses is listed and extracted through libarchive: three rows,
// the folder and its two files.
TEST_F(ZipKoreanEngineTest, SevenZipTheOwnReaderRefusesIsExtractedByLibarchive)
{
    dir.file("bz/notes/a.txt", std::string(3000, 'a'));
    dir.file("bz/notes/b.txt", "b");
    const auto made = TestSupport::run("7zz", {"a", "-m0=BZip2", q(dir / "notes.7z"), "notes"}, dir / "bz");
    ASSERT_EQ(made.exitCode, 0) << made.err;
    engine.addURLs({dir / "notes.7z"});
    ASSERT_FALSE(engine.loadError()) << engine.loadError()->toStdString();
    EXPECT_EQ(engine.displayEntries().size(), 3u);
    engine.extract();
    ASSERT_FALSE(engine.actionError()) << engine.actionError()->toStdString();
    EXPECT_EQ(engine.extractedItem(), dir / "notes");
    EXPECT_EQ(tree(dir / "notes"), tree(dir / "bz" / "notes"));
}

// Every numbered name from 2 to 9999 is taken. Extraction and creation must fail with their own
// messages and overwrite nothing, so the engine's search must stop by 9999.
TEST_F(ZipKoreanEngineTest, EveryNumberedNameTakenIsReportedNotOverwritten)
{
    const fs::path zip = writeZip(dir, "full.zip", {{"a.txt", "new"}});
    dir.folder("taken");
    TestSupport::writeBytes(dir / "a.txt", "old");
    TestSupport::writeBytes(dir / "taken" / "b (Windows용).zip", "old");
    for (int n = 2; n < 10000; ++n) {
        TestSupport::writeBytes(dir / ("a " + std::to_string(n) + ".txt"), "old");
        TestSupport::writeBytes(dir / "taken" / ("b (Windows용) " + std::to_string(n) + ".zip"), "old");
    }
    engine.addURLs({zip});
    engine.extract();
    EXPECT_EQ(engine.actionError(), QString::fromUtf8("풀 위치를 정하지 못했습니다."));
    EXPECT_FALSE(engine.extractedItem());
    EXPECT_EQ(TestSupport::readBytes(dir / "a.txt"), "old");
    EXPECT_EQ(TestSupport::readBytes(dir / "a 9999.txt"), "old");

    engine.addURLs({dir.file("taken/b.txt", "b")});
    // With no free name, there is no planned path at all.
    EXPECT_FALSE(engine.plannedZipPath());
    engine.createZip();
    EXPECT_EQ(engine.actionError(), QString::fromUtf8("저장할 위치를 정하지 못했습니다."));
}
