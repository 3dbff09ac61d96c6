// Links found below a dropped folder that lead outside it: no tool changes, moves or writes
// anything outside the dropped folders through them. The link itself is what a tool renames or
// moves to the Trash, and a converted copy is written beside it, inside the dropped folder.
#include "Core/Text.h"
#include "support/TestSupport.h"

#include <QImage>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <map>
#include <set>
#include <string>

namespace fs = std::filesystem;
using TestSupport::q;
using TestSupport::TempDir;

namespace {

const std::string probe = QUILLFERN_PROBE;

TestSupport::ProcessResult runProbe(const QStringList &arguments)
{
    return TestSupport::run(QString::fromStdString(probe), arguments);
}

} // namespace

TEST(LinksOutside, NoToolChangesAnythingOutsideTheDroppedFolderThroughALink)
{
    TempDir dir;
    const fs::path scratch = dir.folder("scratch");
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(Qt::darkYellow);
    ASSERT_EQ(TestSupport::makeHeic(scratch / "photo.heic", picture).exitCode, 0);
    const auto clip = TestSupport::makeHevcClip(scratch / "clip.mov");
    ASSERT_EQ(clip.exitCode, 0) << clip.err;
    const std::string korean = Text::toNfd("\xED\x95\x9C\xEA\xB8\x80") + ".txt"; // 한글.txt, decomposed

    // Someone else's folder beside the dropped one, and links to its files planted in the dropped
    // one: under the names each tool acts on.
    const auto plant = [&](const fs::path &base) {
        const fs::path outside = base / "outside";
        TestSupport::makeFolders(outside);
        TestSupport::writeBytes(outside / "memo.txt", "\xC7\xD1\xB1\xDB\n"); // 한글 in CP949
        TestSupport::writeBytes(outside / "photo.heic", TestSupport::readBytes(scratch / "photo.heic"));
        TestSupport::writeBytes(outside / "clip.mov", TestSupport::readBytes(scratch / "clip.mov"));
        ::chmod((outside / "memo.txt").c_str(), 0640);
        const fs::path root = base / "root";
        TestSupport::makeFolders(root / "sub");
        for (const auto &[name, target] :
             std::map<std::string, std::string>{{"memo.txt", "../outside/memo.txt"},
                                                {"photo.heic", "../outside/photo.heic"},
                                                {"clip.mov", "../outside/clip.mov"},
                                                {"sub/.DS_Store", "../../outside/memo.txt"},
                                                {"sub/._photo.heic", "../../outside/photo.heic"},
                                                {"sub/a:b.txt", "../../outside/memo.txt"},
                                                {"sub/" + korean, "../../outside/clip.mov"}})
            fs::create_symlink(target, root / name);
        return root;
    };

    const struct {
        const char *tool;
        QStringList arguments;
        std::set<std::string> made; // regular files the tool wrote in the dropped folder
    } tools[] = {
        {"text", {"text", "--to", "utf8", "--eol", "keep", "--apply"}, {"memo.txt", "sub/a:b.txt"}},
        {"HEIC", {"heic", "--apply"}, {"photo.jpg", "sub/._photo.jpg"}},
        {"video", {"video", "--apply"}, {"clip.mp4"}},
        {"junk", {"junk", "--apply"}, {}},
        {"Windows names", {"sanitize", "--apply"}, {}},
        {"Korean names", {"hangul", "--apply"}, {}},
        {"the checkup's fix", {"checkup", "--fix"}, {"photo.jpg", "sub/._photo.jpg"}},
        {"the checkup's fix and undo", {"checkup", "--fix", "--undo"}, {}},
    };
    for (const auto &tool : tools) {
        SCOPED_TRACE(tool.tool);
        const fs::path base = dir.folder(tool.arguments.join('-').toStdString());
        const fs::path root = plant(base);
        const auto outsideBefore = TestSupport::contentsBelow(base / "outside");
        const auto r = runProbe(tool.arguments + QStringList{q(root)});
        EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
        EXPECT_EQ(TestSupport::contentsBelow(base / "outside"), outsideBefore);
        std::set<std::string> beside;
        for (const auto &entry : fs::directory_iterator(base))
            beside.insert(entry.path().filename().native());
        EXPECT_EQ(beside, (std::set<std::string>{"outside", "root"}));
        std::set<std::string> regular;
        for (const auto &entry : TestSupport::entriesBelow(root))
            if (fs::is_regular_file(fs::symlink_status(root / entry)))
                regular.insert(entry);
        EXPECT_EQ(regular, tool.made);
    }
    // The text tool replaced the link itself: the converted text took its name, the link is in the
    // Trash.
    const fs::path text = dir / "text---to-utf8---eol-keep---apply/root/memo.txt";
    EXPECT_EQ(TestSupport::readBytes(text), "\xED\x95\x9C\xEA\xB8\x80\n");
    struct stat st {};
    ASSERT_EQ(::stat(text.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}
