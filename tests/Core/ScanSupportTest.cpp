// The dropped roots of a scan and the order of its rows.
#include "Core/FilePath.h"
#include "Core/Files/DirectoryScan.h"
#include "Core/Files/EntryType.h"
#include "Core/PathOrder.h"
#include "Core/ScanRoots.h"
#include "Core/ScanRows.h"
#include "Core/Text.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using TestSupport::TempDir;

TEST(ScanSupport, DroppedRootsAreResolvedOnceAndListedInPathOrder)
{
    TempDir dir;
    const fs::path real = dir.folder("real");
    const fs::path file = dir.file("b.txt");
    fs::create_directory_symlink("real", dir / "link");

    std::vector<fs::path> roots;
    EXPECT_TRUE(ScanSupport::addRoots(roots, {dir / "link", file}));
    EXPECT_EQ(roots, (std::vector<fs::path>{FilePath::realPathOrSame(real), FilePath::realPathOrSame(file)}));
    EXPECT_FALSE(ScanSupport::addRoots(roots, {real})); // the same folder by another way
    std::vector<fs::path> kept;
    EXPECT_TRUE(ScanSupport::addRoots(kept, {dir / "link"}, ScanSupport::standardized));
    EXPECT_EQ(kept.at(0).native(), (dir / "link").native());

    EXPECT_TRUE(ScanSupport::pathType(real).isDirectory);
    EXPECT_FALSE(ScanSupport::pathType(dir / "link").isDirectory); // a link is never a folder
    EXPECT_EQ(ScanSupport::pathType(dir / "missing").error, ENOENT);

    struct Row {
        fs::path url;
    };
    std::vector<Row> rows{{"stale"}};
    DirectoryScan scan;
    scan.unreadableCount = 2;
    const bool changed = ScanSupport::listRoots(rows, scan, {dir / "z", dir / "a"},
                                                [&](const fs::path &root) { rows.push_back({root}); });
    EXPECT_TRUE(changed);
    EXPECT_EQ(scan.unreadableCount, 0);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].url, dir / "a");
    EXPECT_EQ(rows[1].url, dir / "z");
}

TEST(ScanSupport, RowsAreSortedStablyByTheCodePointsOfTheirNfcPaths)
{
    const std::string nfc = "\xED\x95\x9C"; // 한
    const std::string nfd = Text::toNfd(nfc);
    // "-" and "." sort before "/", so a folder's entries need not follow it; the NFC and NFD
    // spellings of one path are equal and keep their order; bytes that are not UTF-8 sort as bytes.
    const std::vector<std::string> expected{"/r/a",      "/r/a-b",    "/r/a.txt",         "/r/a/x",
                                            "/r/" + nfd, "/r/" + nfc, "/r/" + nfc + "/y", "/r/" + nfd + "/z",
                                            "/r/\xff",   "/x",        "relative"};
    struct Row {
        std::string url;
    };
    std::vector<Row> rows;
    for (const std::size_t i : {10, 7, 3, 9, 4, 0, 6, 2, 8, 5, 1})
        rows.push_back({expected[i]});
    ScanSupport::sortByPath(rows, [](const Row &row) -> const std::string & { return row.url; });
    std::vector<std::string> sorted;
    for (const auto &row : rows)
        sorted.push_back(row.url);
    EXPECT_EQ(sorted, expected);
}
