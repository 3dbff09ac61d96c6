/*
 * Holds the constant tables that route archives to code: a short list of extensions that our own
 * readers handle, and one row for each format that can be created, naming its writers. Lookups are
 * linear scans over these arrays. make turns the chosen Backend into a new ArchiveBackend object
 * and hands libarchive the format it writes.
 */
#include "Archive/ArchiveFormats.h"

#include "Archive/LibArchive/LibArchiveBackend.h"
#include "Archive/SevenZip/SevenZipBackend.h"
#include "Archive/Zip/ZipBackend.h"
#include "Core/PathExtension.h"

#include <algorithm>
#include <array>
#include <string>

namespace ArchiveFormats {

namespace {

using WF = LibArchive::WriteFormat;

// The extensions (lower case) our own code reads; libarchive claims every other one it names.
struct OwnReader {
    std::string_view extension;
    ReadRoute route;
};
// 7z falls back to libarchive when our reader reports a feature it lacks; zip has no fallback.
constexpr std::array ownReaders{
    OwnReader{"zip", {Backend::zip, std::nullopt}},
    OwnReader{"7z", {Backend::sevenZip, Backend::libArchive}},
};

// The rows are in the order writeRoutes offers. zip uses our own writer with or without a
// password. 7z is written by libarchive unless a password calls for our own 7z writer. make passes
// the format only to LibArchiveBackend, so zip's WF::tar is not used there.
constexpr std::array<WriteRoute, 6> writers{{
    {CreateFormat::zip, "zip", "zip", true, Backend::zip, Backend::zip, WF::tar, false},
    {CreateFormat::sevenZip, "sevenZip", "7z", true, Backend::libArchive, Backend::sevenZip, WF::sevenZip,
     true},
    {CreateFormat::tar, "tar", "tar", false, Backend::libArchive, Backend::libArchive, WF::tar, false},
    {CreateFormat::tarGz, "tarGz", "tar.gz", false, Backend::libArchive, Backend::libArchive, WF::tarGz,
     false},
    {CreateFormat::tarBz2, "tarBz2", "tar.bz2", false, Backend::libArchive, Backend::libArchive, WF::tarBz2,
     false},
    {CreateFormat::tarXz, "tarXz", "tar.xz", false, Backend::libArchive, Backend::libArchive, WF::tarXz,
     false},
}};

} // namespace

std::optional<ReadRoute> readRouteOf(const std::filesystem::path &file)
{
    const std::string extension = lowerExtension(file);
    const auto own = std::find_if(ownReaders.begin(), ownReaders.end(),
                                  [&](const OwnReader &row) { return row.extension == extension; });
    // Our own readers are tried first, so they win over libarchive's list for the same extension.
    if (own != ownReaders.end())
        return own->route;
    if (LibArchive::supportedExtensions().count(extension) != 0)
        return ReadRoute{Backend::libArchive, std::nullopt};
    return std::nullopt;
}

std::span<const WriteRoute> writeRoutes()
{
    return writers;
}

const WriteRoute &writeRouteOf(CreateFormat format)
{
    // Every CreateFormat value has a row, so the search always finds one and is dereferenced
    // without a check.
    return *std::find_if(writers.begin(), writers.end(),
                         [&](const WriteRoute &route) { return route.format == format; });
}

Backend writerOf(CreateFormat format, bool withPassword)
{
    const WriteRoute &route = writeRouteOf(format);
    // The tar rows do not support a password, so a password still picks their plain writer. 7z
    // gives sevenZip with a password and libArchive without one.
    return withPassword && route.supportsPassword ? route.lockedWriter : route.writer;
}

std::unique_ptr<ArchiveBackend> make(Backend backend, LibArchive::WriteFormat format)
{
    switch (backend) {
    case Backend::zip:
        return std::make_unique<ZipBackend>();
    case Backend::sevenZip:
        return std::make_unique<SevenZipBackend>();
    case Backend::libArchive:
        break;
    }
    // `format` is used only on this path.
    return std::make_unique<LibArchiveBackend>(format);
}

} // namespace ArchiveFormats
