/*
 * Installs per-user file manager actions, one file per row of the actions table. Each file is
 * rendered from an embedded template by replacing @QUILLFERN_EXEC@ with the executable, written
 * under the user's data folder with mode 0755, and deleted again by removeForUser. isInstalled
 * searches every data location, while isInstalledForUser checks only the user's own. Two rows
 * share the KIO template and write it to two different service menu folders.
 */
#include "Platform/FileManagerActions.h"

#include "Core/ErrorText.h"
#include "Core/Files/AtomicFile.h"
#include "Core/Files/FileError.h"
#include "Platform/DesktopEntry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace FileManagerActions {

namespace {

struct Action {
    const char *resource; // in the embedded copy of the data folder
    const char *relative;
    // Chooses the escaping used for the executable: a Python string body instead of a desktop Exec
    // program.
    bool python;
};

// Rows are written in this order, so a failure partway leaves the earlier files in place.
constexpr Action actions[] = {
    {":/filemanager/kio-servicemenu.desktop.in", "kio/servicemenus/quillfern-send.desktop", false},
    {":/filemanager/kio-servicemenu.desktop.in", "kservices5/ServiceMenus/quillfern-send.desktop", false},
    {":/filemanager/nemo.nemo_action.in", "nemo/actions/quillfern-send.nemo_action", false},
    {":/filemanager/file-manager-action.desktop.in", "file-manager/actions/quillfern-send.desktop", false},
    {":/filemanager/nautilus-extension.py.in", "nautilus-python/extensions/quillfern-send.py", true},
};

QString userFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

// The inside of a double-quoted Python string.
QString pythonString(const QString &text)
{
    // Only quotes and backslashes are escaped: /opt/a"b becomes /opt/a\"b, and other characters
    // pass through unchanged.
    QString out;
    for (QChar c : text) {
        if (c == QLatin1Char('"') || c == QLatin1Char('\\'))
            out += QLatin1Char('\\');
        out += c;
    }
    return out;
}

} // namespace

QStringList relativePaths()
{
    QStringList out;
    for (const Action &a : actions)
        out << QString::fromLatin1(a.relative);
    return out;
}

QString render(const QString &templateText, const QString &executable, bool python)
{
    // Refusal is checked before the template is looked at, so a template without the placeholder
    // still throws for a refused executable.
    if (const auto refusal = DesktopEntry::refusal(executable))
        throw Error(*refusal);
    QString text = templateText;
    // Every occurrence of the placeholder is replaced, not only the first.
    text.replace(QStringLiteral("@QUILLFERN_EXEC@"),
                 python ? pythonString(executable) : DesktopEntry::execProgram(executable));
    return text;
}

bool isInstalled()
{
    // locate searches the user's folder and then the system ones; any single file found counts, so
    // a partial install reads as installed.
    for (const Action &a : actions)
        if (!QStandardPaths::locate(QStandardPaths::GenericDataLocation, QString::fromLatin1(a.relative))
                 .isEmpty())
            return true;
    return false;
}

bool isInstalledForUser()
{
    for (const Action &a : actions)
        if (QFileInfo::exists(userFolder() + QLatin1Char('/') + QString::fromLatin1(a.relative)))
            return true;
    return false;
}

void installForUser(const QString &executable)
{
    for (const Action &a : actions) {
        // Templates come from the embedded resources; one that cannot be opened aborts the loop
        // with its error text.
        QFile source(QString::fromLatin1(a.resource));
        if (!source.open(QIODevice::ReadOnly))
            throw Error(source.errorString());
        const QString text = render(QString::fromUtf8(source.readAll()), executable, a.python);
        const QString path = userFolder() + QLatin1Char('/') + QString::fromLatin1(a.relative);
        // The parent folder differs per row, so it is created for each file.
        if (!QDir().mkpath(QFileInfo(path).absolutePath()))
            throw Error(QStringLiteral("mkdir: ") + QFileInfo(path).absolutePath());
        // The desktop's file managers run a user's own service menu only when it is executable.
        try {
            replaceWholeFile(QFile::encodeName(path).toStdString(), text.toStdString(), 0755);
        } catch (const FileError &error) {
            throw Error(errorText(error.error()));
        }
    }
}

void removeForUser()
{
    for (const Action &a : actions) {
        QFile file(userFolder() + QLatin1Char('/') + QString::fromLatin1(a.relative));
        // The first failed removal stops the loop, leaving the later files in place.
        if (file.exists() && !file.remove())
            throw Error(file.errorString());
    }
}

} // namespace FileManagerActions
