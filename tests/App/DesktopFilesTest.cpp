// The desktop entry and the file managers' actions, as the project installs them.
#include "Platform/FileManagerActions.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QStandardPaths>

#include <unistd.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

using TestSupport::TempDir;

TEST(DesktopFiles, InstalledEntryIsValidAndClaimsTheSchemeAndTheActionsAreFound)
{
    TempDir prefix;
    // Only the data folder's install rules, into a private prefix.
    const auto installed = TestSupport::run(
        QStringLiteral("cmake"),
        {QStringLiteral("-DCMAKE_INSTALL_PREFIX=") + QString::fromStdString(prefix.path().native()),
         QStringLiteral("-P"), QStringLiteral(QUILLFERN_DATA_BUILD_DIR "/cmake_install.cmake")});
    ASSERT_EQ(installed.exitCode, 0) << installed.err;
    const auto share = prefix / "share";
    const auto entry = share / "applications/quillfern.desktop";
    ASSERT_TRUE(std::filesystem::exists(entry));
    EXPECT_TRUE(std::filesystem::exists(share / "icons/hicolor/scalable/apps/quillfern.svg"));

    if (TestSupport::haveProgram(QStringLiteral("desktop-file-validate"))) {
        const auto check = TestSupport::run(QStringLiteral("desktop-file-validate"),
                                            {QString::fromStdString(entry.native())});
        EXPECT_EQ(check.exitCode, 0) << check.out << check.err;
        EXPECT_EQ(check.out, "") << "warnings or hints";
    } else {
        ADD_FAILURE() << "desktop-file-validate is missing (desktop-file-utils)";
    }
    const std::string text = TestSupport::readBytes(entry);
    // The scheme only: files reach the program through the right-click actions, so installing it
    // never changes which program opens a file (an archive included).
    std::vector<std::string> mimeLines;
    for (std::size_t at = text.find("\nMimeType"); at != std::string::npos;
         at = text.find("\nMimeType", at + 1))
        mimeLines.push_back(text.substr(at + 1, text.find('\n', at + 1) - at - 1));
    EXPECT_EQ(mimeLines, std::vector<std::string>{"MimeType=x-scheme-handler/quillfern;"}) << text;
    EXPECT_NE(text.find("/bin/quillfern %U\n"), std::string::npos);

    // Each right-click action starts the installed program with the service request.
    for (const QString &relative : FileManagerActions::relativePaths()) {
        const auto action = share / relative.toStdString();
        ASSERT_TRUE(std::filesystem::exists(action)) << relative.toStdString();
        const std::string body = TestSupport::readBytes(action);
        EXPECT_NE(body.find((prefix / "bin/quillfern").native()), std::string::npos)
            << relative.toStdString();
        EXPECT_NE(body.find("--service"), std::string::npos) << relative.toStdString();
    }

    // Installed system-wide, they count as on; and so do the user's own copies.
    EXPECT_FALSE(FileManagerActions::isInstalled());
    qputenv("XDG_DATA_DIRS", QByteArray::fromStdString(share.native()));
    EXPECT_TRUE(FileManagerActions::isInstalled());
    EXPECT_FALSE(FileManagerActions::isInstalledForUser());
    qunsetenv("XDG_DATA_DIRS");
    FileManagerActions::installForUser(QStringLiteral("/usr/bin/quillfern"));
    EXPECT_TRUE(FileManagerActions::isInstalled());
    EXPECT_TRUE(FileManagerActions::isInstalledForUser());
    FileManagerActions::removeForUser();
    EXPECT_FALSE(FileManagerActions::isInstalled());
}

namespace {

// Environment variables set for as long as this lives, then put back.
class Environment {
public:
    explicit Environment(const std::vector<std::pair<const char *, QByteArray>> &values)
    {
        for (const auto &[name, value] : values) {
            saved_.emplace_back(name, qgetenv(name));
            qputenv(name, value);
        }
    }
    ~Environment()
    {
        for (const auto &[name, value] : saved_) {
            if (value.isNull())
                qunsetenv(name);
            else
                qputenv(name, value);
        }
    }
    Environment(const Environment &) = delete;
    Environment &operator=(const Environment &) = delete;

private:
    std::vector<std::pair<const char *, QByteArray>> saved_;
};

QByteArray bytes(const std::filesystem::path &path)
{
    return QByteArray::fromStdString(path.native());
}

// Installs the data folder's rules into the prefix.
TestSupport::ProcessResult installInto(const std::filesystem::path &prefix)
{
    return TestSupport::run(
        QStringLiteral("cmake"),
        {QStringLiteral("-DCMAKE_INSTALL_PREFIX=") + QString::fromStdString(prefix.native()),
         QStringLiteral("-P"), QStringLiteral(QUILLFERN_DATA_BUILD_DIR "/cmake_install.cmake")});
}

} // namespace

TEST(DesktopFiles, AnInstallRegistersTheSchemeWhereTheToolIsAndSkipsQuietlyElsewhere)
{
    ASSERT_TRUE(TestSupport::haveProgram(QStringLiteral("update-desktop-database")))
        << "update-desktop-database is missing (desktop-file-utils)";

    // An install into a prefix: the desktops see the program as the scheme's handler at once.
    TempDir prefix;
    const auto installed = installInto(prefix.path());
    ASSERT_EQ(installed.exitCode, 0) << installed.err;
    const auto applications = prefix / "share/applications";
    ASSERT_TRUE(std::filesystem::exists(applications / "mimeinfo.cache")) << installed.out;
    EXPECT_NE(TestSupport::readBytes(applications / "mimeinfo.cache")
                  .find("\nx-scheme-handler/quillfern=quillfern.desktop;\n"),
              std::string::npos);
    if (TestSupport::haveProgram(QStringLiteral("gio"))) {
        // GLib asked as a desktop asks, seeing only this prefix and an empty home. It passes over
        // an entry whose program is missing: a stand-in takes the program's place.
        const auto program = prefix.file("bin/quillfern", "#!/bin/sh\n");
        std::filesystem::permissions(program, std::filesystem::perms::owner_exec,
                                     std::filesystem::perm_options::add);
        TempDir home;
        const Environment seen({{"XDG_DATA_DIRS", bytes(prefix / "share")},
                                {"XDG_DATA_HOME", bytes(home.folder("data"))},
                                {"XDG_CONFIG_HOME", bytes(home.folder("config"))},
                                {"XDG_CONFIG_DIRS", bytes(home.folder("config"))},
                                {"LC_ALL", "C.UTF-8"}});
        const auto asked = TestSupport::run(
            QStringLiteral("gio"), {QStringLiteral("mime"), QStringLiteral("x-scheme-handler/quillfern")});
        EXPECT_EQ(asked.exitCode, 0) << asked.err;
        EXPECT_EQ(asked.out.substr(0, asked.out.find('\n')),
                  "Default application for “x-scheme-handler/quillfern”: quillfern.desktop")
            << asked.out << asked.err;
    } else {
        ADD_FAILURE() << "gio is missing (libglib2.0-bin)";
    }

    // Without the tool the install still succeeds, and says nothing of it.
    TempDir bare;
    const auto onlyCmake = bare.folder("bin");
    const QString cmake = QStandardPaths::findExecutable(QStringLiteral("cmake"));
    ASSERT_FALSE(cmake.isEmpty());
    ASSERT_EQ(::symlink(QFile::encodeName(cmake).constData(), (onlyCmake / "cmake").c_str()), 0);
    {
        const Environment path({{"PATH", bytes(onlyCmake)}});
        const auto withoutTool = installInto(bare / "prefix");
        EXPECT_EQ(withoutTool.exitCode, 0) << withoutTool.err;
        EXPECT_EQ(withoutTool.err, "");
    }
    EXPECT_TRUE(std::filesystem::exists(bare / "prefix/share/applications/quillfern.desktop"));
    EXPECT_FALSE(std::filesystem::exists(bare / "prefix/share/applications/mimeinfo.cache"));

    // A staged install (a package being built) leaves the registering to the target system.
    TempDir staged;
    {
        const Environment destdir({{"DESTDIR", bytes(staged.path())}});
        const auto stagedInstall = installInto(prefix / "other");
        EXPECT_EQ(stagedInstall.exitCode, 0) << stagedInstall.err;
    }
    const auto stagedApplications = staged.path() / (prefix / "other").relative_path() / "share/applications";
    EXPECT_TRUE(std::filesystem::exists(stagedApplications / "quillfern.desktop"));
    EXPECT_FALSE(std::filesystem::exists(stagedApplications / "mimeinfo.cache"));
}
