/*
 * Small helpers that the archive code shares: CRC-32 through libdeflate, reading a whole file with
 * a ZipError on failure, and pure string work on "/"-separated entry names. nameParts splits a
 * name into parts, and joinedParts puts parts back together. leavesDestination expects the parts
 * that nameParts gives for the same name. belowPrefix and isMacJunk work on the raw name without
 * allocating.
 */
#include "Archive/ArchiveFiles.h"

#include "Core/FilePath.h"

#include <libdeflate.h>

#include <algorithm>
#include <cerrno>

namespace fs = std::filesystem;

std::uint32_t crc32Update(std::uint32_t crc, std::span<const std::uint8_t> bytes)
{
    // libdeflate takes the running CRC and returns the updated one, so calls chain over chunks
    // starting from 0.
    return libdeflate_crc32(crc, bytes.data(), bytes.size());
}

std::uint32_t crc32(std::span<const std::uint8_t> bytes)
{
    return bytes.empty() ? 0 : crc32Update(0, bytes);
}

std::vector<std::uint8_t> readWholeFile(const fs::path &path)
{
    auto bytes = readRegularFile(path);
    if (!bytes) {
        // errno is saved at once, before building the message can change it. A value of 0 is
        // reported as a file that is not regular.
        const int error = errno;
        const QString shown = FilePath::display(path);
        throw ZipError::ioError(error != 0 ? FileError::readFailed(shown, error)
                                           : FileError::readFailed(shown, FileError::ReadFault::notRegular));
    }
    return std::move(*bytes);
}

std::vector<std::string> nameParts(std::string_view entryName)
{
    std::vector<std::string> parts;
    // One allocation, however deep the name.
    parts.reserve(std::size_t(std::count(entryName.begin(), entryName.end(), '/')) + 1);
    std::size_t start = 0;
    // The `<=` takes the text after the last slash: "a//b/" yields a and b, and the empty pieces
    // are skipped.
    while (start <= entryName.size()) {
        std::size_t slash = entryName.find('/', start);
        if (slash == std::string_view::npos)
            slash = entryName.size();
        if (slash > start)
            parts.emplace_back(entryName.substr(start, slash - start));
        // After the last part, slash equals size, so start passes the end and the loop stops.
        start = slash + 1;
    }
    return parts;
}

std::string joinedParts(std::span<const std::string> parts)
{
    std::string joined;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0)
            joined += '/';
        joined += parts[i];
    }
    return joined;
}

std::optional<std::string_view> belowPrefix(std::string_view entryName,
                                            const std::optional<std::string> &prefix)
{
    if (!prefix)
        return entryName;
    // Names are matched by bytes only, so a prefix "a" without a slash would also match "ab". A
    // name equal to the prefix is the prefix's own folder and is dropped.
    if (!entryName.starts_with(*prefix) || entryName == *prefix)
        return std::nullopt;
    return entryName.substr(prefix->size());
}

bool leavesDestination(std::string_view entryName, const std::vector<std::string> &parts)
{
    // ".." is checked on whole parts, so "a..b" passes while "a/../b" is caught.
    return entryName.starts_with('/') || entryName.find('\0') != std::string_view::npos ||
           std::find(parts.begin(), parts.end(), "..") != parts.end();
}

bool isMacJunk(std::string_view entryName)
{
    std::string_view last;
    bool any = false;
    std::size_t start = 0;
    while (start <= entryName.size()) {
        const auto slash = entryName.find('/', start);
        const std::string_view piece =
            entryName.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        if (!piece.empty()) {
            // A "__MACOSX" part at any depth ends the walk at once.
            if (piece == "__MACOSX")
                return true;
            last = piece;
            any = true;
        }
        if (slash == std::string_view::npos)
            break;
        start = slash + 1;
    }
    if (!any)
        return false;
    // Only the last non-empty part decides: "._x/y" is kept, while "y/._x" and "a/.DS_Store/" are
    // junk.
    return last == ".DS_Store" || last.starts_with("._");
}
