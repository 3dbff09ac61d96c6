/*
 * Tells whether a scanned entry or a path is a folder without following links, calling lstat only
 * when the listing gave no type.
 */
#include "Core/Files/EntryType.h"

#include "Core/Files/LongPath.h"

#include <dirent.h>
#include <sys/stat.h>

namespace ScanSupport {

EntryType entryType(const Folder &folder, const DirectoryScan::Entry &entry)
{
    // A type from the listing needs no lstat, so the error stays 0.
    if (entry.type != DT_UNKNOWN)
        return {entry.type == DT_DIR, 0};
    struct stat st;
    const int error = folder.lstat(entry.name.c_str(), st);
    return {error == 0 && S_ISDIR(st.st_mode), error};
}

EntryType pathType(const std::filesystem::path &path)
{
    struct stat st;
    const int error = LongPath::lstat(path, st);
    return {error == 0 && S_ISDIR(st.st_mode), error};
}

std::int64_t entrySize(const std::filesystem::path &path)
{
    struct stat st;
    // A failed lstat gives size 0, the same as an empty file.
    return LongPath::lstat(path, st) == 0 ? std::int64_t(st.st_size) : 0;
}

} // namespace ScanSupport
