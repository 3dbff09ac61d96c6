// End-to-end checks of the engine against the archivers people use.
#include "EngineTestSupport.h"

#include "Core/Text.h"
#include "Features/ZipKorean/ZipKoreanEngine.h"

#include <gtest/gtest.h>

#include <climits>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace EngineTest;
using TestSupport::ProcessResult;
using TestSupport::TempDir;
using Format = ZipKoreanEngine::CreateFormat;

namespace {

// A new archive of one dropped item, made by the engine; an empty path when that failed.
fs::path packed(const fs::path &item, Format format, const char *password)
{
    // Each call makes a new engine, so no format, password or error carries over between cases.
    // Dropping one folder puts it in packing mode, and createZip then fills either createdZip or
    // actionError.
    ZipKoreanEngine engine;
    engine.addURLs({item});
    engine.setCreateFormat(format);
    engine.setCreatePassword(password);
    engine.createZip();
    EXPECT_TRUE(engine.createdZip()) << engine.actionError().value_or("").toStdString();
    // The empty path lets callers stop with ASSERT_FALSE(made.empty()) after the failure has
    // already been reported above.
    return engine.createdZip().value_or(fs::path());
}

} // namespace

// Builds what a Korean Windows archiver would make, using Info-ZIP's zip on CP949-named files. It
// then checks that the engine counts the CP949 names and extracts them as composed UTF-8 with
// their original contents.
TEST(ZipKoreanEnginePeers, Cp949ZipFromInfoZipExtractsWithComposedKoreanNames)
{
    TempDir dir;
    const std::vector<std::string> names{"\xEA\xB0\x80\xEB\x82\x98.txt",               // 가나.txt
                                         "\xEB\xB3\xB4\xEA\xB3\xA0\xEC\x84\x9C.hwp",   // 보고서.hwp
                                         "\xEC\x9E\x90\xEB\xA3\x8C/\xED\x95\x9C.txt"}; // 자료/한.txt
    for (const auto &name : names) {
        std::string cp949;
        std::size_t start = 0;
        // Each component is encoded on its own, the "/" kept.
        while (start <= name.size()) {
            // Splits at each "/" so only the name pieces are converted. For the third name this
            // gives the encoded folder name, "/", then the encoded file name, and the loop ends at
            // the piece with no slash after it.
            const auto slash = name.find('/', start);
            const auto piece =
                name.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
            // The conversion result is dereferenced, so these names are taken to be encodable.
            cp949 += *Text::encodeCp949(piece);
            if (slash == std::string::npos)
                break;
            cp949 += '/';
            start = slash + 1;
        }
        dir.file("src/" + cp949, "content of " + name);
    }
    // Run inside src with ".", so the stored names are relative, and -r adds the subfolder's own
    // entry as well as its file.
    const auto zipped = TestSupport::run("zip", {"-q", "-r", q(dir / "win.zip"), "."}, dir / "src");
    ASSERT_EQ(zipped.exitCode, 0) << zipped.err;

    ZipKoreanEngine engine;
    engine.addURLs({dir / "win.zip"});
    ASSERT_FALSE(engine.loadError()) << engine.loadError()->toStdString();
    EXPECT_EQ(engine.cp949Count(), 4); // three files and the folder
    engine.extract();
    ASSERT_FALSE(engine.actionError()) << engine.actionError()->toStdString();
    // Three top-level items, so the engine extracts into a folder named after the archive.
    EXPECT_EQ(engine.extractedItem(), dir / "win");
    // tree() marks folders with a trailing slash and "/" as content, so the subfolder appears as
    // its own key.
    std::map<std::string, std::string> expected{{"\xEC\x9E\x90\xEB\xA3\x8C/", "/"}};
    for (const auto &name : names)
        expected[name] = "content of " + name;
    const auto got = tree(dir / "win");
    EXPECT_EQ(got, expected);
    // Each extracted path, folders included, must be in composed form.
    for (const auto &[name, content] : got)
        EXPECT_TRUE(Text::isNfc(name)) << name;
}

TEST(ZipKoreanEnginePeers, JunkStaysOutOfAZipThat7zAccepts)
{
    TempDir dir;
    dir.file("share/report.txt", "report");
    dir.file("share/.DS_Store", "ds");
    dir.file("share/._report.txt", "appledouble");
    dir.file("share/__MACOSX/._report.txt", "appledouble");
    dir.file("share/inner/photo.jpg", std::string(3000, 'p'));
    ZipKoreanEngine engine;
    engine.addURLs({dir / "share"});
    // The .DS_Store, the ._ companion and the __MACOSX content make up the three skipped items,
    // dropped at collection before any archive exists.
    EXPECT_EQ(engine.junkSkippedCount(), 3);
    engine.createZip();
    ASSERT_TRUE(engine.createdZip()) << engine.actionError().value_or("").toStdString();

    // 7zz t reads every entry and checks its data, so a malformed archive fails here.
    const auto tested = TestSupport::run("7zz", {"t", q(*engine.createdZip())});
    EXPECT_EQ(tested.exitCode, 0) << tested.out << tested.err;
    const auto listed = TestSupport::run("unzip", {"-Z1", q(*engine.createdZip())});
    ASSERT_EQ(listed.exitCode, 0);
    // The exact listing pins down names and entry order: each folder entry comes before what it
    // holds, and no junk appears.
    EXPECT_EQ(listed.out, "share/\nshare/inner/\nshare/inner/photo.jpg\nshare/report.txt\n");
}

// A 7z with hidden names. Without the password, the listing must fail and show nothing of the
// contents; a wrong password must fail the test; only the right one extracts.
TEST(ZipKoreanEnginePeers, EncryptedSevenZipWithHiddenNamesOpensIn7zzWithThePasswordOnly)
{
    TempDir dir;
    const std::string secret = "\xEB\xB9\x84\xEB\xB0\x80"; // 비밀
    dir.file(secret + "/plan.txt", "the plan");
    ZipKoreanEngine engine;
    engine.addURLs({dir / secret});
    engine.setCreateFormat(Format::sevenZip);
    // A non-ASCII password, passed to 7zz below in the same text.
    engine.setCreatePassword(QString::fromUtf8("열쇠"));
    engine.createZip();
    ASSERT_TRUE(engine.createdZip()) << engine.actionError().value_or("").toStdString();
    const QString archive = q(*engine.createdZip());

    // The blind listing gives no password after -p. It must still fail, and its output must not
    // contain plan.txt.
    const auto blind = TestSupport::run("7zz", {"l", "-p", archive});
    EXPECT_NE(blind.exitCode, 0);
    EXPECT_EQ(blind.out.find("plan.txt"), std::string::npos);
    const auto wrong = TestSupport::run("7zz", {"t", "-pwrong", archive});
    EXPECT_NE(wrong.exitCode, 0);
    const auto right =
        TestSupport::run("7zz", {"x", QString::fromUtf8("-p열쇠"), "-o" + q(dir / "out"), archive});
    ASSERT_EQ(right.exitCode, 0) << right.out << right.err;
    // The folder keeps its Korean name, so the file reads back under out at that name.
    EXPECT_EQ(TestSupport::readBytes(dir / "out" / secret / "plan.txt"), "the plan");
}

// Each tar variant is extracted by bsdtar and the 7z by 7zz. The tree under out-<extension>/docs
// must equal the source tree.
TEST(ZipKoreanEnginePeers, TarFamilyAndPlainSevenZipReadByPeers)
{
    TempDir dir;
    dir.file("docs/a.txt", "A");
    dir.file("docs/b/c.txt", "C");
    for (Format format : {Format::tar, Format::tarGz, Format::tarBz2, Format::tarXz, Format::sevenZip}) {
        SCOPED_TRACE(ZipKoreanEngine::extension(format));
        ZipKoreanEngine engine;
        engine.addURLs({dir / "docs"});
        engine.setCreateFormat(format);
        engine.createZip();
        ASSERT_TRUE(engine.createdZip()) << engine.actionError().value_or("").toStdString();
        // A separate output folder per format, so one format's result cannot satisfy another's
        // check.
        const fs::path out = dir / ("out-" + ZipKoreanEngine::extension(format));
        fs::create_directory(out);
        const bool seven = format == Format::sevenZip;
        const auto r = seven ? TestSupport::run("7zz", {"x", "-o" + q(out), q(*engine.createdZip())})
                             : TestSupport::run("bsdtar", {"-xf", q(*engine.createdZip()), "-C", q(out)});
        ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
        EXPECT_EQ(tree(out / "docs"), tree(dir / "docs"));
    }
}

// Four links go inside the folder: a relative one to a file, an absolute one to a folder outside,
// one pointing to its own parent, and a dangling one. Every format must hold the targets' data for
// the first two and leave the other two out.
TEST(ZipKoreanEnginePeers, AFolderHoldingLinksPacksInEveryFormat)
{
    TempDir dir;
    dir.file("photos/a.jpg", "photo");
    dir.file("photos/sub/c.txt", "c");
    dir.file("elsewhere/b.txt", "b");
    ASSERT_EQ(::symlink("a.jpg", (dir / "photos" / "same.jpg").c_str()), 0);
    ASSERT_EQ(::symlink((dir / "elsewhere").c_str(), (dir / "photos" / "dirlink").c_str()), 0);
    ASSERT_EQ(::symlink("..", (dir / "photos" / "sub" / "up").c_str()), 0);
    ASSERT_EQ(::symlink("gone", (dir / "photos" / "dangling").c_str()), 0);
    // same.jpg carries a.jpg's bytes and dirlink becomes a real folder holding b.txt. No up or
    // dangling entry appears, and sub/ holds only c.txt.
    const std::map<std::string, std::string> expected{
        {"a.jpg", "photo"},     {"same.jpg", "photo"}, {"dirlink/", "/"},
        {"dirlink/b.txt", "b"}, {"sub/", "/"},         {"sub/c.txt", "c"},
    };
    const struct {
        Format format;
        const char *password;
    } cases[] = {{Format::zip, ""},   {Format::sevenZip, ""}, {Format::sevenZip, "pw"}, {Format::tar, ""},
                 {Format::tarGz, ""}, {Format::tarBz2, ""},   {Format::tarXz, ""}};
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(ZipKoreanEngine::extension(c.format) + (*c.password ? " with a password" : ""));
        const fs::path made = packed(dir / "photos", c.format, c.password);
        ASSERT_FALSE(made.empty());
        const QString archive = q(made);
        const fs::path out = dir.folder("out " + std::to_string(++n));
        // The flag covers ZIP too, since 7zz tests and extracts both; the tar variants go to
        // bsdtar.
        const bool sevenZip = c.format == Format::zip || c.format == Format::sevenZip;
        // Built for every case; the bsdtar branches never use it.
        const QString password = QStringLiteral("-p") + QString::fromUtf8(c.password);
        const auto tested = sevenZip ? TestSupport::run("7zz", {"t", password, archive})
                                     : TestSupport::run("bsdtar", {"-tf", archive});
        EXPECT_EQ(tested.exitCode, 0) << tested.out << tested.err;
        const auto extracted = sevenZip ? TestSupport::run("7zz", {"x", password, "-o" + q(out), archive})
                                        : TestSupport::run("bsdtar", {"-xf", archive, "-C", q(out)});
        ASSERT_EQ(extracted.exitCode, 0) << extracted.out << extracted.err;
        // The archive's top folder keeps the dropped folder's name, so the result is read under
        // out/photos.
        EXPECT_EQ(tree(out / "photos"), expected);
    }
}

// A file so deep that its entry name is longer than PATH_MAX. Each writer must store it whole, and
// the one entry is read back by its full name and compared with the data written.
TEST(ZipKoreanEnginePeers, ATreeDeeperThanPathMaxPacksWithEveryWriter)
{
    TempDir dir;
    const fs::path deepest = TestSupport::deepFolders(dir / "top", 24);
    TestSupport::writeBytes(deepest / "deep.txt", "deepest data");
    // The entry name the engine should store: the dropped folder's name, then the deepest folder's
    // path relative to it, then the file.
    const std::string entry = "top/" + deepest.lexically_relative(dir / "top").native() + "/deep.txt";
    ASSERT_GT(entry.size(), std::size_t(PATH_MAX));
    const struct {
        Format format;
        const char *password;
    } cases[] = {{Format::zip, ""}, {Format::sevenZip, "pw"}, {Format::sevenZip, ""}, {Format::tarGz, ""}};
    for (const auto &c : cases) {
        SCOPED_TRACE(ZipKoreanEngine::extension(c.format) + (*c.password ? " with a password" : ""));
        ZipKoreanEngine engine;
        engine.addURLs({dir / "top"});
        // Only deep.txt counts as a file; the folders do not.
        EXPECT_EQ(engine.sourceFileCount(), 1);
        engine.setCreateFormat(c.format);
        engine.setCreatePassword(c.password);
        engine.createZip();
        ASSERT_TRUE(engine.createdZip()) << engine.actionError().value_or("").toStdString();
        const QString archive = q(*engine.createdZip());
        const QString name = QString::fromStdString(entry);
        // Both peers extract the named entry to standard output (bsdtar -xOf, 7zz e -so), so no
        // path of that length is made on disk by the check.
        const auto read =
            c.format == Format::tarGz
                ? TestSupport::run("bsdtar", {"-xOf", archive, name})
                : TestSupport::run("7zz", {"e", "-so", QStringLiteral("-p") + c.password, archive, name});
        EXPECT_EQ(read.exitCode, 0) << read.err;
        EXPECT_EQ(read.out, "deepest data");
        // Removed so the next case's archive does not take a numbered name beside it.
        fs::remove(*engine.createdZip());
    }
}

// Packs a folder whose file names are CP949 bytes in four ways. Each peer must list the decoded
// UTF-8 names and extract two distinct files under them.
TEST(ZipKoreanEnginePeers, FilesWithCp949NamesStayTwoFilesForEveryPeer)
{
    // What an old unzip leaves of a Korean Windows ZIP: names in CP949 bytes.
    TempDir dir;
    const std::string bogo = "\xEB\xB3\xB4\xEA\xB3\xA0.txt";  // 보고.txt
    const std::string sajin = "\xEC\x82\xAC\xEC\xA7\x84.txt"; // 사진.txt
    // The files on disk carry CP949 bytes, while the expected map holds the UTF-8 names the
    // archive should carry.
    dir.file("d/" + *Text::encodeCp949(bogo), "1");
    dir.file("d/" + *Text::encodeCp949(sajin), "2");
    const std::map<std::string, std::string> expected{{"d/", "/"}, {"d/" + bogo, "1"}, {"d/" + sajin, "2"}};
    const struct {
        Format format;
        const char *password;
    } cases[] = {{Format::zip, ""}, {Format::sevenZip, ""}, {Format::sevenZip, "pw"}, {Format::tarGz, ""}};
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(ZipKoreanEngine::extension(c.format) + c.password);
        const fs::path made = packed(dir / "d", c.format, c.password);
        ASSERT_FALSE(made.empty());
        const QString archive = q(made);
        const QString password = QStringLiteral("-p") + QString::fromUtf8(c.password);
        const fs::path out = dir.folder("out " + std::to_string(++n));
        ProcessResult listed;
        ProcessResult extracted;
        // Each format is listed and extracted by a peer that reads it: Info-ZIP unzip for ZIP, 7zz
        // with -ba for a bare 7z listing, and bsdtar for the tar.gz.
        switch (c.format) {
        case Format::zip:
            listed = TestSupport::run("unzip", {"-Z1", archive});
            extracted = TestSupport::run("unzip", {"-o", "-q", archive, "-d", q(out)});
            break;
        case Format::sevenZip:
            listed = TestSupport::run("7zz", {"l", "-ba", password, archive});
            extracted = TestSupport::run("7zz", {"x", password, "-o" + q(out), archive});
            break;
        default:
            listed = TestSupport::run("bsdtar", {"-tf", archive});
            extracted = TestSupport::run("bsdtar", {"-xf", archive, "-C", q(out)});
            break;
        }
        ASSERT_EQ(listed.exitCode, 0) << listed.err;
        EXPECT_NE(listed.out.find("d/" + bogo), std::string::npos) << listed.out;
        EXPECT_NE(listed.out.find("d/" + sajin), std::string::npos) << listed.out;
        ASSERT_EQ(extracted.exitCode, 0) << extracted.out << extracted.err;
        // tree(out) rather than out/d: the whole output must be the folder d and its two files,
        // nothing more.
        EXPECT_EQ(tree(out), expected);
    }
}

// Runs the separate probe program to pack, as tar, a folder holding an unreadable subfolder. It
// expects the archive path on standard output and a count of skipped folders on standard error.
TEST(ZipKoreanEnginePeers, ProbeSaysWhichFoldersItCouldNotLookInto)
{
    // Run without root's privileges, which read every folder.
    TempDir dir;
    const fs::path share = dir.folder("share");
    // Opened to every account, so the unprivileged run can write d.tar beside d.
    fs::permissions(share, fs::perms::all);
    dir.file("share/d/open.txt", "o");
    // The chmod right after this takes every permission from this folder, the one the run cannot
    // look into.
    const fs::path locked = dir.folder("share/d/locked");
    ::chmod(locked.c_str(), 0);
    const QString probe = QStringLiteral(QUILLFERN_PROBE);
    const QStringList create{QStringLiteral("archive-create"), QStringLiteral("tar"), q(share / "d")};
    // Under root the probe runs through setpriv as another user with no supplementary groups;
    // otherwise the test's own account already lacks access to the locked folder.
    const auto result =
        ::geteuid() == 0
            ? TestSupport::run(
                  "setpriv", QStringList{"--reuid=65534", "--regid=65534", "--clear-groups", probe} + create)
            : TestSupport::run(probe, create);
    ::chmod(locked.c_str(), 0755);
    // The locked folder got its permissions back just above, before the checks, so the temporary
    // folder can still be removed.
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, (share / "d.tar").native() + "\n");
    EXPECT_EQ(result.err, "폴더 1개는 권한이 없어 살펴보지 못했습니다\n");
}

namespace {

// What each peer that reads the format extracts from the archive into `out`, as (peer, result).
std::vector<std::pair<std::string, ProcessResult>> extractedByPeers(Format format, bool aes,
                                                                    const QString &archive,
                                                                    const std::string &password,
                                                                    const fs::path &out)
{
    // Each peer that can read the case extracts into out/<peer>. The caller checks each result's
    // exit code and tree.
    const QString pw = QString::fromStdString(password);
    std::vector<std::pair<std::string, ProcessResult>> results;
    // Makes out/<peer> on demand and returns it as the argument text the command lines take.
    const auto folder = [&](const char *peer) {
        const fs::path at = out / peer;
        fs::create_directories(at);
        return q(at);
    };
    const bool zip = format == Format::zip;
    const bool sevenZip = format == Format::sevenZip;
    if (zip && !aes) { // Info-ZIP knows no AES
        QStringList arguments{"-q", archive, "-d", folder("unzip")};
        // The password goes before the archive name, as unzip takes its options first.
        if (!pw.isEmpty())
            arguments = QStringList{"-P", pw} + arguments;
        results.emplace_back("unzip", TestSupport::run("unzip", arguments));
    }
    if (zip || sevenZip || format == Format::tar) {
        // For these formats 7zz reads the archive directly; -p is passed even when the password is
        // empty.
        results.emplace_back("7zz", TestSupport::run("7zz", {"x", "-p" + pw, "-o" + folder("7zz"), archive}));
    } else { // 7-Zip takes the compression for an archive of one tar
        const QString command =
            QStringLiteral("7zz x -so '%1' | 7zz x -si -ttar '-o%2'").arg(archive, folder("7zz"));
        results.emplace_back("7zz", TestSupport::run("sh", {"-c", command}));
    }
    if (!sevenZip || pw.isEmpty()) { // libarchive does not decrypt 7z
        QStringList arguments{"-xf", archive, "-C", folder("bsdtar")};
        if (!pw.isEmpty())
            arguments += {"--passphrase", pw};
        results.emplace_back("bsdtar", TestSupport::run("bsdtar", arguments));
    }
    return results;
}

} // namespace

// A decomposed and a composed spelling of one file name, and of one folder name, sit side by side
// in d. Every format, with and without a password and with both ZIP encryption methods, must keep
// them as two entries. Every peer and the engine itself must extract the same tree.
TEST(ZipKoreanEnginePeers, NamesEqualAfterNfcStayTwoEntriesForEveryPeer)
{
    TempDir dir;
    const std::string ga = "\xEA\xB0\x80";                // 가
    const std::string sajin = "\xEC\x82\xAC\xEC\xA7\x84"; // 사진
    // Text::toNfd gives the decomposed form of the same name, so these two files would collide
    // once names are composed.
    dir.file("d/" + Text::toNfd(ga) + ".txt", "decomposed file");
    dir.file("d/" + ga + ".txt", "composed file");
    dir.file("d/" + Text::toNfd(sajin) + "/a.jpg", "decomposed folder");
    dir.file("d/" + sajin + "/a.jpg", "composed folder");
    // The composed name stays; its decomposed twin takes the free name, composed too.
    const std::map<std::string, std::string> expected{
        {ga + ".txt", "composed file"},
        {ga + " 2.txt", "decomposed file"},
        {sajin + "/", "/"},
        {sajin + "/a.jpg", "composed folder"},
        {sajin + " 2/", "/"},
        {sajin + " 2/a.jpg", "decomposed folder"},
    };
    // ZIP runs three ways (plain, password with the compatible method, password with AES), 7z with
    // and without a password, and the tar variants plain.
    const struct {
        Format format;
        const char *password;
        bool aes;
    } cases[] = {{Format::zip, "", false},      {Format::zip, "pw", false},      {Format::zip, "pw", true},
                 {Format::sevenZip, "", false}, {Format::sevenZip, "pw", false}, {Format::tar, "", false},
                 {Format::tarGz, "", false},    {Format::tarBz2, "", false},     {Format::tarXz, "", false}};
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(ZipKoreanEngine::extension(c.format) + (*c.password ? " with a password" : "") +
                     (c.aes ? " (AES)" : ""));
        ZipKoreanEngine engine;
        engine.addURLs({dir / "d"});
        engine.setCreateFormat(c.format);
        engine.setCreatePassword(c.password);
        // The encryption choice is set on every case; only the one AES case asks for AES-256.
        engine.setZipEncryption(c.aes ? ZipKoreanEngine::ZipEncryptionChoice::aes256
                                      : ZipKoreanEngine::ZipEncryptionChoice::compatible);
        engine.createZip();
        ASSERT_TRUE(engine.createdZip()) << engine.actionError().value_or("").toStdString();
        const fs::path out = dir / ("out " + std::to_string(++n));
        // extractedByPeers picks which peers run, so an AES ZIP skips unzip and an encrypted 7z
        // skips bsdtar.
        for (const auto &[peer, result] :
             extractedByPeers(c.format, c.aes, q(*engine.createdZip()), c.password, out)) {
            SCOPED_TRACE(peer);
            ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
            EXPECT_EQ(tree(out / peer / "d"), expected);
        }
        // A second engine reads back the archive the first one made.
        ZipKoreanEngine reader;
        reader.addURLs({*engine.createdZip()});
        reader.setPassword(c.password);
        reader.extract();
        ASSERT_TRUE(reader.extractedItem()) << reader.actionError().value_or("").toStdString();
        EXPECT_EQ(tree(*reader.extractedItem()), expected);
        // Both are removed so the next case's archive and extraction take the unnumbered names
        // again.
        fs::remove_all(*reader.extractedItem());
        fs::remove(*engine.createdZip());
    }
}

namespace {

// A tree 1,500 folders deep with a file at its top and bottom, at `at`.
void makeDeepTree(const fs::path &at)
{
    const fs::path deepest = TestSupport::deepFolders(at, 1500, 1);
    TestSupport::writeBytes(deepest / "bottom.txt", "bottom");
    TestSupport::writeBytes(at / "top.txt", "top");
}

} // namespace

// The peers make archives of the 1,500-deep tree, and the engine then extracts each with at most
// 256 open descriptors, far fewer than the tree has levels.
TEST(ZipKoreanEnginePeers, ArchivesFifteenHundredFoldersDeepExtractUnderALowDescriptorLimit)
{
    // The checks below hold a descriptor per level; only the engine runs under the low limit.
    const TestSupport::DescriptorLimit roomy(ULONG_MAX);
    TempDir dir;
    makeDeepTree(dir / "deep");
    // Taken now, while the roomy limit is in force.
    const auto expected = tree(dir / "deep");
    // Each pair is an archive name and the shell command that makes it in dir; the comments say
    // which reader each 7z is meant for.
    const std::pair<const char *, QString> peers[] = {
        {"deep.zip", "zip -q -r deep.zip deep"},
        {"deep.7z", "7zz a -bso0 deep.7z deep"},                  // our own reader
        {"locked.7z", "7zz a -bso0 -ppw -mhe=on locked.7z deep"}, // our own reader, with the password
        {"filtered.7z", "7zz a -bso0 -mf=BCJ filtered.7z deep"},  // libarchive: a filter ours does not run
        {"deep.tar", "bsdtar -cf deep.tar deep"},
        {"deep.tar.gz", "bsdtar -czf deep.tar.gz deep"},
    };
    for (const auto &[archive, command] : peers) {
        const auto made = TestSupport::run("sh", {"-c", command}, dir.path());
        ASSERT_EQ(made.exitCode, 0) << archive << made.err;
    }

    std::vector<std::pair<std::string, fs::path>> extracted;
    {
        // The low limit holds only in this block. The extracted items are kept and checked after
        // it ends, once the roomy limit is back.
        const TestSupport::DescriptorLimit usual(256);
        for (const auto &[archive, command] : peers) {
            ZipKoreanEngine engine;
            engine.addURLs({dir / archive});
            // The same password is set for every archive; only locked.7z needs it.
            engine.setPassword("pw");
            engine.extract();
            EXPECT_FALSE(engine.actionError()) << archive << ": " << engine.actionError()->toStdString();
            // An empty path stands for a failed extraction and fails the ASSERT below.
            extracted.emplace_back(archive, engine.extractedItem().value_or(fs::path()));
        }
    }
    for (const auto &[archive, item] : extracted) {
        SCOPED_TRACE(archive);
        ASSERT_FALSE(item.empty());
        EXPECT_EQ(tree(item), expected);
    }
}

// The same deep tree is packed by the engine's ZIP writer and, with a password, its 7z writer,
// both under the 256-descriptor limit.
TEST(ZipKoreanEnginePeers, FoldersFifteenHundredDeepPackUnderALowDescriptorLimit)
{
    const TestSupport::DescriptorLimit roomy(ULONG_MAX);
    TempDir dir;
    makeDeepTree(dir / "deep");
    std::vector<fs::path> packed;
    {
        // Packed by our own writers (libarchive's walk is the same).
        const TestSupport::DescriptorLimit usual(256);
        for (const auto &[format, password] :
             {std::pair(Format::zip, ""), std::pair(Format::sevenZip, "pw")}) {
            ZipKoreanEngine engine;
            engine.addURLs({dir / "deep"});
            engine.setCreateFormat(format);
            engine.setCreatePassword(password);
            engine.createZip();
            EXPECT_TRUE(engine.createdZip()) << engine.actionError().value_or("").toStdString();
            packed.push_back(engine.createdZip().value_or(fs::path()));
        }
    }
    // 7-Zip finds every folder and file of what we packed, each file's data checked.
    for (const auto &archive : packed) {
        SCOPED_TRACE(archive.filename().native());
        // -ppw is passed for both archives, though the ZIP has no password.
        const auto tested = TestSupport::run("7zz", {"t", "-ppw", q(archive)});
        ASSERT_EQ(tested.exitCode, 0) << tested.out << tested.err;
        // 1501 folders: the 1,500 nested ones and deep itself. The two files are top.txt and
        // bottom.txt.
        EXPECT_NE(tested.out.find("Folders: 1501\nFiles: 2\n"), std::string::npos) << tested.out;
    }
}
