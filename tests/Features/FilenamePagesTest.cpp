/*
 * Drives three file-name pages through the PageTest helpers: the page that converts Korean names,
 * the page that makes names safe for Windows, and the page that cleans junk. The helpers drop or
 * pick paths, read the summary, the action label, the permission line and the result rows, and
 * click the bottom bar's buttons. Each page owns its engine. It shows rows for what needs doing,
 * an empty-state panel when nothing does, and badges and tooltips after its action runs.
 * Permission cases run inside runAsNobodyCapture so folder modes take effect, and they return one
 * joined string that is checked at once; FakeTrash receives the junk page's moves.
 */
#include "support/PageTestSupport.h"

#include "Core/Text.h"
#include "Features/DSStoreCleaner/DSStoreCleanerView.h"
#include "Features/FilenameSanitizer/FilenameSanitizerView.h"
#include "Features/HangulFilename/HangulFilenameView.h"
#include "support/FakeTrash.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QComboBox>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace fs = std::filesystem;
using namespace PageTest;
using TestSupport::TempDir;

namespace {

// The same Korean text in composed form (nfc) and decomposed form (nfd); the pages convert names
// between the two.
const std::string nfc = "한글 문서";
const std::string nfd = Text::toNfd(nfc);

// The permission line of a page after dropping `root`, seen by an unprivileged user.
template <typename Page, typename Engine> std::string permissionSeenByNobody(const fs::path &root)
{
    return TestSupport::runAsNobodyCapture([&] {
        Page page(std::make_unique<Engine>());
        drop(&page, {root});
        return permission(&page);
    });
}

// Two folders that can be entered but not listed.
void makeTwoUnreadable(const TempDir &dir)
{
    // The first folder holds an NFD file the page never sees. Both folders get 0300, so they can
    // be entered but not listed, which gives a count of two.
    dir.file("tree/closed/" + nfd + ".txt");
    dir.folder("tree/closed2");
    ASSERT_EQ(::chmod((dir / "tree/closed").c_str(), 0300), 0);
    ASSERT_EQ(::chmod((dir / "tree/closed2").c_str(), 0300), 0);
}

} // namespace

TEST(HangulFilenamePage, DropListsNamesWithTheirWindowsLookAndConverts)
{
    TempDir dir;
    const fs::path root = dir.folder("drop");
    dir.file("drop/" + nfd + ".hwp");
    dir.folder("drop/" + nfd + " 폴더");
    dir.file("drop/plain.txt");
    HangulFilenameView page(std::make_unique<HangulRenameEngine>());
    EXPECT_FALSE(page.showsResults());
    EXPECT_EQ(text(page.windowTitle()), "한글 파일명 변환");

    EXPECT_TRUE(drop(&page, {root}));
    ASSERT_TRUE(page.showsResults());
    ASSERT_EQ(rowCount(&page), 2);
    // The root folder and plain.txt are already normal.
    EXPECT_EQ(summary(&page), "변환 대상 2개 · 이미 정상 2개");
    EXPECT_EQ(action(&page), "2개 변환");
    EXPECT_TRUE(actionEnabled(&page));
    EXPECT_EQ(permission(&page), "");

    const ResultRow file = row(&page, 1); // "한글 문서 폴더" sorts first
    EXPECT_EQ(text(file.name), nfd + ".hwp");
    EXPECT_EQ(text(file.newName), nfc + ".hwp");
    // The note previews how the NFD name currently looks on Windows.
    EXPECT_EQ(text(file.note), "지금 Windows에서는: ㅎㅏㄴㄱㅡㄹ ㅁㅜㄴㅅㅓ.hwp");
    EXPECT_EQ(file.noteTone, Tone::orange);
    EXPECT_EQ(text(file.badge.text), "변환 대기");
    EXPECT_EQ(file.badge.style, RowBadge::Style::capsule);
    EXPECT_EQ(text(file.folder), root.native());
    EXPECT_EQ(row(&page, 0).symbol, QStringLiteral("folder.fill"));
    EXPECT_EQ(row(&page, 0).symbolTone, Tone::cyan);
    shoot(&page, QStringLiteral("hangul-filename"));

    // Converting renames both entries; nothing is pending afterwards, so the action turns off.
    page.bottomBar()->actionButton()->click();
    EXPECT_EQ(summary(&page), "완료 2개 · 이미 정상 2개");
    EXPECT_EQ(action(&page), "0개 변환");
    EXPECT_FALSE(actionEnabled(&page));
    const ResultRow converted = row(&page, 1);
    EXPECT_EQ(text(converted.badge.text), "완료");
    EXPECT_EQ(converted.noteTone, Tone::secondary); // the preview stays, of the new name
    EXPECT_EQ(text(converted.note), "지금 Windows에서는: ㅎㅏㄴㄱㅡㄹ ㅁㅜㄴㅅㅓ.hwp");
    EXPECT_TRUE(fs::exists(root / (nfc + ".hwp")));

    // The other direction: the preview line goes away.
    page.formPicker()->setCurrentIndex(1);
    emit page.formPicker()->activated(1);
    EXPECT_EQ(page.engine().form(), HangulRenameEngine::Form::nfd);
    ASSERT_EQ(rowCount(&page), 2);
    // Going to NFD, the Windows preview note is empty, and both entries, now NFC, become targets
    // again.
    EXPECT_TRUE(row(&page, 1).note.isEmpty());
    EXPECT_EQ(action(&page), "2개 변환");

    page.bottomBar()->clearButton()->click();
    EXPECT_FALSE(page.showsResults());
}

TEST(HangulFilenamePage, OnlyNormalNamesShowTheAllGoodPanel)
{
    TempDir dir;
    const fs::path root = dir.folder("fine");
    dir.file("fine/" + nfc + ".txt");
    HangulFilenameView page(std::make_unique<HangulRenameEngine>());
    drop(&page, {root});
    EXPECT_TRUE(page.showsResults());
    // With only normal names, the empty-state panel shows instead of rows; the folder and its file
    // make 2 examined.
    EXPECT_TRUE(page.results()->showsEmptyState());
    EXPECT_EQ(text(page.results()->emptyState()->title()), "모든 파일명이 이미 정상입니다");
    EXPECT_EQ(text(page.results()->emptyState()->description()),
              "검사한 2개 항목 모두 변환이 필요 없습니다.\n다른 파일을 끌어다 놓으면 이어서 검사합니다.");
    EXPECT_EQ(summary(&page), "이미 정상 2개");
    EXPECT_FALSE(actionEnabled(&page));
}

TEST(HangulFilenamePage, FailedRenameShowsTheSystemTextAndThePermissionLineComesAndGoes)
{
    TempDir dir;
    makeTwoUnreadable(dir);
    const fs::path locked = dir.folder("locked");
    dir.file("locked/" + nfd);
    // 0555 on locked, so the NFD file inside it cannot be renamed.
    ASSERT_EQ(::chmod(locked.c_str(), 0555), 0);
    const std::string seen = TestSupport::runAsNobodyCapture([&] {
        HangulFilenameView page(std::make_unique<HangulRenameEngine>());
        drop(&page, {dir / "tree"});
        // The empty field between the bars is the permission line after clearing and dropping the
        // readable locked folder.
        std::string out = permission(&page) + "|";
        page.bottomBar()->clearButton()->click();
        drop(&page, {locked});
        out += permission(&page) + "|";
        page.bottomBar()->actionButton()->click();
        const ResultRow failed = row(&page, 0);
        return out + text(failed.badge.text) + "|" + text(failed.tooltip) + "|" + summary(&page);
    });
    // The failed row's tooltip carries the system's error text.
    EXPECT_EQ(seen,
              "폴더 2개는 권한이 없어 살펴보지 못했습니다||실패|Permission denied|실패 1개 · 이미 정상 1개");
}

TEST(FilenameSanitizerPage, SafeNamesShowTheAllSafePanelWithTheExaminedCount)
{
    TempDir dir;
    const fs::path root = dir.folder("safe");
    dir.file("safe/a.txt");
    dir.file("safe/b.txt");
    FilenameSanitizerView page(std::make_unique<FilenameSanitizerEngine>());
    drop(&page, {root});
    ASSERT_TRUE(page.showsResults());
    EXPECT_TRUE(page.results()->showsEmptyState());
    EXPECT_EQ(text(page.results()->emptyState()->title()), "모든 파일명이 Windows에서 안전합니다");
    EXPECT_EQ(text(page.results()->emptyState()->description()),
              "3개 항목 모두 문제가 없습니다.\n다른 파일을 끌어다 놓으면 이어서 검사합니다.");
    // 3 examined: the root folder and its two files.
    EXPECT_EQ(summary(&page), "검사 3개");
    EXPECT_EQ(action(&page), "0개 이름 바꾸기");
    EXPECT_FALSE(actionEnabled(&page));
}

TEST(FilenameSanitizerPage, ProblemNamesListTheirIssuesAndAPartlyFailedRenameSaysSo)
{
    TempDir dir;
    const fs::path root = dir.folder("send");
    dir.file("send/what?.txt");
    dir.file("send/CON.txt");
    dir.folder("send/stuck");
    dir.file("send/stuck/a|b.txt");
    // stuck loses write permission, so renaming the name inside it fails.
    ASSERT_EQ(::chmod((dir / "send/stuck").c_str(), 0555), 0);

    {
        FilenameSanitizerView page(std::make_unique<FilenameSanitizerEngine>());
        drop(&page, {root});
        ASSERT_EQ(rowCount(&page), 3);
        // Three problem names out of five examined: send, what?.txt, CON.txt, stuck and a|b.txt.
        EXPECT_EQ(summary(&page), "문제 3개 · 검사 5개");
        EXPECT_EQ(action(&page), "3개 이름 바꾸기");
        const ResultRow first = row(&page, 0);
        EXPECT_EQ(text(first.name), "CON.txt");
        EXPECT_EQ(text(first.badge.text), "변경 대기");
        EXPECT_EQ(first.noteTone, Tone::orange);
        EXPECT_FALSE(first.note.isEmpty());
        shoot(&page, QStringLiteral("filename-sanitizer"));
    }

    // Nobody may rename in the dropped folder but not inside "stuck".
    ASSERT_EQ(::chmod(root.c_str(), 0777), 0);
    const std::string seen = TestSupport::runAsNobodyCapture([&] {
        FilenameSanitizerView page(std::make_unique<FilenameSanitizerEngine>());
        drop(&page, {root});
        page.bottomBar()->actionButton()->click();
        // Row 1 is a|b.txt inside stuck, the one rename that fails.
        const ResultRow stuck = row(&page, 1);
        return summary(&page) + "|" + text(stuck.badge.text) + "|" + text(stuck.tooltip) + "|" +
               text(row(&page, 0).badge.text) + "|" + (actionEnabled(&page) ? "on" : "off");
    });
    // Two renames done and one failed; with nothing left pending, the action is off.
    EXPECT_EQ(seen, "완료 2개 · 실패 1개 · 검사 5개|실패|Permission denied|완료|off");
    ::chmod((dir / "send/stuck").c_str(), 0755);
}

TEST(FilenameSanitizerPage, UnreadableFolderShowsThePermissionLine)
{
    TempDir dir;
    makeTwoUnreadable(dir);
    EXPECT_EQ((permissionSeenByNobody<FilenameSanitizerView, FilenameSanitizerEngine>(dir / "tree")),
              "폴더 2개는 권한이 없어 살펴보지 못했습니다");
}

TEST(JunkCleanerPage, KindsMenuFiltersTheListAndTrashingMarksRows)
{
    TempDir dir;
    const fs::path root = dir.folder("usb");
    // Sizes picked so the total 1500 + 2000 + 500 = 4000 bytes shows as 4KB and the __MACOSX row
    // shows 500 bytes. Five entries are examined, none below __MACOSX.
    dir.file("usb/.DS_Store", std::string(1500, 'x'));
    dir.file("usb/._photo.jpg", std::string(2000, 'y'));
    dir.file("usb/__MACOSX/._a", std::string(500, 'z'));
    dir.file("usb/keep.txt");
    FakeTrash trash(dir / "trash");
    DSStoreCleanerView page(std::make_unique<DSStoreCleanerEngine>());
    EXPECT_EQ(text(page.windowTitle()), ".DS_Store 청소");
    // Every kind starts checked.
    for (auto kind : DSStoreCleanerEngine::allKinds)
        EXPECT_TRUE(page.kindToggle(kind)->isChecked());

    drop(&page, {root});
    ASSERT_EQ(rowCount(&page), 3);
    EXPECT_EQ(summary(&page), "청소 대상 3개 (4KB) · 검사 5개");
    EXPECT_EQ(action(&page), "3개 휴지통으로");
    const ResultRow macosx = row(&page, 2);
    EXPECT_EQ(text(macosx.name), "__MACOSX");
    EXPECT_EQ(macosx.symbol, QStringLiteral("folder.fill"));
    EXPECT_EQ(macosx.symbolTone, Tone::cyan);
    EXPECT_EQ(text(macosx.size), "500바이트");
    EXPECT_EQ(text(macosx.badge.text), "삭제 대기");
    shoot(&page, QStringLiteral("junk-cleaner"));

    // Unchecking AppleDouble updates the engine's flag and removes the ._photo.jpg row.
    page.kindToggle(DSStoreCleanerEngine::Kind::appleDouble)->trigger();
    EXPECT_FALSE(page.engine().includeAppleDouble());
    EXPECT_EQ(rowCount(&page), 2);
    EXPECT_EQ(action(&page), "2개 휴지통으로");
    page.kindToggle(DSStoreCleanerEngine::Kind::appleDouble)->trigger();
    EXPECT_EQ(rowCount(&page), 3);

    // With the Trash refusing and .DS_Store unchecked, the two remaining items fail with the
    // refusal text.
    trash.refuse = true;
    page.kindToggle(DSStoreCleanerEngine::Kind::dsStore)->trigger(); // only the AppleDouble file and __MACOSX
    page.bottomBar()->actionButton()->click();
    EXPECT_EQ(summary(&page), "실패 2개 · 검사 5개");
    EXPECT_EQ(text(row(&page, 0).tooltip), "refused");
    trash.refuse = false;
    page.kindToggle(DSStoreCleanerEngine::Kind::dsStore)->trigger(); // a rescan lists them again
    page.bottomBar()->actionButton()->click();
    // After the rescan lists all three again, every move succeeds.
    EXPECT_EQ(summary(&page), "완료 3개 · 검사 5개");
    EXPECT_EQ(text(row(&page, 0).badge.text), "휴지통으로 이동");
    EXPECT_FALSE(actionEnabled(&page));
}

TEST(JunkCleanerPage, NoJunkAndSingleFilesAndTheFolderOnlyPanel)
{
    TempDir dir;
    const fs::path clean = dir.folder("clean");
    dir.file("clean/a.txt");
    const fs::path single = dir.file("note.txt");
    const fs::path store = dir.file(".DS_Store", "abc");

    DSStoreCleanerView page(std::make_unique<DSStoreCleanerEngine>());
    OpenPanelRequest asked;
    // The pick button opens this panel, which answers with the clean folder and records what the
    // page asked for.
    page.setOpenPanel(std::make_unique<FakeOpenPanel>(std::vector<fs::path>{clean}, &asked));
    page.dropZone()->pickButton()->click();
    // The junk page asks for folders only.
    EXPECT_FALSE(asked.allowsFiles);
    EXPECT_TRUE(asked.allowsFolders);
    EXPECT_EQ(text(asked.message), "청소할 폴더를 선택하세요");
    EXPECT_TRUE(page.results()->showsEmptyState());
    EXPECT_EQ(text(page.results()->emptyState()->title()), "이미 깨끗합니다");
    EXPECT_EQ(text(page.results()->emptyState()->description()),
              "2개 항목을 검사했지만 청소할 파일이 없습니다.\n다른 폴더를 끌어다 놓으면 이어서 검사합니다.");
    // 2 examined: the folder and a.txt.
    EXPECT_EQ(summary(&page), "검사 2개");
    EXPECT_EQ(action(&page), "0개 휴지통으로");
    EXPECT_FALSE(actionEnabled(&page));

    DSStoreCleanerView files(std::make_unique<DSStoreCleanerEngine>());
    // A single dropped file is examined but is not junk. Dropping .DS_Store next adds to the same
    // results: one item of 3 bytes, 2 examined.
    drop(&files, {single});
    EXPECT_EQ(summary(&files), "검사 1개");
    drop(&files, {store});
    ASSERT_EQ(rowCount(&files), 1);
    EXPECT_EQ(summary(&files), "청소 대상 1개 (3바이트) · 검사 2개");
}

TEST(JunkCleanerPage, UnreadableFoldersShowThePermissionLine)
{
    TempDir dir;
    makeTwoUnreadable(dir);
    EXPECT_EQ((permissionSeenByNobody<DSStoreCleanerView, DSStoreCleanerEngine>(dir / "tree")),
              "폴더 2개는 권한이 없어 살펴보지 못했습니다");
}

// A link that reaches nothing because its text spells a name in the other form is a row to
// convert; after the conversion every link it rewrote is a row too, with the text it got.
TEST(HangulFilenamePage, LinksAreRowsOfTheirOwn)
{
    TempDir dir;
    const fs::path root = dir.folder("drop");
    // The folder exists only in NFD, so link reaches a.txt and healed, written with the NFC name,
    // reaches nothing.
    dir.file("drop/" + nfd + "/a.txt", "a");
    fs::create_symlink(nfd + "/a.txt", root / "link");
    fs::create_symlink(nfc + "/a.txt", root / "healed");
    HangulFilenameView page(std::make_unique<HangulRenameEngine>());
    drop(&page, {root});
    ASSERT_EQ(rowCount(&page), 2);
    // healed is a row because its NFC text does not reach the NFD folder.
    EXPECT_EQ(text(row(&page, 1).name), "healed");
    EXPECT_EQ(text(row(&page, 1).badge.text), "변환 대기");
    EXPECT_EQ(summary(&page), "변환 대상 2개 · 이미 정상 4개");

    page.bottomBar()->actionButton()->click();
    // Renaming the folder to NFC would break link, so link's text is rewritten and it joins as a
    // third row.
    ASSERT_EQ(rowCount(&page), 3);
    EXPECT_EQ(summary(&page), "완료 3개 · 이미 정상 4개");
    const ResultRow link = row(&page, 2);
    EXPECT_EQ(text(link.name), "link");
    EXPECT_EQ(text(link.newName), nfc + "/a.txt");
    EXPECT_EQ(text(link.badge.text), "완료");
    // After the pass both links reach a.txt.
    EXPECT_EQ(TestSupport::readBytes(root / "link"), "a");
    EXPECT_EQ(TestSupport::readBytes(root / "healed"), "a");
}
