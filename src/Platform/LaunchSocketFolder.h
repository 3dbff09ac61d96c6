#pragma once

#include "Core/Files/Descriptor.h"

#include <QString>

#include <optional>

// The folder of the launch socket and its lock: $XDG_RUNTIME_DIR, else "quillfern-UID" in the
// temporary folder, made with mode 0700. It is opened once without following a link and checked
// on that descriptor: a real folder of the user's own that nobody else may use. The socket and the
// lock are then reached through the descriptor ("/proc/self/fd/N/…"), never by the folder's name,
// so a folder put in its place after the check (where the runtime folder lies below one that
// others may write) is never used. The descriptor stays open as long as this lives.
class LaunchSocketFolder {
public:
    // Nothing, with the reason on standard error, when the folder cannot be used: then the program
    // runs without handing launches over.
    static std::optional<LaunchSocketFolder> open();

    // The folder as named, for messages.
    const QString &name() const { return name_; }
    // The socket's path through the descriptor; short, however long the folder's name.
    QString socketPath() const;

private:
    LaunchSocketFolder(Descriptor folder, QString name) : folder_(std::move(folder)), name_(std::move(name))
    {
    }

    Descriptor folder_;
    QString name_;
};
