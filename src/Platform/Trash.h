#pragma once

#include <QString>

#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

class AtomicFile;
class Changes;

// The Trash, after the freedesktop Trash specification, on byte paths.
class Trash {
public:
    // Thrown when an item cannot be moved or put back; description() is the text users see.
    class Error : public std::runtime_error {
    public:
        explicit Error(QString description)
            : std::runtime_error(description.toStdString()), description_(std::move(description))
        {
        }
        const QString &description() const { return description_; }

    private:
        QString description_;
    };

    virtual ~Trash() = default;

    // Moves the entry `name` of the folder open as `folder` to the Trash and returns where it went.
    // `item` is its path: recorded as the place it came from and named in messages. The move acts
    // on the folder's descriptor, so it never follows a link planted on the way there since. The
    // record of the move reaches the disk with the job's `changes`.
    virtual std::filesystem::path moveToTrashAt(int folder, const std::string &name,
                                                const std::filesystem::path &item, Changes &changes) = 0;

    // A move in two steps, for a job that moves many items: the record of the move is written
    // first, so that it reaches the disk together with the job's other new files (record(), for
    // AtomicFile::syncTogether) instead of on its own; finish() then moves the item as
    // moveToTrashAt does, with the same outcome and errors. Preparing touches nothing of the
    // user's; the folder's descriptor must stay open until the move is finished.
    class Move {
    public:
        virtual ~Move() = default;
        // The record written ahead and not yet named, or null.
        virtual AtomicFile *record() { return nullptr; }
        virtual std::filesystem::path finish() = 0;
    };
    // By default the whole move is left to finish().
    virtual std::unique_ptr<Move> prepareMoveAt(int folder, const std::string &name,
                                                const std::filesystem::path &item, Changes &changes);
    // Puts a trashed item back as the entry `name` of the folder open as `folder` (never replacing
    // anything there) and removes its .trashinfo. `original` is its path, named in messages. Like
    // the move, it acts on the folder's descriptor and never follows a link planted since.
    virtual void restoreAt(const std::filesystem::path &trashed, int folder, const std::string &name,
                           const std::filesystem::path &original) = 0;

    // The failure of a move of `item` for the C library's error `error`.
    static Error moveFailed(const std::filesystem::path &item, int error);

    // The Trash in use (the freedesktop one unless a test installed another).
    static Trash &shared();
    static void install(Trash *trash); // nullptr restores the default
};
