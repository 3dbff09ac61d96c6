/*
 * Builds the source batches and the folder reader shared by the archive writers' thread tests.
 * Files are written below dir/src with fixed seeds, so each batch comes out the same on every run.
 * contents turns an extracted folder into a map that can be compared across runs, thread counts
 * and peer tools.
 */
#include "SourceBatch.h"

#include "Archive/ArchiveFiles.h"
#include "Archive/ArchiveInput.h"

#include <random>

namespace SourceBatch {

namespace {

std::string randomBytes(std::size_t n, unsigned seed)
{
    // Each char keeps only the low 8 bits of a draw.
    std::mt19937 gen(seed);
    std::string s(n, '\0');
    for (char &c : s)
        c = char(gen());
    return s;
}

} // namespace

std::vector<ZipWriter::Source> mixed(const TestSupport::TempDir &dir, int textFiles, bool entryWithoutData)
{
    std::vector<ZipWriter::Source> sources;
    sources.push_back({"글/", dir.folder("src/글"), true});
    std::mt19937 gen(7);
    for (int i = 0; i < textFiles; ++i) {
        const std::string name = "글/문서 " + std::to_string(i) + ".txt";
        std::string text;
        // Files 0 and 1 get no lines, so file 0 stays empty and file 1 is then set to the single
        // byte "x". Each other file gets 0 to 399 lines from the seeded generator.
        const int repeats = i < 2 ? 0 : int(gen() % 400);
        for (int r = 0; r < repeats; ++r)
            text += "줄 " + std::to_string(r % 17) + " quillfern\n";
        if (i == 1)
            text = "x";
        sources.push_back({name, dir.file("src/" + name, text), false});
        // Every fiftieth file from 25 on adds a random file of 64 KiB with i ORed in: i = 25 gives
        // 65561 bytes.
        if (i % 50 == 25) {
            const std::string noise = "noise/" + std::to_string(i) + ".bin";
            sources.push_back(
                {noise, dir.file("src/" + noise, randomBytes(64 << 10 | i, unsigned(i))), false});
        }
        // This runs once, at the middle file (150 of the default 300).
        if (i == textFiles / 2) {
            if (entryWithoutData)
                sources.push_back({"no data", std::nullopt, false});
            // Above the bound of every writer's whole-buffer path, so it streams; sparse, so it is
            // made at once.
            const auto large = dir.file("src/large.bin", "start");
            // 25 MiB is 26214400 bytes, the size againstOneThread expects for large.bin.
            std::filesystem::resize_file(large, std::uintmax_t(25) << 20);
            sources.push_back({"large.bin", large, false});
            sources.push_back({"empty/", std::nullopt, true});
        }
    }
    return sources;
}

std::string addUnreadable(std::vector<ZipWriter::Source> &sources, const TestSupport::TempDir &dir)
{
    std::string first = "없는 파일.txt";
    // The second position is computed from the size after the first insert: with 310 sources, the
    // missing file goes to 103 and the folder to 311 * 2 / 3 = 207. The missing file comes first,
    // so its name is returned.
    sources.insert(sources.begin() + std::ptrdiff_t(sources.size() / 3),
                   ZipWriter::Source{first, dir / "src/missing.txt", false});
    sources.insert(sources.begin() + std::ptrdiff_t(sources.size() * 2 / 3),
                   ZipWriter::Source{"folder as file", dir.folder("src/folder"), false});
    return first;
}

std::filesystem::path decodingTree(const TestSupport::TempDir &dir, const std::string &name)
{
    std::mt19937 gen(11);
    for (int i = 0; i < 8; ++i) {
        std::string text;
        // Each text file grows to at least 1200 KiB of lines.
        while (text.size() < (std::size_t(1200) << 10))
            text += "줄 " + std::to_string(gen() % 5000) + " 압축 quillfern 누리함 " +
                    std::to_string(gen() % 97) + "\n";
        dir.file(name + "/글/문서 " + std::to_string(i) + ".txt", text);
    }
    for (int i = 0; i < 3; ++i)
        dir.file(name + "/noise/" + std::to_string(i) + ".bin", randomBytes(700 << 10, unsigned(50 + i)));
    // 150 small files spread over three folders, with sizes i * i % 3001, so f0 is empty and f1 is
    // one byte.
    for (int i = 0; i < 150; ++i)
        dir.file(name + "/작은/" + std::to_string(i % 3) + "/f" + std::to_string(i) + ".txt",
                 std::string(std::size_t(i * i % 3001), char('a' + i % 26)));
    dir.file(name + "/작은/빈 파일", "");
    dir.file(name + "/작은/한 바이트", "x");
    return dir / name;
}

std::vector<ZipWriter::Source> tooLargeFor4MiB(const TestSupport::TempDir &dir)
{
    std::vector<ZipWriter::Source> sources;
    // 40 files of 200 KiB make 8000 KiB of random data, about twice the 4 MiB disk.
    for (int i = 0; i < 40; ++i) {
        const std::string name = "noise " + std::to_string(i) + ".bin";
        sources.push_back({name, dir.file("full/" + name, randomBytes(200 << 10, unsigned(100 + i))), false});
    }
    return sources;
}

std::map<std::string, std::string> contents(const std::filesystem::path &root)
{
    std::map<std::string, std::string> out;
    for (const auto &name : TestSupport::entriesBelow(root)) {
        const auto path = root / name;
        if (std::filesystem::is_directory(path)) {
            out[name] = "/";
        } else if (std::filesystem::file_size(path) < (std::uintmax_t(1) << 20)) {
            out[name] = TestSupport::readBytes(path);
        } else {
            // Large files by size and CRC, which spares copies of them under ThreadSanitizer.
            const auto input = ArchiveInput::open(path);
            std::vector<std::uint8_t> chunk(std::size_t(1) << 20);
            std::uint32_t crc = 0;
            // Reads 1 MiB at a time, chaining crc32Update from 0 over the n bytes actually read
            // and moving forward by n.
            for (std::uint64_t at = 0; at < input.size();) {
                const std::size_t n = input.readAt(at, chunk);
                crc = crc32Update(crc, std::span(chunk).first(n));
                at += n;
            }
            out[name] = std::to_string(input.size()) + " bytes, CRC " + std::to_string(crc);
        }
    }
    return out;
}

std::map<std::string, std::string> extractedBy(const TestSupport::TempDir &dir, const QString &program,
                                               QStringList arguments)
{
    const auto to = dir / "peer";
    // Clears the peer folder so that earlier runs leave nothing. The exit code is checked with
    // EXPECT, so the contents are returned even after a failed run.
    std::filesystem::remove_all(to);
    std::filesystem::create_directory(to);
    arguments.replaceInStrings(QStringLiteral("{to}"), QString::fromStdString(to.string()));
    const auto r = TestSupport::run(program, arguments);
    EXPECT_EQ(r.exitCode, 0) << program.toStdString() << ": " << r.out << r.err;
    return contents(to);
}

} // namespace SourceBatch
