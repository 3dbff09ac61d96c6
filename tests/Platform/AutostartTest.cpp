/*
 * Checks the per-user autostart entry from the outside: where it is written, the Exec line that
 * registerEntry puts in it, and how isRegistered reads an entry that is hidden. It also checks
 * that registering, and installing the file-manager actions, write through symlinks the user put
 * in place instead of replacing them. Both the first and the last test unregister what they
 * registered before they end.
 */
#include "Platform/Autostart.h"
#include "Platform/FileManagerActions.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

TEST(Autostart, RegisterWritesTheEntryWithTheLoginFlagAndUnregisterRemovesIt)
{
    const QString path = Autostart::entryPath();
    // The entry must lie under whatever XDG_CONFIG_HOME is set to for this run.
    EXPECT_TRUE(path.startsWith(qEnvironmentVariable("XDG_CONFIG_HOME"))) << path.toStdString();
    EXPECT_FALSE(Autostart::isRegistered());

    // The program path holds a space, so the Exec line must wrap it in double quotes and then add
    // --login-item, as the check below spells out.
    Autostart::registerEntry(QStringLiteral("/opt/quill fern/bin/quillfern"));
    EXPECT_TRUE(Autostart::isRegistered());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("Exec=\"/opt/quill fern/bin/quillfern\" --login-item\n")))
        << text.toStdString();
    file.close();

    Autostart::unregisterEntry();
    EXPECT_FALSE(Autostart::isRegistered());
    // Unregistering when no entry is left must not throw.
    EXPECT_NO_THROW(Autostart::unregisterEntry());
}

TEST(Autostart, HiddenEntryCountsAsNotRegistered)
{
    Autostart::registerEntry(QStringLiteral("/usr/bin/quillfern"));
    QFile file(Autostart::entryPath());
    // Hidden=true is appended after the keys registerEntry wrote. The file stays present, yet
    // isRegistered must report false.
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write("Hidden=true\n");
    file.close();
    EXPECT_FALSE(Autostart::isRegistered());
}

// A user who keeps the autostart entry and the file-manager actions in a dotfiles folder and links
// them into place: turning them on rewrites the files the links point to, and the links stay, as
// do the permission bits the user gave the files.
TEST(Autostart, LinksToTheProgramsOwnFilesStayLinks)
{
    TestSupport::TempDir dotfiles;
    // Each pair is the link at the place the program writes to, and the file in the dotfiles
    // folder that the link points to. The autostart entry comes first.
    std::vector<std::pair<fs::path, fs::path>> linked{
        {Autostart::entryPath().toStdString(), dotfiles / "quillfern.desktop"}};
    const QString dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    // One more pair for each file-manager action file, placed under the generic data location.
    for (const QString &relative : FileManagerActions::relativePaths())
        linked.emplace_back((dataHome + QLatin1Char('/') + relative).toStdString(),
                            dotfiles / relative.toStdString());
    for (const auto &[link, file] : linked) {
        fs::create_directories(file.parent_path());
        TestSupport::writeBytes(file, "the user's old copy");
        ::chmod(file.c_str(), 0640);
        fs::create_directories(link.parent_path());
        // Anything already at the link's place is removed, since create_symlink fails on an
        // existing path.
        fs::remove(link);
        fs::create_symlink(file, link);
    }

    Autostart::registerEntry(QStringLiteral("/usr/bin/quillfern"));
    FileManagerActions::installForUser(QStringLiteral("/usr/bin/quillfern"));
    EXPECT_TRUE(Autostart::isRegistered());
    for (const auto &[link, file] : linked) {
        EXPECT_TRUE(fs::is_symlink(link)) << link;
        EXPECT_EQ(fs::read_symlink(link), file);
        EXPECT_NE(TestSupport::readBytes(file).find("/usr/bin/quillfern"), std::string::npos) << file;
        struct stat st {};
        ASSERT_EQ(::stat(file.c_str(), &st), 0);
        // Masking with 07777 keeps the permission, setuid, setgid and sticky bits and drops the
        // file-type bits.
        EXPECT_EQ(st.st_mode & 07777, 0640u) << file;
    }
    FileManagerActions::removeForUser();
    Autostart::unregisterEntry();
}
