/*
 * Picks names for items going into a Trash from hashes of the names already in its files/ and
 * info/ folders. list() reads both folders once into a sorted vector. next() tries candidates from
 * the number stored for that name. A candidate counts as taken if it is in the sorted list or in
 * the set filled by take(). clear() empties all three so that a new list() starts fresh.
 */
#include "Platform/TrashNames.h"

#include "Core/Files/FreeName.h"

#include <algorithm>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <string_view>
#include <unistd.h>

namespace {

constexpr std::string_view recordSuffix = ".trashinfo";

std::uint64_t hashOf(std::string_view name)
{
    return std::hash<std::string_view>{}(name);
}

// Calls `each` with every name in the folder open as `folder`; false when it cannot be read.
template <typename Each> bool forEachName(int folder, Each each)
{
    // fdopendir takes this new descriptor and closedir closes it, so the caller's descriptor stays
    // open.
    const int fd = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    DIR *dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return false;
    }
    while (const dirent *entry = ::readdir(dir)) {
        const std::string_view name(entry->d_name);
        if (name != "." && name != "..")
            each(name);
    }
    ::closedir(dir);
    return true;
}

} // namespace

void TrashNames::clear()
{
    listed_.clear();
    listed_.shrink_to_fit();
    taken_.clear();
    from_.clear();
}

bool TrashNames::list(int files, int info)
{
    const bool filesRead =
        forEachName(files, [this](std::string_view name) { listed_.push_back(hashOf(name)); });
    const bool infoRead = forEachName(info, [this](std::string_view name) {
        // The length test skips a bare ".trashinfo", whose NAME would be empty.
        if (name.size() > recordSuffix.size() && name.ends_with(recordSuffix))
            listed_.push_back(hashOf(name.substr(0, name.size() - recordSuffix.size())));
    });
    std::sort(listed_.begin(), listed_.end());
    // A name with both an item and a record is kept once, and isTaken needs the vector sorted for
    // its binary search.
    listed_.erase(std::unique(listed_.begin(), listed_.end()), listed_.end());
    return filesRead && infoRead;
}

bool TrashNames::isTaken(std::uint64_t name) const
{
    return std::binary_search(listed_.begin(), listed_.end(), name) || taken_.contains(name);
}

std::string TrashNames::next(const std::string &name)
{
    const std::uint64_t key = hashOf(name);
    const auto known = from_.find(key);
    std::uint64_t n = known == from_.end() ? 1 : known->second;
    std::string chosen = candidate(name, n);
    while (isTaken(hashOf(chosen)))
        chosen = candidate(name, ++n);
    // This stores the free number found, not the one after it. If candidates 1 and 2 are taken, 3
    // is stored, and once take() marks it, the next search passes it in one step.
    if (n > 1)
        from_[key] = n;
    return chosen;
}

void TrashNames::take(const std::string &candidate)
{
    taken_.insert(hashOf(candidate));
}

std::string TrashNames::candidate(const std::string &name, std::uint64_t n)
{
    auto [stem, extension] = splitExtension(name);
    std::string suffix;
    if (n != 1)
        suffix.append(" ").append(std::to_string(n));
    // This leaves 245 bytes, so that NAME.trashinfo fits in 255 bytes.
    const std::size_t limit = 255 - recordSuffix.size();
    if (stem.size() + suffix.size() + extension.size() > limit) {
        if (extension.size() + suffix.size() >= limit)
            extension.clear();
        stem.resize(std::min(stem.size(), limit - suffix.size() - extension.size()));
        // Do not end inside a UTF-8 sequence.
        while (!stem.empty() && (static_cast<unsigned char>(stem.back()) & 0xC0) == 0x80)
            stem.pop_back();
        // A lead byte whose continuation bytes were just cut is dropped too.
        if (!stem.empty() && static_cast<unsigned char>(stem.back()) >= 0xC0)
            stem.pop_back();
    }
    return stem + suffix + extension;
}
