/*
 * Checks that the program's interface follows the stored language choice. One part runs the
 * translation script, first over the real sources and then over a small tree built in a temporary
 * folder. Another part installs a language through StoredLanguage before opening any window, then
 * compares the texts that windows, Qt's own dialogs, byte counts and plural forms produce.
 * StoredLanguage's destructor removes the installed translators, so one language never leaks into
 * the next check. Each fixture test ends in TearDown, which closes every host window, runs pending
 * deletions and resets the shared router and daily word store, so every test starts from nothing.
 */
#include "Core/Localization.h"
#include "App/ContentView.h"
#include "App/HostWindow.h"
#include "App/InterfaceLanguage.h"
#include "App/SettingsDialog.h"
#include "Core/ByteCount.h"
#include "Core/LanguageSetting.h"
#include "Core/Router.h"
#include "Core/Utility.h"
#include "Features/DailyWord/DailyWord.h"
#include "support/TestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLocale>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QTranslator>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// The stored choice, installed as at start; undone afterwards, leaving the keys untranslated.
class StoredLanguage {
public:
    // The setting is applied before the translators are installed, so install reads the choice
    // just made; tests build this object before any window, so the window's texts come from these
    // translations.
    explicit StoredLanguage(LanguageSetting language)
    {
        LanguageSettings::apply(language);
        InterfaceLanguage::install();
    }
    ~StoredLanguage()
    {
        // Only translators whose parent is qApp are found; each is removed from the application
        // before it is deleted, so no later lookup reaches a freed translator.
        for (QTranslator *t : qApp->findChildren<QTranslator *>()) {
            QCoreApplication::removeTranslator(t);
            delete t;
        }
        // Setting and default locale return to the system choice, so the next test, or the next
        // loop round, starts from the same state.
        LanguageSettings::apply(LanguageSetting::system);
        QLocale::setDefault(QLocale::system());
    }
    // Copies would each run the destructor and remove translators the other still counts on, so
    // copying is disabled.
    StoredLanguage(const StoredLanguage &) = delete;
    StoredLanguage &operator=(const StoredLanguage &) = delete;
};

// Every text a person reads in a window: labels, buttons, menus, tree rows, the title.
QStringList visibleTexts(QWidget *root)
{
    // The title is always taken first, even when the window has none; empty entries are dropped at
    // the end.
    QStringList texts{root->windowTitle()};
    // Labels and buttons count only when they would be visible with root shown, so hidden pages
    // add nothing.
    for (auto *label : root->findChildren<QLabel *>())
        if (label->isVisibleTo(root))
            texts << label->text();
    for (auto *button : root->findChildren<QAbstractButton *>())
        if (button->isVisibleTo(root))
            texts << button->text();
    // Menu titles are taken whether shown or not; their items are not read.
    for (auto *bar : root->findChildren<QMenuBar *>())
        for (QAction *menu : bar->actions())
            texts << menu->text();
    // The iterator walks nested rows too, but only column 0 of each row is read.
    for (auto *tree : root->findChildren<QTreeWidget *>())
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            texts << (*it)->text(0);
    // Empty strings, such as an icon-only button's text, are dropped so they do not clutter
    // failure output.
    texts.removeAll(QString());
    return texts;
}

QStringList withHangul(const QStringList &texts)
{
    // The ranges are the Unicode Hangul Jamo, Hangul Compatibility Jamo and precomposed Hangul
    // syllable blocks; one such character is enough to keep a text, so an empty result means no
    // Hangul at all.
    static const QRegularExpression hangul(
        QStringLiteral("[\\x{1100}-\\x{11FF}\\x{3130}-\\x{318F}\\x{AC00}-\\x{D7A3}]"));
    return texts.filter(hangul);
}

// Opens the settings window's offer to add the right-click menu and reads the question box that
// follows, then dismisses it.
struct QuestionBox {
    // All three stay empty when no question box was seen.
    QString title, text;
    QStringList buttons;
};
QuestionBox readRightClickQuestion()
{
    SettingsDialog *settings = SettingsDialog::present();
    auto *offer = settings->findChild<QPushButton *>(QStringLiteral("fileManagerButton"));
    QuestionBox seen;
    // Without a visible offer button the empty result is returned, and the caller's comparisons
    // then fail against empty strings.
    if (offer == nullptr || offer->isHidden())
        return seen;
    // The timer is queued before the click, so it fires from the event loop that runs while the
    // modal box is open and finds the box as the active modal widget.
    QTimer::singleShot(0, [&seen] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (box == nullptr)
            return;
        seen.title = box->windowTitle();
        seen.text = box->text();
        for (QAbstractButton *b : box->buttons())
            seen.buttons << b->text();
        // Rejecting ends the box's loop so the click can return.
        box->reject();
    });
    offer->click();
    // The settings window is closed so it does not add texts to later checks.
    settings->close();
    return seen;
}

class LocalizationTest : public ::testing::Test {
protected:
    // Deferred deletes are delivered right after closing, so the windows are gone before the
    // shared router and word store are reset under them.
    void TearDown() override
    {
        for (HostWindow *host : HostWindow::hosts())
            host->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Router::shared().resetForTesting();
        // Its built-in words are in the language of their first use.
        DailyWordStore::resetSharedForTesting();
    }
};

} // namespace

// The key list comes from the sources through lupdate, so a text added anywhere fails here until
// both translations have it.
TEST(Localization, EveryKeyOfTheCodeIsFinishedInBothTranslations)
{
    // Runs the script in check mode over the real sources, with the path of the lupdate tool to
    // use.
    const auto result = TestSupport::run(QStringLiteral("python3"),
                                         {QStringLiteral(QF_SOURCE_DIR "/scripts/update-translations"),
                                          QStringLiteral("--check"), QStringLiteral("--lupdate"),
                                          QStringLiteral(QF_LUPDATE)});
    EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
    // The report has to name both translation files, proof that each was checked.
    EXPECT_NE(result.out.find("quillfern_ko.ts"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("quillfern_en.ts"), std::string::npos) << result.out;
}

// The check on a small tree of its own: a key only in the code, a key left unfinished, a
// translation that drops a placeholder, and a Korean rewording of a key naming nothing of macOS.
TEST(Localization, CheckReportsMissingUnfinishedAndWrongTranslations)
{
    TestSupport::TempDir dir;
    // The script is copied into the temporary tree so it checks only the probe below, not the real
    // sources.
    dir.file("scripts/update-translations",
             TestSupport::readBytes(QF_SOURCE_DIR "/scripts/update-translations"));
    // Four keys: one plain, one with a count placeholder, one from a table marked for translation
    // without a call, and one naming Finder.
    dir.file("src/Probe.cpp", "#include \"Core/Localization.h\"\n"
                              "namespace {\n"
                              "QString a() { return L(\"새 키\"); }\n"
                              "QString b(int n) { return L(\"파일 %lld개\", n); }\n"
                              "}\n"
                              "static const char *rows[] = {QT_TRANSLATE_NOOP(\"Quillfern\", \"표의 키\")};\n"
                              "QString c() { return L(\"Finder에서 보기\"); }\n");
    // Builds a translation file with one context, Quillfern, whose source language is Korean.
    const auto ts = [](const char *language, const std::string &messages) {
        return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!DOCTYPE TS>\n<TS version=\"2.1\" language=\"" +
               std::string(language) + "\" sourcelanguage=\"ko\">\n<context>\n<name>Quillfern</name>\n" +
               messages + "</context>\n</TS>\n";
    };
    // A message is finished by default; false marks its translation as unfinished.
    const auto message = [](const std::string &source, const std::string &translation, bool finished = true) {
        return "<message><source>" + source + "</source><translation" +
               (finished ? "" : " type=\"unfinished\"") + ">" + translation + "</translation></message>\n";
    };
    // The English file lacks the plain key, drops the placeholder from the count key and leaves
    // the table key unfinished.
    dir.file("translations/quillfern_en.ts",
             ts("en", message("파일 %lld개", "files") + message("표의 키", "Table key", false) +
                          message("Finder에서 보기", "Show in File Manager")));
    // The Korean file rewords the plain key into other Korean and lacks the table key.
    dir.file("translations/quillfern_ko.ts",
             ts("ko", message("새 키", "다른 말") + message("파일 %lld개", "파일 %lld개") +
                          message("Finder에서 보기", "파일 관리자에서 보기")));

    const auto check =
        TestSupport::run(QStringLiteral("python3"),
                         {TestSupport::q(dir / "scripts/update-translations"), QStringLiteral("--check"),
                          QStringLiteral("--lupdate"), QStringLiteral(QF_LUPDATE)});
    // Exit code 1 signals that problems were found.
    EXPECT_EQ(check.exitCode, 1) << check.out << check.err;
    for (const char *line : {"missing: 새 키", "placeholders differ: 파일 %lld개", "unfinished: 표의 키",
                             "reworded without a macOS name: 새 키", "missing: 표의 키"})
        EXPECT_NE(check.out.find(line), std::string::npos) << line << "\n" << check.out;
    // Rewording the Finder key is allowed, so nothing about it may appear in the report.
    EXPECT_EQ(check.out.find("Finder"), std::string::npos) << check.out;

    // A refresh makes the Korean file complete and leaves the English gaps for a translator.
    const auto refresh = TestSupport::run(QStringLiteral("python3"),
                                          {TestSupport::q(dir / "scripts/update-translations"),
                                           QStringLiteral("--lupdate"), QStringLiteral(QF_LUPDATE)});
    // Without the check flag the script rewrites the files and succeeds.
    EXPECT_EQ(refresh.exitCode, 0) << refresh.out << refresh.err;
    const std::string korean = TestSupport::readBytes(dir / "translations/quillfern_ko.ts");
    EXPECT_NE(korean.find("<translation>파일 관리자에서 보기</translation>"), std::string::npos) << korean;
    // A key missing from the Korean file is added with its own source as the translation.
    EXPECT_NE(korean.find("<source>표의 키</source>\n        <translation>표의 키</translation>"),
              std::string::npos)
        << korean;
    const std::string english = TestSupport::readBytes(dir / "translations/quillfern_en.ts");
    // A key missing from the English file is added as an empty, unfinished translation.
    EXPECT_NE(english.find("<source>새 키</source>\n        <translation type=\"unfinished\"></translation>"),
              std::string::npos)
        << english;
}

TEST_F(LocalizationTest, EnglishStoredShowsEnglishAtTheNextStart)
{
    StoredLanguage english(LanguageSetting::english);
    ContentView *content = HostWindow::openMainWindow();
    auto *host = qobject_cast<HostWindow *>(content->window());
    ASSERT_NE(host, nullptr);

    // The window takes the title of the page its current tab shows.
    EXPECT_EQ(host->windowTitle(), QStringLiteral("Home"));
    QTreeWidget *sidebar = content->sidebar();
    // Row 0 is the home entry; every later top-level row is a section heading.
    EXPECT_EQ(sidebar->topLevelItem(0)->text(0), QStringLiteral("Home — File Fixer"));
    QStringList sections;
    for (int i = 1; i < sidebar->topLevelItemCount(); ++i)
        sections << sidebar->topLevelItem(i)->text(0);
    EXPECT_EQ(sections, (QStringList{"File", "Conversion", "System"}));
    // The whole host window, sidebar and menus included, must contain no Hangul.
    EXPECT_TRUE(withHangul(visibleTexts(host)).isEmpty())
        << withHangul(visibleTexts(host)).join(u'\n').toStdString();

    // Selecting a utility fills the detail page that is read next.
    content->setSelection(Utility::heicConverter);
    const QStringList page = visibleTexts(content->detailPage());
    EXPECT_TRUE(page.contains(QStringLiteral("HEIC Photo Converter"))) << page.join(u'\n').toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral("Drag HEIC photos or folders here")))
        << page.join(u'\n').toStdString();
    EXPECT_TRUE(withHangul(page).isEmpty()) << withHangul(page).join(u'\n').toStdString();

    const QuestionBox box = readRightClickQuestion();
    EXPECT_EQ(box.title, QStringLiteral("File manager right-click menu"));
    EXPECT_TRUE(box.text.startsWith(QStringLiteral("Add Quillfern to the right-click menu")))
        << box.text.toStdString();
    // Buttons keep Qt's ampersand mnemonics, as in "&Yes".
    EXPECT_EQ(box.buttons, (QStringList{"&Yes", "&No"}));
}

TEST_F(LocalizationTest, KoreanStoredSpeaksOfLinuxAndTranslatesQtsOwnDialogs)
{
    StoredLanguage korean(LanguageSetting::korean);
    // A key whose whole text is in the table is replaced, Finder wording becoming Linux wording.
    EXPECT_EQ(L("Finder에서 보기"), QStringLiteral("파일 관리자에서 보기"));
    EXPECT_EQ(L("드래그 앤 드롭 · Dock의 누리함 아이콘에 놓아도 돼요"),
              QStringLiteral("드래그 앤 드롭 · 작업 표시줄이나 실행기의 누리함 아이콘에 놓아도 돼요"));
    // A key with no entry of its own comes back unchanged, even though part of it matches other
    // entries.
    EXPECT_EQ(L("누리함 버전: %@ · macOS %@"), QStringLiteral("누리함 버전: %@ · macOS %@"))
        << "only whole keys are translated";
    EXPECT_EQ(L("설정"), QStringLiteral("설정"));

    QFileDialog dialog(nullptr, L("살펴볼 파일이나 폴더를 선택하세요"));
    // The non-native dialog builds Qt's own widgets, whose object names are looked up below and
    // whose texts come from Qt's Korean translation.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    auto *buttons = dialog.findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
    ASSERT_NE(buttons, nullptr);
    QStringList texts;
    for (QAbstractButton *b : buttons->buttons())
        texts << b->text();
    EXPECT_TRUE(texts.contains(QStringLiteral("열기(&O)"))) << texts.join(u',').toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("취소"))) << texts.join(u',').toStdString();
    EXPECT_EQ(dialog.findChild<QLabel *>(QStringLiteral("lookInLabel"))->text(),
              QStringLiteral("다음에서 찾기:"));

    const QuestionBox box = readRightClickQuestion();
    EXPECT_EQ(box.title, QStringLiteral("파일 관리자 우클릭 메뉴"));
    EXPECT_EQ(box.buttons, (QStringList{"예(&Y)", "아니요(&N)"}));
}

// A language the program is not translated into shows the Korean interface, Linux wording and
// Qt's Korean texts included; the stored choice stays what was picked.
TEST_F(LocalizationTest, UntranslatedLanguagesFallBackToKorean)
{
    // Each round's StoredLanguage is destroyed at the end of that round, so the three languages
    // never overlap.
    for (LanguageSetting language :
         {LanguageSetting::german, LanguageSetting::japanese, LanguageSetting::arabic}) {
        StoredLanguage stored(language);
        EXPECT_EQ(LanguageSettings::current(), language);
        EXPECT_EQ(L("Finder에서 보기"), QStringLiteral("파일 관리자에서 보기"));
        // Qt's own context, which shows that Qt's Korean translation was installed too.
        EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "&Yes"), QStringLiteral("예(&Y)"));
    }
}

TEST_F(LocalizationTest, ByteCountsFollowTheInterfaceLanguage)
{
    // Units are decimal: 1000 bytes is 1 KB, and 999,500 rounds up to 1 MB; megabytes keep one
    // decimal (1.3) and gigabytes two (1.23); zero and negative counts are listed too.
    const struct {
        std::int64_t bytes;
        const char *korean;
        const char *english;
    } cases[] = {
        {0, "0KB", "Zero KB"},
        {1, "1바이트", "1 byte"},
        {680, "680바이트", "680 bytes"},
        {1000, "1KB", "1 KB"},
        {999'500, "1MB", "1 MB"},
        {1'250'000, "1.3MB", "1.3 MB"},
        {1'234'567'890, "1.23GB", "1.23 GB"},
        {1'500'000'000'000, "1.5TB", "1.5 TB"},
        {-2048, "-2KB", "-2 KB"},
    };
    {
        // The inner scope ends the Korean translators before the English ones are installed.
        StoredLanguage korean(LanguageSetting::korean);
        for (const auto &c : cases)
            EXPECT_EQ(ByteCount::fileStyle(c.bytes).toStdString(), c.korean) << c.bytes;
    }
    StoredLanguage english(LanguageSetting::english);
    for (const auto &c : cases)
        EXPECT_EQ(ByteCount::fileStyle(c.bytes).toStdString(), c.english) << c.bytes;
}

// English counts pick their plural form by the first number; Korean has one form.
TEST_F(LocalizationTest, FirstNumberPicksThePluralForm)
{
    StoredLanguage english(LanguageSetting::english);
    EXPECT_EQ(L("파일 %lld개", 1), QStringLiteral("1 file"));
    EXPECT_EQ(L("파일 %lld개", 2), QStringLiteral("2 files"));
    // Zero takes the plural form in English.
    EXPECT_EQ(L("파일 %lld개", 0), QStringLiteral("0 files"));
    // The form follows the first count, 1, so "item" is singular even though 3 failed.
    EXPECT_EQ(L("포르랑! %lld개 항목을 해결했어요 (%lld개 실패)", 1, 3),
              QStringLiteral("Done! Fixed 1 item (3 failed)"));
    // A translation with one form serves every count.
    EXPECT_EQ(L("%@ 외 %lld개", "a.txt", 4), QStringLiteral("a.txt and 4 more"));
    EXPECT_EQ(L("완료 %lld개", 1), QStringLiteral("1 done"));
    EXPECT_EQ(L("완료 %lld개", 7), QStringLiteral("7 done"));
}
