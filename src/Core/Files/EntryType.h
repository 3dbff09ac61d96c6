#pragma once

#include "Core/Files/DirectoryScan.h"
#include "Core/Files/Folder.h"

#include <cstdint>
#include <filesystem>

// What lstat says of a scanned entry.
namespace ScanSupport {

// Whether a listed entry is a folder (a link never is): the type the listing gave, else lstat.
// `error` is lstat's errno value when one was needed and failed (ENOENT: gone since the listing).
struct EntryType {
    bool isDirectory = false;
    int error = 0;
};
EntryType entryType(const Folder &folder, const DirectoryScan::Entry &entry);

// The same for a path of any length: lstat (links not followed), with its errno value when it failed.
EntryType pathType(const std::filesystem::path &path);

// The size lstat gives (a link's own), or 0 when it cannot be had.
std::int64_t entrySize(const std::filesystem::path &path);

} // namespace ScanSupport
