/*
 * Archives are made through bridge().createArchive from a list of sources, where each source is an
 * entry name, an optional path on disk and a folder flag, and outside tools then check them. 7zz,
 * GNU tar, bsdtar, gzip, bzip2 and xz test, list or extract the archives, and the bridge's own
 * extract reads them back. treeSources builds a small tree on disk, expectedFiles turns it into
 * the name-to-bytes map that extractions of that tree must match, and bsdtarNames turns a bsdtar
 * listing into a set of names. The later tests pin failures: an unreadable source, an existing
 * target, a missing or read-only folder, and a name that 7z refuses. Each must end in a fixed
 * error detail and leave no file behind.
 */
#include "LibArchiveTesting.h"

#include "Core/Files/FreeName.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QProcess>

#include <sys/stat.h>

using namespace LibArchiveTesting;
using Error = LibArchive::ArchiveError;
using Format = LibArchive::WriteFormat;
using Source = ZipWriter::Source;
namespace fs = std::filesystem;

namespace {

// Sources as the engine builds them: folders end in "/", files carry their path.
std::vector<Source> treeSources(const TestSupport::TempDir &dir)
{
    // 300000 bytes made from each index times a fixed constant, shifted right by 13, so big.bin
    // holds varied bytes rather than one repeated value.
    std::string binary(300000, '\0');
    for (std::size_t i = 0; i < binary.size(); ++i)
        binary[i] = char((i * 2654435761u) >> 13);
    // Each source is created on disk under src, while its entry name stays relative and ends in
    // "/" for folders.
    return {
        {"사진 모음/", dir.folder("src/사진 모음"), true},
        {"사진 모음/설명.txt", dir.file("src/사진 모음/설명.txt", "가을 여행 사진들.\n"), false},
        {"사진 모음/빈 파일", dir.file("src/사진 모음/빈 파일"), false},
        {"사진 모음/원본/", dir.folder("src/사진 모음/원본"), true},
        {"사진 모음/원본/big.bin", dir.file("src/사진 모음/원본/big.bin", binary), false},
        {"메모.txt", dir.file("src/메모.txt", "memo\n"), false},
    };
}

// Only files get an entry, read from their source path, so each non-folder source must carry a
// path; the empty file maps to "".
std::map<std::string, std::string> expectedFiles(const std::vector<Source> &sources)
{
    std::map<std::string, std::string> files;
    for (const auto &s : sources)
        if (!s.isDirectory)
            files[s.entryName] = TestSupport::readBytes(*s.filePath);
    return files;
}

std::set<std::string> bsdtarNames(const fs::path &archive)
{
    const auto result = peer({"bsdtar", "-tf", q(archive)});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    std::set<std::string> names;
    std::string line;
    // Splits the output at each '\n', so a last line with no newline would be dropped.
    for (char c : result.out) {
        if (c == '\n') {
            // Formats differ on a folder's trailing "/".
            if (line.ends_with('/'))
                line.pop_back();
            names.insert(line);
            line.clear();
        } else {
            line += c;
        }
    }
    return names;
}

} // namespace

TEST(LibArchiveWrite, EveryFormatPassesThePeersAndExtractsByteForByte)
{
    const struct {
        Format format;
        const char *name;
        QStringList check; // an integrity check of the compressed stream or the 7z archive
    } cases[] = {
        {Format::sevenZip, "out.7z", {"7zz", "t"}},    {Format::tar, "out.tar", {"tar", "-tvf"}},
        {Format::tarGz, "out.tar.gz", {"gzip", "-t"}}, {Format::tarBz2, "out.tar.bz2", {"bzip2", "-t"}},
        {Format::tarXz, "out.tar.xz", {"xz", "-t"}},
    };
    TestSupport::TempDir dir;
    const auto sources = treeSources(dir);
    // These names have no trailing "/" because bsdtarNames strips it.
    const std::set<std::string> names{"사진 모음",      "사진 모음/설명.txt",     "사진 모음/빈 파일",
                                      "사진 모음/원본", "사진 모음/원본/big.bin", "메모.txt"};
    const auto expected = expectedFiles(sources);

    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto archive = dir / c.name;
        // The holding folder's handle is passed along with the target path.
        bridge().createArchive(TestSupport::folderHolding(archive).get(), archive, sources, c.format);

        // Runs the format's own integrity check on the archive: 7zz t for 7z, tar -tvf for plain
        // tar, and gzip, bzip2 or xz -t for the compressed tars.
        auto checked = peer(c.check + QStringList{q(archive)});
        EXPECT_EQ(checked.exitCode, 0) << checked.out << checked.err;
        EXPECT_EQ(bsdtarNames(archive), names);
        // GNU tar must also read every tar format without writing anything to stderr, warnings
        // included.
        if (c.format != Format::sevenZip) {
            const auto gnu = peer({"tar", "-tvf", q(archive)});
            EXPECT_EQ(gnu.exitCode, 0) << gnu.err;
            EXPECT_EQ(gnu.err, "");
        }

        // Folders 0755, files 0644.
        const auto verbose = peer({"bsdtar", "-tvf", q(archive)});
        EXPECT_EQ(verbose.exitCode, 0) << verbose.err;
        std::set<std::string> modes;
        // The first ten characters of each line are the mode string, so a 0755 folder adds
        // "drwxr-xr-x" and a 0644 file adds "-rw-r--r--".
        for (std::size_t start = 0; start < verbose.out.size();) {
            const auto end = verbose.out.find('\n', start);
            modes.insert(verbose.out.substr(start, 10));
            start = end + 1;
        }
        EXPECT_EQ(modes, (std::set<std::string>{"drwxr-xr-x", "-rw-r--r--"}));

        TestSupport::TempDir byBsdtar;
        EXPECT_EQ(peer({"bsdtar", "-xf", q(archive), "-C", q(byBsdtar.path())}).exitCode, 0);
        EXPECT_EQ(filesBelow(byBsdtar.path()), expected);
        // bsdtar applies the stored times: every entry carries the same one.
        std::set<std::int64_t> times;
        // lstat reads each extracted entry's own mtime, folders included, without following links.
        for (const auto &entry : fs::recursive_directory_iterator(byBsdtar.path())) {
            struct stat status {};
            ASSERT_EQ(::lstat(entry.path().c_str(), &status), 0);
            times.insert(status.st_mtime);
        }
        EXPECT_EQ(times.size(), 1u);
        if (c.format == Format::sevenZip) {
            TestSupport::TempDir by7zz;
            EXPECT_EQ(peer({"7zz", "x", "-bd", "-o" + q(by7zz.path()), q(archive)}).exitCode, 0);
            EXPECT_EQ(filesBelow(by7zz.path()), expected);
        } else {
            TestSupport::TempDir byTar;
            EXPECT_EQ(peer({"tar", "-xf", q(archive), "-C", q(byTar.path())}).exitCode, 0);
            EXPECT_EQ(filesBelow(byTar.path()), expected);
        }
        TestSupport::TempDir byUs;
        // 4 is the number of files written: 설명.txt, 빈 파일, big.bin and 메모.txt. The two folders are
        // not counted.
        EXPECT_EQ(bridge().extract(archive, byUs.path(), false, {}, {}, {}), 4);
        EXPECT_EQ(filesBelow(byUs.path()), expected);
    }
    // Nothing but the archives and the sources is left in the folder.
    std::set<std::string> top;
    // After all five formats are written, the folder may hold only src and the five archives, so
    // no creation may leave a temporary file.
    for (const auto &entry : fs::directory_iterator(dir.path()))
        top.insert(entry.path().filename().native());
    EXPECT_EQ(top,
              (std::set<std::string>{"src", "out.7z", "out.tar", "out.tar.gz", "out.tar.bz2", "out.tar.xz"}));
}

// The link's target holds 100000 bytes, and in both tar and 7z the archive must give back a
// regular file link.bin with all of them.
TEST(LibArchiveWrite, ASymbolicLinkSourceStoresAllOfItsTargetsBytes)
{
    TestSupport::TempDir dir;
    const std::string bytes(100000, 'x');
    const auto real = dir.file("real.bin", bytes);
    fs::create_symlink(real, dir / "link.bin");
    for (const auto format : {Format::tar, Format::sevenZip}) {
        const auto archive = dir / (format == Format::tar ? "a.tar" : "a.7z");
        bridge().createArchive(TestSupport::folderHolding(archive).get(), archive,
                               {{"link.bin", dir / "link.bin", false}}, format);
        TestSupport::TempDir out;
        EXPECT_EQ(peer({"bsdtar", "-xf", q(archive), "-C", q(out.path())}).exitCode, 0);
        EXPECT_EQ(filesBelow(out.path()), (std::map<std::string, std::string>{{"link.bin", bytes}}));
    }
}

TEST(LibArchiveWrite, ASourceThatCannotBeReadWhollyFailsAndLeavesNothing)
{
    TestSupport::TempDir dir;
    const auto fifo = dir / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    dir.folder("folder");
    fs::create_symlink(dir / "nowhere", dir / "dangling");
    // Each case gives a source path and the reason that must appear in parentheses. /proc files
    // report size 0 to stat but give bytes when read, which is why /proc/self/status grows past
    // its declared size.
    const struct {
        const char *what;
        fs::path path;
        const char *reason;
    } cases[] = {
        {"missing", dir / "missing.txt", "No such file or directory"},
        {"fifo", fifo, "일반 파일이 아닙니다"}, // must not block waiting for a writer
        {"folder", dir / "folder", "일반 파일이 아닙니다"},
        {"dangling link", dir / "dangling", "No such file or directory"},
        {"grows past its declared size", "/proc/self/status", "읽는 중에 파일이 바뀌었습니다"},
    };
    const auto first = dir.file("first.txt", "first\n");
    // The snapshot is taken after first.txt exists, so each failure must leave the folder exactly
    // as it was, with no out.tar.
    const auto before = entriesBelow(dir.path());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto format : {Format::tar, Format::sevenZip}) {
            // The readable source comes first, so the failure comes after one entry has already
            // been written.
            const std::vector<Source> sources{{"first.txt", first, false}, {"항목", c.path, false}};
            EXPECT_EQ(errorOf([&] {
                          // out.tar is the target for both formats, because the name does not
                          // choose the format.
                          bridge().createArchive(TestSupport::folderHolding(dir / "out.tar").get(),
                                                 dir / "out.tar", sources, format);
                      }),
                      Error::failed(QStringLiteral("읽기 실패: 항목 (%1)").arg(QString::fromUtf8(c.reason))));
            EXPECT_EQ(entriesBelow(dir.path()), before);
        }
    }
}

TEST(LibArchiveWrite, AnExistingItemIsNeverReplaced)
{
    TestSupport::TempDir dir;
    const auto existing = dir.file("taken.tar", "keep me");
    const std::vector<Source> sources{{"a.txt", dir.file("a.txt", "a\n"), false}};
    // The target already exists, so creation must refuse and leave its bytes alone.
    EXPECT_EQ(errorOf([&] {
                  bridge().createArchive(TestSupport::folderHolding(existing).get(), existing, sources,
                                         Format::tar);
              }),
              Error::failed(QStringLiteral("파일 생성: File exists")));
    EXPECT_EQ(TestSupport::readBytes(existing), "keep me");
    // A handle to a removed folder and a path under folders that don't exist. The detail ends in
    // the reason that removedFolderReason gives.
    EXPECT_EQ(errorOf([&] {
                  bridge().createArchive(TestSupport::removedFolder(dir / "gone").get(),
                                         dir / "no/such/folder.tar", sources, Format::tar);
              }),
              Error::failed(QString::fromStdString("파일 생성: " + TestSupport::removedFolderReason())));
    // Only the two files remain, with neither a "gone" folder nor a "no" folder.
    EXPECT_EQ(entriesBelow(dir.path()), (std::set<std::string>{"taken.tar", "a.txt"}));
}

TEST(LibArchiveWrite, ANameThatIsNotUtf8IsKeptAsBytesInTarAndRefusedBy7z)
{
    TestSupport::TempDir dir;
    const std::string name = "\xB0\xA1.txt"; // CP949 bytes, as an old unzip tool leaves them
    const std::vector<Source> sources{{name, dir.file("source.txt", "bytes\n"), false}};
    for (const auto format : {Format::tar, Format::tarGz}) {
        const auto archive = dir / (format == Format::tar ? "a.tar" : "a.tar.gz");
        bridge().createArchive(TestSupport::folderHolding(archive).get(), archive, sources, format);
        // GNU tar must still list an archive that has raw bytes for a name.
        EXPECT_EQ(peer({"tar", "-tf", q(archive)}).exitCode, 0);
        TestSupport::TempDir out;
        EXPECT_EQ(peer({"bsdtar", "-xf", q(archive), "-C", q(out.path())}).exitCode, 0);
        // bsdtar must extract a file whose name is exactly those bytes.
        EXPECT_EQ(filesBelow(out.path()), (std::map<std::string, std::string>{{name, "bytes\n"}}));
    }
    const auto refused = errorOf([&] {
        bridge().createArchive(TestSupport::folderHolding(dir / "a.7z").get(), dir / "a.7z", sources,
                               Format::sevenZip);
    });
    EXPECT_EQ(refused.kind(), Error::Kind::failed);
    // The 7z refusal comes at header writing, and only its prefix is fixed because the reason text
    // follows it.
    EXPECT_THAT(refused.detail().toStdString(), testing::StartsWith("헤더 쓰기: "));
    EXPECT_FALSE(pathIsTaken(dir / "a.7z"));
}

TEST(LibArchiveWrite, EntriesWithoutDataAreHeadersOnly)
{
    TestSupport::TempDir dir;
    // Two entries have no source path and one folder has a real one. All three must list as
    // headers with size 0, and the folders keep their "/".
    const std::vector<Source> sources{
        {"empty/", std::nullopt, true},
        {"no-source", std::nullopt, false},
        {"folder-with-path/", dir.folder("f"), true},
    };
    bridge().createArchive(TestSupport::folderHolding(dir / "a.tar").get(), dir / "a.tar", sources,
                           Format::tar);
    EXPECT_EQ(bridge().listEntries(dir / "a.tar", {}),
              (std::vector<LibArchive::Item>{
                  {"empty/", true, 0}, {"no-source", false, 0}, {"folder-with-path/", true, 0}}));
}

TEST(LibArchiveWrite, CreationWorksInTheCLocale)
{
    TestSupport::TempDir dir;
    const auto source = dir.file("source.txt", "내용입니다.\n");
    const auto out = dir.folder("out");
    // The child gets LC_ALL=C and neither LANG nor LC_CTYPE, so its setlocale(LC_ALL, "") lands in
    // the C locale.
    QProcess child;
    auto environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("LANG"));
    environment.remove(QStringLiteral("LC_CTYPE"));
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    child.setProcessEnvironment(environment);
    child.start(QStringLiteral(LOCALE_CHILD_PATH), {q(out), q(source)});
    ASSERT_TRUE(child.waitForFinished(60000));
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0) << child.readAllStandardError().toStdString();
    // ANSI_X3.4-1968 is the codeset glibc reports for the C locale, which confirms that the child
    // ran without UTF-8.
    EXPECT_EQ(child.readAllStandardOutput().toStdString(), "ANSI_X3.4-1968\n");

    for (const char *name : {"a.7z", "a.tar", "a.tar.gz", "a.tar.bz2", "a.tar.xz"}) {
        SCOPED_TRACE(name);
        // Every format must keep the Korean folder and file names as written.
        EXPECT_EQ(bsdtarNames(out / name), (std::set<std::string>{"한글폴더", "한글폴더/문서.txt"}));
        TestSupport::TempDir extracted;
        EXPECT_EQ(peer({"bsdtar", "-xf", q(out / name), "-C", q(extracted.path())}).exitCode, 0);
        EXPECT_EQ(filesBelow(extracted.path()),
                  (std::map<std::string, std::string>{{"한글폴더/문서.txt", "내용입니다.\n"}}));
    }
}

TEST(LibArchiveWrite, AFolderWithoutWritePermissionIsReported)
{
    TestSupport::TempDir dir;
    const auto source = dir.file("a.txt", "a\n");
    const auto locked = dir.folder("locked");
    // 0555 lets the folder be read and entered but not written.
    ASSERT_EQ(::chmod(locked.c_str(), 0555), 0);
    const auto archive = fixtures() / "one.tar"; // made here, with the test's own rights
    // The lambda's string comes back: the error's detail, or "created" if nothing threw.
    const std::string detail = TestSupport::runAsNobodyCapture([&] {
        try {
            bridge().createArchive(TestSupport::folderHolding(locked / "out.tar").get(), locked / "out.tar",
                                   {{"a.txt", source, false}}, Format::tar);
        } catch (const Error &error) {
            return error.detail().toStdString();
        }
        return std::string("created");
    });
    EXPECT_EQ(detail, "파일 생성: Permission denied");
    const std::string extracted = TestSupport::runAsNobodyCapture([&] {
        try {
            // one.tar holds only.txt, so the extraction must fail when that file is written into
            // the read-only folder.
            bridge().extract(archive, locked, false, {}, {}, {});
        } catch (const Error &error) {
            return error.detail().toStdString();
        }
        return std::string("extracted");
    });
    // The extraction's detail gives the full target path, with the reason in parentheses.
    EXPECT_EQ(extracted, "쓰기 실패: " + locked.native() + "/only.txt (Permission denied)");
    // Neither run leaves anything in locked.
    EXPECT_TRUE(entriesBelow(locked).empty());
}
