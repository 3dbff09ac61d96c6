/*
 * Tests the 7z writer by building archives from files in a temporary folder with
 * SevenZipWriter::create, then checking them three ways. First, byte by byte against the start
 * header and header layout. Second, by reading them back with SevenZipReader. Third, by running
 * the external 7-Zip through SevenZipTest::sevenZip and peerList. The helpers in the anonymous
 * namespace cut the header out of an archive using the offset and size kept in its 32-byte start
 * header. Each create call gets the target's folder descriptor from TestSupport::folderHolding
 * along with the target path, and several tests check that a failed run leaves no file behind.
 */
#include "Archive/SevenZip/SevenZipWriter.h"
#include "Archive/ArchiveFiles.h"
#include "Archive/SevenZip/SevenZipCoders.h"
#include "Archive/SevenZip/SevenZipError.h"
#include "Archive/SevenZip/SevenZipReader.h"
#include "SevenZipFixtures.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QByteArray>

#include <random>
#include <sys/stat.h>

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using TestSupport::TempDir;
using ZipWriter::Source;

namespace {

// The one password used by every test that needs no particular one; the 7-Zip command lines pass
// it as "-ppw".
const QString password = QStringLiteral("pw");

Bytes fromHex(const char *text)
{
    // QByteArray::fromHex skips characters that are not hex digits, so the expected byte strings
    // below may be grouped with spaces.
    const QByteArray raw = QByteArray::fromHex(QByteArray(text));
    return Bytes(raw.begin(), raw.end());
}

Bytes fileBytes(const fs::path &p)
{
    return SevenZipTest::bytes(TestSupport::readBytes(p));
}

std::string randomText(std::size_t n, unsigned seed)
{
    // The fixed seed makes every run produce the same bytes; keeping only the low byte of each
    // draw gives data that Deflate does not shrink.
    std::mt19937 gen(seed);
    std::string s(n, '\0');
    for (char &c : s)
        c = char(gen() & 0xFF);
    return s;
}

std::uint64_t le(const Bytes &b, std::size_t at, int n)
{
    // Reads n bytes starting at `at` as a little-endian number, walking from the last byte down
    // and shifting each one in; bytes 0C 00 with n = 2 give 12. There is no bounds check, so
    // callers must stay inside b.
    std::uint64_t v = 0;
    for (int i = n - 1; i >= 0; --i)
        v = (v << 8) | b[at + std::size_t(i)];
    return v;
}

// The header as written (after the packed data).
Bytes headerOf(const Bytes &archive)
{
    // The start header keeps the next header's offset at 12 and its size at 20, each as 8
    // little-endian bytes. The offset counts from the end of the 32-byte start header, hence the
    // 32 added below. In the empty archive, offset 0 and size 12 select bytes 32 to 44.
    const auto offset = std::size_t(le(archive, 12, 8));
    const auto size = std::size_t(le(archive, 20, 8));
    return Bytes(archive.begin() + std::ptrdiff_t(32 + offset),
                 archive.begin() + std::ptrdiff_t(32 + offset + size));
}

bool startsWith(const Bytes &bytes, std::size_t at, const Bytes &prefix)
{
    // The size test comes first, so a prefix that would run past the end gives false instead of
    // reading out of range.
    return bytes.size() >= at + prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), bytes.begin() + std::ptrdiff_t(at));
}

// Only SevenZipError is caught; any other exception leaves the step and gtest reports it as
// thrown. The description must be the fixed prefix followed by exactly the detail.
void expectSevenZipError(const std::function<void()> &step, const QString &detail)
{
    try {
        step();
        ADD_FAILURE() << "no error";
    } catch (const SevenZipError &e) {
        EXPECT_EQ(int(e.kind()), int(SevenZipError::Kind::ioError));
        EXPECT_EQ(e.detail(), detail);
        EXPECT_EQ(e.description(), QStringLiteral("7z 생성 실패: ") + detail);
    }
}

} // namespace

TEST(SevenZipWriter, EmptyArchiveIsFortyFourBytes)
{
    TempDir dir;
    const fs::path out = dir / "empty.7z";
    // An empty source list still writes a full archive: the 32-byte start header plus a 12-byte
    // header, 44 bytes in all.
    SevenZipWriter::create(TestSupport::folderHolding(out).get(), out, {}, password, false);
    const Bytes b = fileBytes(out);
    ASSERT_EQ(b.size(), 44u);
    EXPECT_TRUE(startsWith(b, 0, fromHex("377ABCAF271C0004")));
    EXPECT_EQ(le(b, 12, 8), 0u);
    EXPECT_EQ(le(b, 20, 8), 12u);
    // Two CRCs guard the start: the one at 28 covers everything after byte 32, and the one at 8
    // covers bytes 12 to 32, which hold the offset, the size and that first CRC.
    EXPECT_EQ(le(b, 28, 4), crc32(std::span(b).subspan(32)));
    EXPECT_EQ(le(b, 8, 4), crc32(std::span(b).subspan(12, 20)));
    EXPECT_EQ(headerOf(b), fromHex("010500110100150201000000"));
    // 7-Zip's test command must exit with 0, so the external tool accepts the empty archive with
    // the password.
    EXPECT_EQ(SevenZipTest::sevenZip(
                  {QStringLiteral("t"), QStringLiteral("-ppw"), QString::fromStdString(out.native())}),
              0);
}

TEST(SevenZipWriter, FolderLayouts)
{
    TempDir dir;
    // A thousand repeated letters compress well, while the two random files do not.
    const std::string compressible(1000, 'a');
    const fs::path small = dir.file("small.bin", randomText(10, 1));
    const fs::path block = dir.file("block.bin", randomText(32, 2));
    const fs::path big = dir.file("big.bin", compressible);
    const struct {
        const char *what;
        fs::path file;
        Bytes folderStart;
        std::string packSize;
    } cases[] = {
        // stored: one 7zAES coder, padded to 16, unpack size the file's length
        {"10 bytes stored", small, fromHex("0B01000124 06F10701 22 D3FF"), "10"},
        // exactly 32 bytes get no extra block
        {"32 bytes stored", block, fromHex("0B01000124 06F10701 22 D3FF"), "20"},
        // deflated: Deflate then 7zAES joined by the bind pair 00 01
        {"1000 bytes deflated", big, fromHex("0B01000203 040108 24 06F10701 22 D3FF"), ""},
    };
    // Each case removes the previous layout.7z, writes one file into it, and then reads the pack
    // info and folder at fixed positions in the header.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path out = dir / "layout.7z";
        fs::remove(out);
        SevenZipWriter::create(TestSupport::folderHolding(out).get(), out, {{"f", c.file, false}}, password,
                               false);
        const Bytes h = headerOf(fileBytes(out));
        ASSERT_TRUE(startsWith(h, 0, fromHex("01 04 06 00 01 09")));
        // Read as one byte, which holds only while the size stays below 0x80 under 7z's number
        // encoding. The 10-byte file padded to a block gives 0x10; the 32-byte file gives 0x20.
        const std::uint64_t packSize = h[6];
        // The expected sizes are written in hex, so "20" means 32. The empty string of the
        // deflated case skips this check; that size is checked below against the Deflate output
        // instead.
        if (!c.packSize.empty()) {
            EXPECT_EQ(packSize, std::stoul(c.packSize, nullptr, 16));
        }
        // AES-CBC works in 16-byte blocks, so every packed stream is a whole number of blocks.
        EXPECT_EQ(packSize % 16, 0u);
        ASSERT_TRUE(startsWith(h, 7, fromHex("00 07")));
        EXPECT_TRUE(startsWith(h, 9, c.folderStart));
        // Skips the folder's start bytes and the 32 bytes after them to reach the unpack sizes.
        const std::size_t afterProps = 9 + c.folderStart.size() + 32;
        const auto size = std::uint64_t(fs::file_size(c.file));
        // Only the deflated case has a folder start longer than the 12 bytes of the stored cases;
        // its two coders give two unpack sizes.
        if (c.folderStart.size() > 12) {
            EXPECT_TRUE(startsWith(h, afterProps, fromHex("00 01 0C 83 E8")));
            const std::uint64_t deflated = h[afterProps + 5];
            EXPECT_LT(deflated, size);
            // The packed size is the deflated size rounded up to a whole block: a deflated size of
            // 13 gives (13 + 15) / 16 * 16 = 16.
            EXPECT_EQ(packSize, (deflated + 15) / 16 * 16);
        } else {
            // A stored file has one unpack size, its length in a single byte, followed by a zero
            // byte.
            EXPECT_TRUE(startsWith(h, afterProps, Bytes{0x0C, std::uint8_t(size), 0x00}));
        }
        // The extracted data comes back.
        const fs::path back = dir / "back.bin";
        fs::remove(back); // a target that stands already is never replaced
        // Extracts the single entry into the file `back` and compares its bytes with the source.
        SevenZipReader::extract(out, dir.path(), false, {}, back, password);
        EXPECT_EQ(fileBytes(back), fileBytes(c.file));
    }
}

TEST(SevenZipWriter, FoldersAndEmptyFilesHaveNoStreams)
{
    TempDir dir;
    const fs::path empty = dir.file("empty", "");
    const fs::path out = dir / "a.7z";
    // The folder entry points at the temporary folder itself, and the empty file has a path but no
    // bytes. Neither gets a packed stream, so the header holds only file properties.
    SevenZipWriter::create(TestSupport::folderHolding(out).get(), out,
                           {{"d/", dir.path(), true}, {"e", empty, false}}, password, false);
    // empty streams 11, empty files 01 (d is a folder), names "d" "e", attributes 0x10 and 0x20
    EXPECT_EQ(
        headerOf(fileBytes(out)),
        fromHex(
            "01 05 02 0E 01 C0 0F 01 40 11 09 00 6400 0000 6500 0000 15 0A 01 00 10000000 20000000 00 00"));

    fs::remove(out);
    // Folders without a path on disk are accepted, and the nested name "d/f" keeps its slash in
    // the stored name.
    SevenZipWriter::create(TestSupport::folderHolding(out).get(), out,
                           {{"d/", std::nullopt, true}, {"d/f", std::nullopt, true}}, password, false);
    EXPECT_EQ(
        headerOf(fileBytes(out)),
        fromHex(
            "01 05 02 0E 01 C0 11 0D 00 6400 0000 6400 2F00 6600 0000 15 0A 01 00 10000000 10000000 00 00"));
}

TEST(SevenZipWriter, SevenZipAcceptsWhatWeWrite)
{
    TempDir dir;
    // Korean names, spaces and an emoji test how the writer encodes names; the tree also holds an
    // empty file and an empty folder.
    const fs::path root = dir.folder("src/한글 폴더");
    dir.file("src/한글 폴더/문서.txt", std::string(5000, 'x') + "끝");
    dir.file("src/noise.bin", randomText(3000, 3));
    dir.file("src/empty.txt", "");
    dir.folder("src/빈 폴더");
    dir.file("src/emoji 😀.txt", "smile");
    const std::vector<Source> sources = {
        {"한글 폴더/", root, true},
        {"한글 폴더/문서.txt", dir / "src/한글 폴더/문서.txt", false},
        {"noise.bin", dir / "src/noise.bin", false},
        {"empty.txt", dir / "src/empty.txt", false},
        {"빈 폴더/", dir / "src/빈 폴더", true},
        {"emoji 😀.txt", dir / "src/emoji 😀.txt", false},
    };
    // The password contains non-ASCII characters, so the test passes only if the writer and 7-Zip
    // derive the same key from it.
    const QString korean = QStringLiteral("한국어 암호 🔑");
    // Each pass writes its own file, once with names in the clear and once with an encrypted
    // header.
    for (bool hide : {false, true}) {
        SCOPED_TRACE(hide ? "hidden names" : "names shown");
        const fs::path out = dir / (hide ? "hidden.7z" : "shown.7z");
        SevenZipWriter::create(TestSupport::folderHolding(out).get(), out, sources, korean, hide);
        const QString archive = QString::fromStdString(out.native());
        std::string log;
        // When 7-Zip fails, its captured output is printed with the assertion.
        EXPECT_EQ(SevenZipTest::sevenZip({QStringLiteral("t"), QStringLiteral("-p") + korean, archive}, &log),
                  0)
            << log;

        bool ok = false;
        const auto peer = SevenZipTest::peerList(out, korean, &ok);
        ASSERT_TRUE(ok);
        // Maps each path to the method 7-Zip reports. The text file gets Deflate under AES, the
        // random file AES alone, and the empty file no method because it has no stream.
        std::map<std::string, std::string> methods;
        for (const auto &e : peer)
            methods[e.path] = e.method;
        EXPECT_EQ(methods["한글 폴더/문서.txt"], "7zAES:19 Deflate");
        EXPECT_EQ(methods["noise.bin"], "7zAES:19");
        EXPECT_EQ(methods["empty.txt"], "");
        EXPECT_EQ(peer.size(), sources.size());

        // Without the password the names stay hidden from 7-Zip and from the bytes of the file.
        const bool listed = SevenZipTest::sevenZip({QStringLiteral("l"), archive}) == 0;
        EXPECT_EQ(listed, !hide);
        const std::string raw = TestSupport::readBytes(out);
        const std::u16string name = u"문서.txt";
        // The name is searched for as the raw bytes of its UTF-16 text in host byte order; it must
        // appear in the shown archive and be absent from the hidden one.
        const std::string utf16(reinterpret_cast<const char *>(name.data()), name.size() * 2);
        EXPECT_EQ(raw.find(utf16) == std::string::npos, hide);

        const auto info = SevenZipReader::info(out, korean);
        EXPECT_TRUE(info.filesEncrypted);
        EXPECT_EQ(info.headerEncrypted, hide);
        // Extracts with this reader and with 7-Zip into separate folders, then requires both trees
        // to match each other and the source tree.
        TempDir mine, theirs;
        SevenZipReader::extract(out, mine.path(), false, {}, {}, korean);
        ASSERT_EQ(SevenZipTest::sevenZip(
                      {QStringLiteral("x"), QStringLiteral("-p") + korean,
                       QStringLiteral("-o") + QString::fromStdString(theirs.path().native()), archive}),
                  0);
        const auto expected = SevenZipTest::tree(theirs.path());
        EXPECT_EQ(SevenZipTest::tree(mine.path()), expected);
        EXPECT_EQ(expected, SevenZipTest::tree(dir / "src"));
    }
}

TEST(SevenZipWriter, HiddenHeaderCarriesItsCrcSoWrongPasswordsAreRecognised)
{
    TempDir dir;
    const fs::path file = dir.file("a.txt", "hello");
    const fs::path out = dir / "h.7z";
    // The last argument true encrypts the header.
    SevenZipWriter::create(TestSupport::folderHolding(out).get(), out, {{"a.txt", file, false}}, password,
                           true);
    const Bytes archive = fileBytes(out);
    const Bytes h = headerOf(archive);
    // 17, pack info (position 16: after the file's one block), one 7zAES folder, its size, its CRC.
    ASSERT_TRUE(startsWith(h, 0, fromHex("17 06 10 01 09")));
    // The cipher length is read as one byte at position 5, which fits only while the encrypted
    // header stays under 0x80 bytes.
    const std::size_t cipherSize = h[5];
    ASSERT_TRUE(startsWith(h, 6, fromHex("00 07 0B 01 00 01 24 06F10701 22 D3 FF")));
    // The 34 bytes from position 18 are the AES coder's properties, which aesParameters combines
    // with the password to give the key and IV.
    const Bytes props(h.begin() + 18, h.begin() + 18 + 34);
    // The unpack size, also one byte, follows the 0x0C at position 52; the CRC's four bytes follow
    // 0A 01 at position 56.
    const std::size_t plainSize = h[52 + 1];
    ASSERT_EQ(h[52], 0x0C);
    ASSERT_TRUE(startsWith(h, 54, fromHex("0A 01")));
    const auto crc = std::uint32_t(le(h, 56, 4));
    EXPECT_TRUE(startsWith(h, 60, fromHex("00 00")));
    EXPECT_EQ(h.size(), 62u);

    // The CRC is that of the plain header, which the archive's one salt and key decrypt.
    const auto params = SevenZip::aesParameters(props, password);
    // The encrypted header lies right after the file's single 16-byte block, so it starts at 32 +
    // 16.
    const Bytes cipher(archive.begin() + 32 + 16, archive.begin() + 32 + 16 + std::ptrdiff_t(cipherSize));
    Bytes plain = SevenZip::aesCbc(cipher, params.key, params.iv, SevenZip::CbcOperation::decrypt);
    // Decryption yields whole blocks; cutting to the unpack size drops the padding before the CRC
    // is taken.
    plain.resize(plainSize);
    EXPECT_EQ(plain[0], 0x01);
    EXPECT_EQ(crc32(plain), crc);

    // Twelve different wrong passwords must each be reported as wrongPassword. Any other
    // read-error kind fails the check, and other exception types escape the test.
    for (int i = 0; i < 12; ++i) {
        try {
            SevenZipReader::info(out, QStringLiteral("wrong %1").arg(i));
            ADD_FAILURE() << "wrong password accepted";
        } catch (const SevenZipReadError &e) {
            EXPECT_EQ(int(e.kind()), int(SevenZipReadError::Kind::wrongPassword));
        }
    }
}

TEST(SevenZipWriter, UnreadableSourcesStopBeforeAnythingIsWritten)
{
    TempDir dir;
    const fs::path real = dir.file("real.txt", "data");
    // The link's target never exists, so following it fails like a missing file.
    fs::create_symlink(dir / "missing.txt", dir / "dangling");
    // mkfifo makes a named pipe that exists but is not a regular file; the test stops if the pipe
    // cannot be made.
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0644), 0);
    const struct {
        const char *what;
        Source source;
        const char *reason;
    } cases[] = {
        {"no path", {"a", std::nullopt, false}, "No such file or directory"},
        {"missing", {"b", dir / "missing.txt", false}, "No such file or directory"},
        {"dangling link", {"c/link", dir / "dangling", false}, "No such file or directory"},
        {"FIFO", {"d", dir / "pipe", false}, "일반 파일이 아닙니다"},
        {"folder as a file", {"e", dir.path(), false}, "일반 파일이 아닙니다"},
    };
    const fs::path out = dir.folder("out") / "x.7z";
    // Each case puts a readable source before the bad one. The error must name the failing entry
    // and its reason, and the output folder must stay empty even so.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        expectSevenZipError(
            [&] {
                SevenZipWriter::create(TestSupport::folderHolding(out).get(), out,
                                       {{"ok", real, false}, c.source}, password, false);
            },
            QStringLiteral("읽기 실패: %1 (%2)")
                .arg(QString::fromStdString(c.source.entryName), QString::fromUtf8(c.reason)));
        EXPECT_TRUE(fs::is_empty(dir / "out"));
    }

    // A write that fails names the archive asked for (never the hidden file written first) and
    // leaves nothing under either name.
    const fs::path blocked = dir.folder("blocked");
    ::chmod(blocked.c_str(), 0555);
    // After the chmod the folder allows no writes. The create runs inside runAsNobodyCapture,
    // which returns the error's description or "no error"; the header is encrypted in this run.
    const std::string text = TestSupport::runAsNobodyCapture([&] {
        try {
            SevenZipWriter::create(TestSupport::folderHolding(blocked / "x.7z").get(), blocked / "x.7z",
                                   {{"ok", real, false}}, password, true);
            return std::string("no error");
        } catch (const ZipError &e) {
            return e.description().toStdString();
        }
    });
    EXPECT_EQ(text, "파일 처리 중 오류가 발생했습니다. (쓰기 실패: " + (blocked / "x.7z").native() +
                        " (Permission denied))");
    EXPECT_TRUE(fs::is_empty(blocked));
    try {
        // With the descriptor from TestSupport::removedFolder, creation must fail with a write
        // error that names the requested path and gives removedFolderReason as the reason.
        SevenZipWriter::create(TestSupport::removedFolder(dir / "no-such-folder").get(),
                               dir / "no-such-folder/x.7z", {}, password, false);
        ADD_FAILURE() << "no error";
    } catch (const ZipError &e) {
        EXPECT_EQ(e.detail().toStdString(), "쓰기 실패: " + (dir / "no-such-folder/x.7z").native() + " (" +
                                                TestSupport::removedFolderReason() + ")");
    }
}

TEST(SevenZipWriter, SymbolicLinkToAFilePacksTheFile)
{
    TempDir dir;
    dir.file("real.txt", "linked data");
    // The relative link target resolves against the link's own folder.
    fs::create_symlink("real.txt", dir / "link.txt");
    const fs::path out = dir / "x.7z";
    // The writer follows the link and packs the target's bytes under the link's name.
    SevenZipWriter::create(TestSupport::folderHolding(out).get(), out,
                           {{"link.txt", dir / "link.txt", false}}, password, true);
    EXPECT_EQ(SevenZipTest::sevenZip({QStringLiteral("t"), QStringLiteral("-ppw"), TestSupport::q(out)}), 0);
    const fs::path back = dir / "back.txt";
    // A single-file extraction reports a count of 1 and writes the target's bytes into back.
    EXPECT_EQ(SevenZipReader::extract(out, dir.path(), false, {}, back, password), 1);
    EXPECT_EQ(TestSupport::readBytes(back), "linked data");

    // A file that came to stand at the single target after it was chosen is never replaced.
    EXPECT_THROW(SevenZipReader::extract(out, dir.path(), false, {}, back, password), ZipError);
    EXPECT_EQ(TestSupport::readBytes(back), "linked data");
    EXPECT_TRUE(TestSupport::noPartialFiles(dir.path()));
}

TEST(SevenZipWriter, LargeFilesStreamAndAreStoredWhenDeflateDoesNotShrinkThem)
{
    // Above the size deflated whole in memory: compressed as a stream into the archive, and
    // rewritten stored when that came out no smaller (a compressible start is not enough), or
    // stored at once when the file is random throughout.
    TempDir dir;
    // 16 MiB plus 4096, which is 16781312 bytes.
    const std::size_t size = (std::size_t(16) << 20) + 4096;
    std::string text;
    // Numbered lines of Korean text, trimmed to exactly size bytes, compress well from start to
    // end.
    while (text.size() < size)
        text += "압축되는 줄 " + std::to_string(text.size()) + "\n";
    text.resize(size);
    const fs::path compressible = dir.file("src/text.txt", text);
    const fs::path random = dir.file("src/random.bin", randomText(size, 9));
    // This file is 300 bytes longer than the other two.
    const fs::path noise = dir.file("src/noise.bin", std::string(300, '\0') + randomText(size, 10));
    const fs::path out = dir / "large.7z";
    SevenZipWriter::create(
        TestSupport::folderHolding(out).get(), out,
        {{"text.txt", compressible, false}, {"random.bin", random, false}, {"noise.bin", noise, false}},
        password, false);
    bool ok = false;
    const auto peer = SevenZipTest::peerList(out, password, &ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(peer.size(), 3u);
    // The listing follows the order of the sources: text, random, noise.
    EXPECT_EQ(peer[0].method, "7zAES:19 Deflate");
    EXPECT_EQ(peer[1].method, "7zAES:19");
    EXPECT_EQ(peer[2].method, "7zAES:19");
    EXPECT_EQ(SevenZipTest::sevenZip({QStringLiteral("t"), QStringLiteral("-ppw"), TestSupport::q(out)}), 0);
    const fs::path back = dir.folder("back");
    EXPECT_EQ(SevenZipReader::extract(out, back, false, {}, {}, password), 3);
    EXPECT_EQ(SevenZipTest::tree(back), SevenZipTest::tree(dir / "src"));
}

TEST(SevenZipWriter, NeverReplacesAnExistingFile)
{
    TempDir dir;
    // A 100000-byte file already sits at the target.
    const fs::path out = dir.file("x.7z", std::string(100000, 'z'));
    EXPECT_THROW(SevenZipWriter::create(TestSupport::folderHolding(out).get(), out, {}, password, false),
                 ZipError);
    EXPECT_EQ(fs::file_size(out), 100000u);
    // The folder still holds only that one file, so no temporary file was left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
    // A new name succeeds and gives the 44-byte empty archive.
    SevenZipWriter::create(TestSupport::folderHolding(dir / "new.7z").get(), dir / "new.7z", {}, password,
                           false);
    EXPECT_EQ(fs::file_size(dir / "new.7z"), 44u);
}
