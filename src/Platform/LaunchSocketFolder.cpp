#include "Platform/LaunchSocketFolder.h"

#include "Core/ErrorText.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray throughDescriptor(int fd)
{
    return "/proc/self/fd/" + QByteArray::number(fd);
}

// Opens the folder for the socket, or says why it cannot hold it: only a real folder of the
// user's own that nobody else may use keeps other users from listening in the socket's place.
// With `make`, a missing folder is made private first.
std::optional<QString> openPrivateFolder(const QByteArray &folder, bool make, Descriptor &opened)
{
    bool made = false;
    if (make) {
        made = ::mkdir(folder.constData(), 0700) == 0;
        if (!made && errno != EEXIST)
            return QStringLiteral("cannot make it (%1)").arg(errorText(errno));
    }
    // O_PATH with O_NOFOLLOW opens a link itself, so the check below sees it for what it is.
    Descriptor fd(::open(folder.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    struct stat status {};
    if (!fd.valid() || ::fstat(fd.get(), &status) != 0)
        return QStringLiteral("cannot read it (%1)").arg(errorText(errno));
    if (S_ISLNK(status.st_mode))
        return QStringLiteral("it is a symbolic link");
    if (!S_ISDIR(status.st_mode))
        return QStringLiteral("it is not a folder");
    if (status.st_uid != ::getuid())
        return QStringLiteral("it belongs to user %1").arg(status.st_uid);
    const QByteArray through = throughDescriptor(fd.get());
    // The umask may have taken bits the owner needs; set through the descriptor, never by name.
    if (made && (status.st_mode & 07777) != 0700 &&
        (::chmod(through.constData(), 0700) != 0 || ::fstat(fd.get(), &status) != 0))
        return QStringLiteral("cannot make it private (%1)").arg(errorText(errno));
    if ((status.st_mode & 077) != 0)
        return QStringLiteral("others may use it (mode %1)")
            .arg(status.st_mode & 0777, 4, 8, QLatin1Char('0'));
    // Everything goes through /proc: it must lead to this very folder.
    struct stat seen {};
    if (::stat(through.constData(), &seen) != 0 || seen.st_dev != status.st_dev ||
        seen.st_ino != status.st_ino)
        return QStringLiteral("it cannot be reached through %1").arg(QString::fromLatin1(through));
    opened = std::move(fd);
    return std::nullopt;
}

} // namespace

std::optional<LaunchSocketFolder> LaunchSocketFolder::open()
{
    QString folder = qEnvironmentVariable("XDG_RUNTIME_DIR");
    // A runtime folder is the session's to make; the fallback is made here.
    const bool fallback = folder.isEmpty() || !QDir(folder).exists();
    if (fallback)
        folder = QDir::tempPath() + QStringLiteral("/quillfern-%1").arg(::getuid());
    Descriptor fd;
    if (const auto refusal = openPrivateFolder(QFile::encodeName(folder), fallback, fd)) {
        std::fprintf(
            stderr, "quillfern: %s\n",
            QStringLiteral(
                "not using the folder %1 for the launch socket: %2. Running without handing launches to a running instance.")
                .arg(folder, *refusal)
                .toLocal8Bit()
                .constData());
        return std::nullopt;
    }
    return LaunchSocketFolder(std::move(fd), folder);
}

QString LaunchSocketFolder::socketPath() const
{
    return QString::fromLatin1(throughDescriptor(folder_.get())) + QStringLiteral("/quillfern.socket");
}
