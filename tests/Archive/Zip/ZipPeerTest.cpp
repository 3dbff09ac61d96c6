/*
 * Checks archives made by ZipWriter against outside tools (7zz, unzip, bsdtar and python3), each
 * run as its own process through TestSupport::run with its output and exit code inspected. The
 * first test writes a small tree of Korean names under each encryption and has every tool that
 * supports it test or extract the archive. The second lists names with each tool and reads back
 * the permission bits after extraction under umask 0. The third writes a large entry of
 * alternating text and noise with one and with eight workers and requires both archives to extract
 * byte for byte.
 */
#include "Archive/Zip/ZipWriter.h"

#include "ZipTestSupport.h"
#include "support/TestSupport.h"

#include <sys/stat.h>

#include <random>
#include <regex>
#include <set>
#include <sstream>

using namespace ZipTest;
using TestSupport::run;
using ZipWriter::Encryption;

namespace {

using TestSupport::q;

const std::string password = "한글 암호";

} // namespace

// Archives the writer makes pass every peer that supports their method, with a Korean password.
TEST(ZipPeers, writtenArchivesPassPeerChecks)
{
    // A missing tool is an ASSERT failure rather than a skip, so the test cannot pass without
    // every peer having run.
    for (const char *tool : {"7zz", "unzip", "bsdtar", "python3"})
        ASSERT_TRUE(TestSupport::haveProgram(QString::fromUtf8(tool))) << tool;

    TestSupport::TempDir dir;
    std::string textContent;
    // One compressible text entry and one of 50 000 random bytes; the fixed seed 7 makes every run
    // write the same noise.
    for (int i = 0; i < 2000; ++i)
        textContent += "한국어 줄 " + std::to_string(i) + "\n";
    std::mt19937 gen(7);
    std::string randomContent(50000, '\0');
    for (auto &c : randomContent)
        c = char(gen());
    // Sources are appended after the folder in this map's sorted order, which is the order the
    // python listing expects when it rebuilds the names.
    const std::map<std::string, std::string> files{{"한글 폴더/문서.txt", textContent},
                                                   {"한글 폴더/무작위.bin", randomContent},
                                                   {"빈 파일.txt", ""},
                                                   {"a.txt", "a"}};
    std::vector<ZipWriter::Source> sources{{"한글 폴더/", dir.folder("src/한글 폴더"), true}};
    for (const auto &[name, content] : files)
        sources.push_back({name, dir.file("src/" + name, content), false});

    for (const auto encryption : {Encryption::none, Encryption::traditional, Encryption::aes256}) {
        SCOPED_TRACE(int(encryption));
        const auto zip = dir / ("out" + std::to_string(int(encryption)) + ".zip");
        // Unencrypted archives get an empty password, so 7zz receives a bare "-p" and unzip an
        // empty -P argument.
        const std::string pw = encryption == Encryption::none ? "" : password;
        ZipWriter::create(TestSupport::folderHolding(zip).get(), zip, sources, pw, encryption);
        const QString qpw = QString::fromStdString(pw);

        auto r = run(QStringLiteral("7zz"), {QStringLiteral("t"), QStringLiteral("-p") + qpw, q(zip)});
        EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
        // Both a zero exit code and the "Everything is Ok" line are required.
        EXPECT_NE(r.out.find("Everything is Ok"), std::string::npos) << r.out;

        if (encryption != Encryption::aes256) { // Info-ZIP unzip 6 has no AES
            r = run(QStringLiteral("unzip"), {QStringLiteral("-tq"), QStringLiteral("-P"), qpw, q(zip)});
            EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
        }

        for (const auto &[name, content] : files) {
            // -xOf sends the one named entry to standard output, so r.out is compared with the
            // source content byte for byte; --passphrase is put in front only when the password is
            // set.
            QStringList args{QStringLiteral("-xOf"), q(zip), QString::fromStdString(name)};
            if (!pw.empty())
                args = QStringList{QStringLiteral("--passphrase"), qpw} + args;
            r = run(QStringLiteral("bsdtar"), args);
            EXPECT_EQ(r.exitCode, 0) << name << r.err;
            EXPECT_TRUE(r.out == content) << name;
        }

        if (encryption != Encryption::aes256) { // python's zipfile has no AES
            // testzip checks every member and returns None when all pass; an empty second argument
            // is falsy, so no password is set for the unencrypted archive.
            const char *script = R"(
import sys, unicodedata, zipfile
z = zipfile.ZipFile(sys.argv[1])
if sys.argv[2]:
    z.setpassword(sys.argv[2].encode())
assert z.testzip() is None
names = [i.filename for i in z.infolist()]
assert all(unicodedata.is_normalized('NFC', n) for n in names), names
print('\n'.join(names))
)";
            r = run(QStringLiteral("python3"),
                    {QStringLiteral("-c"), QString::fromUtf8(script), q(zip), qpw});
            EXPECT_EQ(r.exitCode, 0) << r.err;
            // The expected output is the folder, then each file in map order, each followed by a
            // newline, which matches print of the joined names plus print's own trailing newline.
            EXPECT_EQ(
                r.out, "한글 폴더/\n" + [&] {
                    std::string all;
                    for (const auto &[name, content] : files)
                        all += name + "\n";
                    return all;
                }());
        }
    }
}

namespace {

// Relative path (folders with a trailing "/") -> permission bits of everything below the root.
std::map<std::string, unsigned> modesBelow(const std::filesystem::path &root)
{
    std::map<std::string, unsigned> out;
    for (const auto &item : std::filesystem::recursive_directory_iterator(root)) {
        // lstat does not follow links, so a link would be reported as itself rather than its
        // target.
        struct stat st {};
        ::lstat(item.path().c_str(), &st);
        std::string name = item.path().lexically_relative(root).native();
        if (S_ISDIR(st.st_mode))
            name += '/';
        // Masking with 07777 drops the file-type bits and keeps permission, setuid, setgid and
        // sticky bits, so 0755 and 0644 compare directly.
        out[name] = st.st_mode & 07777;
    }
    return out;
}

} // namespace

// The archives the writer makes say Unix with 0644 files and 0755 folders, so every peer lists their
// Korean names right (Info-ZIP's unzip ignores the UTF-8 flag of MS-DOS archives) and extracts
// them with those modes, whatever the umask.
TEST(ZipPeers, namesAndModesInEveryPeer)
{
    TestSupport::TempDir dir;
    // The second folder has no source path, so its mode cannot come from anything on disk.
    const std::vector<ZipWriter::Source> sources{{"자료/", dir.folder("src/자료"), true},
                                                 {"자료/한글 문서.txt", dir.file("src/a", "안녕"), false},
                                                 {"빈 폴더/", std::nullopt, true},
                                                 {"a.txt", dir.file("src/b", "a"), false}};
    const std::map<std::string, unsigned> expected{
        {"자료/", 0755}, {"자료/한글 문서.txt", 0644}, {"빈 폴더/", 0755}, {"a.txt", 0644}};
    const auto zip = dir / "out.zip";
    ZipWriter::create(TestSupport::folderHolding(zip).get(), zip, sources, "", Encryption::none);

    // Listings: unzip -l (length, date, time, name), 7zz l -slt ("Path = "), bsdtar -t, python3.
    std::set<std::string> names;
    for (const auto &[name, mode] : expected)
        names.insert(name);
    // With nameColumn set, only rows opening with a number count, and the name is everything after
    // three fields; unzip's totals row ("3 ... 4 files") has nothing after its third field and
    // does not match. Otherwise the text after the prefix is kept, and an empty prefix keeps every
    // line.
    const auto lines = [](const std::string &out, const std::string &prefix, bool nameColumn) {
        std::set<std::string> found;
        std::istringstream in(out);
        for (std::string line; std::getline(in, line);) {
            std::smatch m;
            if (nameColumn && std::regex_match(line, m, std::regex(R"(\s*\d+\s+\S+\s+\S+\s+(.+))")))
                found.insert(m[1]);
            else if (!nameColumn && line.starts_with(prefix))
                found.insert(line.substr(prefix.size()));
        }
        return found;
    };
    auto r = run(QStringLiteral("unzip"), {QStringLiteral("-l"), q(zip)});
    EXPECT_EQ(lines(r.out, "", true), names) << r.out;
    r = run(QStringLiteral("bsdtar"), {QStringLiteral("-tf"), q(zip)});
    EXPECT_EQ(lines(r.out, "", false), names) << r.out;
    // external_attr shifted right by 16 is the Unix mode, printed in octal, so a folder written as
    // 0755 prints "755".
    r = run(QStringLiteral("python3"),
            {QStringLiteral("-c"),
             QStringLiteral("import sys, zipfile\nfor i in zipfile.ZipFile(sys.argv[1]).infolist(): "
                            "print('%s\\t%o' % (i.filename, (i.external_attr >> 16) & 0o7777))"),
             q(zip)});
    std::set<std::string> python;
    for (const auto &[name, mode] : expected)
        python.insert(name + "\t" + (mode == 0755 ? "755" : "644"));
    EXPECT_EQ(lines(r.out, "", false), python) << r.out << r.err;
    r = run(QStringLiteral("7zz"), {QStringLiteral("l"), QStringLiteral("-slt"), q(zip)});
    std::set<std::string> sevenZip;
    // 7zz's technical listing shows folders without the trailing slash.
    for (const auto &name : names)
        sevenZip.insert(name.ends_with('/') ? name.substr(0, name.size() - 1) : name);
    // The first "Path = " block describes the archive itself and names it by the path it was
    // given.
    sevenZip.insert(zip.native()); // the archive's own block
    EXPECT_EQ(lines(r.out, "Path = ", false), sevenZip) << r.out;

    // Extraction with no umask at all: the modes come from the archive.
    const std::pair<const char *, QStringList> extractors[] = {
        {"unzip", {QStringLiteral("-q"), q(zip), QStringLiteral("-d"), QStringLiteral("unzip")}},
        {"bsdtar", {QStringLiteral("-xf"), q(zip), QStringLiteral("-C"), QStringLiteral("bsdtar")}},
        {"7zz", {QStringLiteral("x"), QStringLiteral("-bso0"), QStringLiteral("-o7zz"), q(zip)}},
    };
    for (const auto &[tool, args] : extractors) {
        SCOPED_TRACE(tool);
        // Each tool extracts into a folder named after itself, relative to the working directory
        // passed to run.
        dir.folder(tool);
        // The tool is passed as $0 and its arguments as $@, so the shell sets umask 0 and then
        // execs the tool, leaving the archive's own modes unmasked.
        r = run(QStringLiteral("sh"),
                QStringList{QStringLiteral("-c"), QStringLiteral("umask 0 && exec \"$0\" \"$@\""),
                            QString::fromUtf8(tool)} +
                    args,
                dir.path());
        ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
        EXPECT_EQ(modesBelow(dir / tool), expected);
    }
}

// An entry above the whole-buffer bound is deflated in chunks on the workers: with one worker and
// with eight the peers test and extract it alike, encrypted too.
TEST(ZipPeers, largeEntriesFromEveryWorkerCountPassThePeers)
{
    TestSupport::TempDir dir;
    // Text and noise by turns, so that some chunks are stored and the rest lean on the one before.
    std::mt19937 gen(21);
    std::string large;
    // Each round adds 40 000 text lines and then 2^18 random four-byte words (1 MiB of noise),
    // until the total reaches 26 MiB.
    while (large.size() < (std::size_t(26) << 20)) {
        for (int line = 0; line < 40000; ++line)
            large += "줄 " + std::to_string(gen() % 7000) + " 누리함 archive\n";
        for (int i = 0; i < (1 << 18); ++i) {
            const std::uint32_t word = gen();
            large.append(reinterpret_cast<const char *>(&word), sizeof word);
        }
    }
    const std::vector<ZipWriter::Source> sources{{"large.txt", dir.file("src/large.txt", large), false},
                                                 {"small.txt", dir.file("src/small.txt", "small"), false}};
    for (const auto encryption : {Encryption::none, Encryption::aes256}) {
        SCOPED_TRACE(int(encryption));
        const std::string pw = encryption == Encryption::none ? "" : password;
        std::map<unsigned, std::string> archives;
        for (const unsigned threads : {1u, 8u}) {
            SCOPED_TRACE(threads);
            // The worker cap holds only for this iteration, so the next thread count starts from
            // its own setting.
            const TestSupport::WorkerThreads cap(threads);
            const auto zip = dir / ("large-" + std::to_string(threads) + ".zip");
            std::filesystem::remove(zip);
            ZipWriter::create(TestSupport::folderHolding(zip).get(), zip, sources, pw, encryption);
            archives[threads] = TestSupport::readBytes(zip);
            // Both archives must come to less than three quarters of the input, so the text chunks
            // were compressed rather than all stored.
            EXPECT_LT(archives[threads].size(), large.size() * 3 / 4);
            // Without encryption this is a bare "-p", which 7zz receives alongside an unencrypted
            // archive.
            const QString qpw = QStringLiteral("-p") + QString::fromStdString(pw);
            auto r = run(QStringLiteral("7zz"), {QStringLiteral("t"), qpw, q(zip)});
            EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
            if (encryption == Encryption::none) {
                r = run(QStringLiteral("unzip"), {QStringLiteral("-tq"), q(zip)});
                EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
            }
            const auto out = dir / ("out-" + std::to_string(threads));
            std::filesystem::remove_all(out);
            r = run(QStringLiteral("7zz"), {QStringLiteral("x"), QStringLiteral("-bso0"), qpw,
                                            QStringLiteral("-o") + q(out), q(zip)});
            ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
            // Only the large entry is compared; small.txt is covered by 7zz's test run above.
            EXPECT_TRUE(TestSupport::readBytes(out / "large.txt") == large);
        }
        // The chunks are cut the same way whatever the workers.
        EXPECT_EQ(archives[1].size(), archives[8].size());
    }
}
