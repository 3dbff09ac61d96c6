/*
 * Keeps one autostart desktop entry in the user's config folder, under
 * autostart/quillfern.desktop. registerEntry writes it whole through replaceWholeFile,
 * unregisterEntry deletes it, and isRegistered reads it back. Every failure is thrown as Error,
 * with text from errorText or from QFile.
 */
#include "Platform/Autostart.h"

#include "Core/ErrorText.h"
#include "Core/Files/AtomicFile.h"
#include "Core/Files/FileError.h"
#include "Platform/DesktopEntry.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTextStream>

#include <cerrno>

namespace Autostart {

QString entryPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/autostart/quillfern.desktop");
}

void registerEntry(const QString &executable)
{
    // An executable that DesktopEntry refuses is rejected before any folder or file is touched.
    if (const auto refusal = DesktopEntry::refusal(executable))
        throw Error(*refusal);
    const QString path = entryPath();
    // A failed mkpath is reported as EACCES, whatever its cause.
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        throw Error(errorText(EACCES));
    QString text;
    QTextStream out(&text);
    out << "[Desktop Entry]\n"
        << "Type=Application\n"
        << "Name=Quillfern\n"
        << "Exec=" << DesktopEntry::execProgram(executable) << ' ' << loginFlag << '\n'
        << "Icon=quillfern\n"
        << "Terminal=false\n"
        << "X-GNOME-Autostart-enabled=true\n";
    out.flush();
    try {
        replaceWholeFile(QFile::encodeName(path).toStdString(), text.toStdString());
    } catch (const FileError &error) {
        throw Error(errorText(error.error()));
    }
}

void unregisterEntry()
{
    QFile file(entryPath());
    // A missing entry is not an error, so unregistering twice is harmless.
    if (file.exists() && !file.remove())
        throw Error(file.errorString());
}

bool isRegistered()
{
    QFile file(entryPath());
    // A file that cannot be opened counts as not registered.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    const QString text = QString::fromUtf8(file.readAll());
    // Lines are compared after trimming, so "  Hidden=true " also disables the entry; any other
    // content, even an empty file, counts as registered.
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        const QString trimmed = line.trimmed();
        if (trimmed == QLatin1String("Hidden=true") ||
            trimmed == QLatin1String("X-GNOME-Autostart-enabled=false"))
            return false;
    }
    return true;
}

} // namespace Autostart
