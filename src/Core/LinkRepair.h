#pragma once

#include "Core/Files/Changes.h"

#include <QString>
#include <QUuid>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace ScanSupport {
struct WalkEntry;
}

// Keeps the symbolic links below the dropped roots reaching what a bulk rename moves. Here the two
// spellings of a Korean name are two names, so a link whose text spells a renamed entry's old name
// would reach nothing: it gets the new name in its text, the rest of the text as it was (relative
// or absolute, "." and ".." kept), right after each rename it depends on, so that a pass cut short
// leaves hardly a link behind. A link that reaches nothing only because a name of its text below
// the roots is spelled in the other normalisation (what a pass cut short leaves) is healed by the
// next pass. Links that reach nothing else, or nothing a rename moved, are left alone.
//
// A new text is written as a new link under a hidden name swapped in for the old one; a hidden
// link that a killed pass left behind is removed by the next pass over its folder. Main thread only.
class LinkRepair {
public:
    // An entry by device and inode, and its birth time (nanoseconds) where the file system keeps
    // one, since inode numbers are reused as soon as an entry is gone; an entry whose birth time is
    // not known (0) matches on the rest.
    struct Entry {
        dev_t device = 0;
        ino_t inode = 0; // 0: not known
        std::int64_t birth = 0;
        bool known() const { return inode != 0; }
        bool operator==(const Entry &other) const
        {
            return device == other.device && inode == other.inode &&
                   (birth == 0 || other.birth == 0 || birth == other.birth);
        }
    };

    // A link the pass rewrote or tried to, or one the next pass heals.
    struct Row {
        struct Status {
            enum class Kind { pending, done, failed };
            Kind kind = Kind::pending;
            QString message; // the failure description when failed
            bool operator==(const Status &) const = default;
        };
        QUuid id;
        std::string path;    // where the link stands
        std::string oldText; // its text when it was found
        std::string newText; // the text it gets, or got
        Status status;
    };

    // What one step did to a link: where it stands, its texts before and after the step, the links
    // the step replaced (a new text is a new entry; one per rename it followed) and the one standing.
    struct Rewrite {
        const std::string &path;
        const std::string &oldText;
        const std::string &newText;
        const std::vector<Entry> &before;
        Entry after;
    };
    using Watcher = std::function<void(const Rewrite &)>;

    // The rows of one rename step, read through the renaming engine's own list.
    struct Step {
        std::size_t rows = 0;
        // The path of a row the step will rename (before the step); nothing for any other.
        std::function<std::optional<std::string_view>(std::size_t)> pendingPath;
        // The new name of a row the step renamed; nothing for one it did not.
        std::function<std::optional<std::string_view>(std::size_t)> newName;
    };

    // The scan: forgets the last one, then notes each link a walk of the roots meets.
    void clear();
    void beginScan(const std::vector<std::filesystem::path> &roots);
    // Any entry of the walk; only links are kept.
    void note(const ScanSupport::WalkEntry &entry);
    // A root, in case it is a link itself.
    void noteRoot(const std::filesystem::path &root);

    // Tells, once per step, of every link the step rewrote, when it is done with it (for a journal).
    // One watcher at a time.
    void setWatcher(Watcher watcher) { watcher_ = std::move(watcher); }

    // The pass: startPass before the first step removes what an earlier pass left behind; for each
    // rename step, prepare before it renames anything (`roots` the live list of roots, followed
    // through the step's renames; `heal`: dangling links of the other spelling are healed too),
    // treated after each row it treats, and finish at its end.
    void startPass(const std::vector<std::filesystem::path> &roots);
    void prepare(const std::vector<std::filesystem::path> &roots, Step step, bool heal);
    void treated(std::size_t row);
    // Returns whether a row changed during the step.
    bool finish();
    // Forgets the links at paths gone(path) says were taken away since the scan.
    void leaveOut(const std::function<bool(const std::string &path)> &gone);

    const std::vector<Row> &rows() const { return rows_; }
    int count(Row::Status::Kind kind) const;

    // Gives the symbolic link `name` in the open folder `folder` (the entry `link`, whose text is
    // `text`) the text `newText`: a new link is swapped in for it in one step, and whatever was
    // swapped out is checked to be that link, else put back, so nothing else standing there is
    // ever replaced. Returns the new link; else the errno value, or 0 when what stands there is no
    // longer that link.
    struct Retargeted {
        std::optional<Entry> made;
        int error = 0;
    };
    static Retargeted retarget(int folder, const std::string &name, Entry link, std::string_view text,
                               const std::string &newText);

    // Entries replaced one by another, in order (a rewritten link is a new entry): which one stands
    // for an entry now. Only replacements made from a given one on count, since inode numbers are
    // reused as soon as an entry is gone.
    class Replacements {
    public:
        // Records that `before` gave way to `after`; returns the replacement's position.
        std::size_t add(Entry before, Entry after);
        // The replacement at `position` has given way again (an undo): `after` stands now.
        void replace(std::size_t position, Entry after) { list_[position].second = after; }
        std::size_t size() const { return list_.size(); }
        void clear();
        // What stands for `entry` after the replacements from position `from` on; nothing when none
        // of them replaced it.
        std::optional<Entry> standing(Entry entry, std::size_t from = 0) const;

    private:
        std::vector<std::pair<Entry, Entry>> list_;
        std::map<std::pair<dev_t, ino_t>, std::vector<std::size_t>> byBefore_;
    };

private:
    struct Noted {
        std::string path;
        std::int32_t row = -1; // its row in rows_, once it has one
    };
    // A name of a link's text that a rename of the step moves.
    struct Use {
        std::uint32_t offset = 0;
        std::uint32_t length = 0;
        std::uint32_t row = 0; // the step's row
    };
    // A link taking part in one step.
    struct Active {
        std::uint32_t link = 0;    // in links_
        std::string text;          // its text on disk
        std::string base;          // the text the step rewrites from: `text`, or the healed text
        Entry entry;               // the link itself
        Entry target;              // what `base` names
        std::size_t since = 0;     // the replacements made before `target` was looked at
        std::vector<Use> inText;   // names of `base` the step renames
        std::vector<Use> inPath;   // folders of its path (or itself) the step renames
        std::string original;      // its text before the step
        std::vector<Entry> before; // the links the step replaced
        std::uint32_t waiting = 0; // renames it waits on
        bool written = false;      // the step is done with it
    };
    // A rewrite along the way (more renames to come), the last one, or the last one that may not
    // wait for a link it goes through.
    enum class Pass { along, last, lastTry };

    int folderOf(std::string_view path);
    void noteAt(int folder, const std::string &path, const std::string &name);
    Row &rowOf(Noted &link, const std::string &text);
    std::string currentPath(const Active &active) const;
    void rewrite(std::uint32_t index, Pass pass);

    std::vector<std::filesystem::path> scanRoots_;
    std::vector<Noted> links_;
    std::vector<std::string> leftovers_; // hidden links of a rewrite cut short
    std::vector<Row> rows_;
    Watcher watcher_;

    // The pass and its step.
    Replacements replaced_; // each link rewritten in the pass, and its new entry
    const std::vector<std::filesystem::path> *roots_ = nullptr;
    std::optional<Changes> folders_;
    Step step_;
    std::vector<Active> active_;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> byRow_; // (step row, active) per use in a text
    std::vector<std::uint32_t> deferred_;
    bool changed_ = false;
};
