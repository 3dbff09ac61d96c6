// Every step reaches the folders below a dropped root through one walk that holds a bounded number
// of descriptors: a tree of 1,500 levels under a descriptor limit of 256 (soft and hard, as under
// some systemd services and in containers, so nothing can raise it).
#include "Core/Text.h"
#include "support/TestSupport.h"

#include <QImage>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <map>
#include <set>
#include <sstream>
#include <string>

namespace fs = std::filesystem;
using TestSupport::q;
using TestSupport::TempDir;

namespace {

const std::string probe = QUILLFERN_PROBE;

std::set<std::string> namesIn(const fs::path &folder)
{
    std::set<std::string> names;
    for (const auto &entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().native());
    return names;
}

// The probe run as a child whose descriptor limit is 256, soft and hard.
TestSupport::ProcessResult limited(const QStringList &arguments)
{
    return TestSupport::run(
        QStringLiteral("prlimit"),
        QStringList{QStringLiteral("--nofile=256:256"), QStringLiteral("--"), QString::fromStdString(probe)} +
            arguments);
}

// The rows the probe printed, by state (the first column).
std::map<std::string, int> states(const std::string &out)
{
    std::map<std::string, int> count;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);)
        ++count[line.substr(0, line.find('\t'))];
    return count;
}

} // namespace

TEST(DeepTree, EveryStepWorksFifteenHundredLevelsDownUnderADescriptorLimitOf256)
{
    TempDir dir;
    const fs::path root = dir.folder("root");
    const std::string korean = Text::toNfd("\xED\x95\x9C\xEA\xB8\x80");     // 한글
    const std::string folderName = Text::toNfd("\xED\x8F\xB4\xEB\x8D\x94"); // 폴더
    // 1,500 folders, one inside the other; the 700th has a decomposed Korean name, so that the
    // Korean-name step renames a folder on the way to deeper items.
    std::vector<fs::path> levels{root};
    for (int level = 1; level <= 1500; ++level)
        levels.push_back(levels.back() / (level == 700 ? folderName : std::string("d")));
    TestSupport::makeFolders(levels.back());

    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    const fs::path scratch = dir.folder("scratch");
    ASSERT_EQ(TestSupport::makeHeic(scratch / "photo.heic", picture).exitCode, 0);
    const auto clip = TestSupport::makeHevcClip(scratch / "clip.mov");
    ASSERT_EQ(clip.exitCode, 0) << clip.err;
    const std::string photo = TestSupport::readBytes(scratch / "photo.heic");
    for (const int level : {1, 750, 1500}) {
        const fs::path at = levels[std::size_t(level)];
        TestSupport::writeBytes(at / (korean + ".txt"), "k");
        TestSupport::writeBytes(at / "a:b.txt", "w");
        TestSupport::writeBytes(at / ".DS_Store", "junk");
        TestSupport::writeBytes(at / "memo.txt", "\xC7\xD1\xB1\xDB\n"); // 한글 in CP949
        TestSupport::writeBytes(at / "photo.heic", photo);
    }
    TestSupport::writeBytes(levels.back() / "clip.mov", TestSupport::readBytes(scratch / "clip.mov"));

    // The send checkup: its fix pass (photos, junk, Korean names, Windows names), then undo, which
    // gives back the tree as it was, byte for byte.
    const auto before = TestSupport::contentsBelow(root);
    const auto checkup = limited({"checkup", q(root), "--fix", "--undo"});
    EXPECT_EQ(checkup.exitCode, 0) << checkup.out << checkup.err;
    EXPECT_NE(checkup.out.find("hangul\t4\n"), std::string::npos) << checkup.out;
    EXPECT_NE(checkup.out.find("junk\t3\n"), std::string::npos) << checkup.out;
    EXPECT_NE(checkup.out.find("names\t3\n"), std::string::npos) << checkup.out;
    EXPECT_NE(checkup.out.find("heic\t3\n"), std::string::npos) << checkup.out;
    EXPECT_NE(checkup.out.find("undo\t13 restored\t0 failed\n"), std::string::npos) << checkup.out;
    EXPECT_EQ(TestSupport::contentsBelow(root), before);

    // Each tool on its own.
    const struct {
        const char *step;
        QStringList arguments;
        std::map<std::string, int> rows;
    } steps[] = {
        {"Korean names", {"hangul", "--apply", q(root)}, {{"done", 4}}},
        {"Windows names", {"sanitize", "--apply", q(root)}, {{"done", 3}}},
        {"junk", {"junk", "--apply", q(root)}, {{"trashed", 3}}},
        // The Korean-named and the renamed texts are ASCII, UTF-8 already.
        {"text",
         {"text", "--to", "utf8", "--eol", "keep", "--apply", q(root)},
         {{"alreadyOk", 6}, {"done", 3}}},
        {"HEIC", {"heic", "--apply", q(root)}, {{"done", 3}}},
        {"video", {"video", "--apply", q(root)}, {{"done", 1}}},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.step);
        const auto r = limited(step.arguments);
        EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
        EXPECT_EQ(states(r.out), step.rows) << r.out << r.err;
    }
    fs::path deepest = root;
    for (int level = 1; level <= 1500; ++level)
        deepest /= level == 700 ? Text::toNfc(folderName) : std::string("d");
    EXPECT_EQ(namesIn(deepest), (std::set<std::string>{Text::toNfc(korean) + ".txt", "a_b.txt", "memo.txt",
                                                       "photo.heic", "photo.jpg", "clip.mov", "clip.mp4"}));
    EXPECT_EQ(TestSupport::readBytes(deepest / "memo.txt"), "\xED\x95\x9C\xEA\xB8\x80\n");
}
