/*
 * Records the symbolic links below the roots that reach something now, with each link's own and
 * its target's device and inode. `follow` then respells each link's path and text through one
 * step's renames. `rewrite` retargets those whose text changed and whose new text still reaches
 * the same target, journalling each. The calls run in that order: constructor, `follow` per step,
 * then `rewrite`. `StepRenames` gathers a step's rename operations, sorted by old path for binary
 * search.
 */
#include "Features/SendCheckup/LinkRepair.h"

#include "Core/DirectoryScan.h"
#include "Core/EntryType.h"
#include "Core/Folder.h"
#include "Core/LinkText.h"
#include "Core/ScanPaths.h"
#include "Core/TreeWalk.h"

#include <algorithm>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <string_view>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// The folder holding an absolute path ("" for "/").
std::string_view folderOf(std::string_view path)
{
    // "/a/b" gives "/a", "/a" gives "", and a path with no slash also gives "".
    const auto slash = path.rfind('/');
    return path.substr(0, slash == std::string_view::npos ? 0 : slash);
}

// One step's renames, looked up by the old path.
class StepRenames {
public:
    // Takes only operations from index `first` on, which are the current step's. It keeps pointers
    // into `ops`, so that vector must outlive it and must not grow meanwhile.
    StepRenames(const std::vector<UndoJournal::Operation> &ops, std::size_t first)
    {
        for (std::size_t i = first; i < ops.size(); ++i)
            if (const auto *renamed = std::get_if<UndoJournal::Renamed>(&ops[i]))
                byOldPath_.push_back(renamed);
        // Sorting by old path lets `renamedTo` use `lower_bound`.
        std::sort(byOldPath_.begin(), byOldPath_.end(),
                  [](const auto *a, const auto *b) { return a->from() < b->from(); });
    }

    bool empty() const { return byOldPath_.empty(); }

    // `text` with every component that names an entry this step renamed spelled with its new
    // name. A relative text is followed from the folder `from`; "." and ".." are followed by the
    // words of the text, as they are kept.
    std::string respell(std::string_view text, std::string_view from) const
    {
        // `at` is the absolute path reached so far, in old names. An absolute text starts empty
        // because its leading slash yields an empty first word.
        std::string at = text.starts_with('/') ? std::string() : std::string(from);
        std::string out;
        out.reserve(text.size());
        // Worked example: the text "../b" from "/x/y". The ".." word moves `at` to "/x". The "b"
        // word makes `at` "/x/b"; this path is looked up, and its new name is written if it was
        // renamed. `at` keeps the old spelling, so deeper words are looked up under the old paths
        // the journal records.
        for (std::size_t start = 0;;) {
            const auto slash = text.find('/', start);
            const std::string_view word = text.substr(start, slash - start);
            // Empty words come from a leading slash, a trailing slash or doubled slashes; they are
            // copied unchanged, like ".".
            if (word.empty() || word == ".") {
                out += word;
            } else if (word == "..") {
                // Drops the last component; from "/x" it leaves "", which stands for "/".
                at.resize(folderOf(at).size());
                out += word;
            } else {
                at.append("/").append(word);
                const auto newName = renamedTo(at);
                out += newName ? std::string_view(*newName) : word;
            }
            if (slash == std::string_view::npos)
                return out;
            out += '/';
            start = slash + 1;
        }
    }

private:
    // Found only on an exact old-path match. It yields just the new last component, since the
    // folder part is respelled word by word.
    std::optional<std::string> renamedTo(std::string_view path) const
    {
        const auto it = std::lower_bound(byOldPath_.begin(), byOldPath_.end(), path,
                                         [](const auto *op, std::string_view p) { return op->from() < p; });
        if (it == byOldPath_.end() || (*it)->from() != path)
            return std::nullopt;
        return std::string(ScanSupport::lastComponent((*it)->to()));
    }

    std::vector<const UndoJournal::Renamed *> byOldPath_;
};

} // namespace

// Each root and entry is visited once through `walked`; a root that is not a directory is skipped.
// Returning true from the callback walks into a folder. Regular files and repeated paths return
// false, and so do links, so links are never followed.
LinkRepair::LinkRepair(const std::vector<fs::path> &roots)
{
    DirectoryScan scan;
    ScanSupport::WalkedSet walked(roots.size());
    for (const auto &root : roots) {
        if (!walked.firstVisit(root) || !ScanSupport::pathType(root).isDirectory)
            continue;
        ScanSupport::walkBelow(scan, root.native(), [&](const ScanSupport::WalkEntry &entry) {
            if (entry.entry.type == DT_REG || !walked.firstVisit(entry.path))
                return false;
            if (entry.entry.type == DT_DIR)
                return true;
            // For an entry type other than a regular file or folder (a link, or a type the listing
            // left unknown), `lstat` decides. A directory is descended into; anything that is not
            // a link is passed over.
            struct stat st {};
            if (entry.lstat(st) != 0 || !S_ISLNK(st.st_mode))
                return S_ISDIR(st.st_mode);
            const int folder = entry.folder.descriptor();
            struct stat target {};
            auto text = linkText(folder, entry.name().c_str());
            // A link that reaches nothing now is none of the pass's business.
            if (text && ::fstatat(folder, entry.name().c_str(), &target, 0) == 0)
                links_.push_back(
                    Link{entry.path, *text, *text, {st.st_dev, st.st_ino}, {target.st_dev, target.st_ino}});
            return false;
        });
    }
}

void LinkRepair::follow(const std::vector<UndoJournal::Operation> &ops, std::size_t first)
{
    // Without recorded links or renames in this step there is nothing to respell.
    if (links_.empty())
        return;
    const StepRenames renames(ops, first);
    if (renames.empty())
        return;
    for (Link &link : links_) {
        // The text is resolved from the link's folder as it was before this step, so it must be
        // respelled before the link's own path moves.
        link.text = renames.respell(link.text, folderOf(link.path));
        // The path is absolute, so no starting folder is needed.
        link.path = renames.respell(link.path, {});
    }
}

void LinkRepair::rewrite(std::vector<UndoJournal::Operation> &ops) const
{
    for (const Link &link : links_) {
        // Skips any link no rename touched.
        if (link.text == link.oldText)
            continue;
        const std::string_view holder = folderOf(link.path);
        // A link directly under "/" has an empty folder part, hence the explicit "/".
        const Folder folder = Folder::open(fs::path(holder.empty() ? "/" : std::string(holder)), false);
        struct stat st {};
        // The new text must still lead, from the link's folder, to the exact device and inode
        // recorded at the scan. Otherwise the link is left as it is.
        if (!folder.isOpen() || ::fstatat(folder.descriptor(), link.text.c_str(), &st, 0) != 0 ||
            UndoJournal::Inode{st.st_dev, st.st_ino} != link.target)
            continue;
        // Only a link that `retarget` actually rewrote is journalled, with its old and new text.
        if (const auto made = UndoJournal::retarget(link.path, link.link, link.oldText, link.text))
            ops.push_back(UndoJournal::relinked(link.path, link.oldText, link.text, *made, link.link));
    }
}
