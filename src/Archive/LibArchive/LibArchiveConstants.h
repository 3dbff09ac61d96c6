#pragma once

#include "Archive/LibArchive/LibArchive.h"

#include <cstddef>
#include <sys/types.h>

// libarchive's constants as the bridge uses them, and the bridge's error.
namespace LibArchiveSupport {

constexpr int archiveOk = 0;
constexpr int archiveEof = 1;
constexpr int archiveWarn = -20;
constexpr mode_t typeMask = 0xF000;
constexpr mode_t typeDirectory = 0x4000;
constexpr mode_t typeRegular = 0x8000;
constexpr mode_t typeSymlink = 0xA000;
constexpr std::size_t blockSize = 65536;
// archive_format(): the format family, and the families the reader tells apart.
constexpr int formatBaseMask = 0xFF0000;
constexpr int formatEmpty = 0x60000;
constexpr int formatMtree = 0x80000;
constexpr int formatRaw = 0x90000;

using Error = LibArchive::ArchiveError;

} // namespace LibArchiveSupport
