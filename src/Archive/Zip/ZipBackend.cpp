/*
 * Connects the archive backend interface to the ZIP reader and writer. Listing and extraction both
 * open the archive through ArchiveInput and take the entry list from ZipReader::readEntries.
 * Extraction then writes either one chosen file or every entry. Creation turns the options into an
 * encryption mode and gives the password to ZipWriter as UTF-8 bytes.
 */
#include "Archive/Zip/ZipBackend.h"
#include "Core/Files/AtomicFile.h"

#include "Archive/ArchiveFiles.h"
#include "Archive/ArchiveInput.h"
#include "Archive/Zip/ZipReader.h"
#include "Archive/Zip/ZipWriter.h"
#include "Core/Text.h"

#include <algorithm>

namespace fs = std::filesystem;

// The password argument is unused: listing needs only the entries, and each entry's encryption
// flag sets needsPassword.
ArchiveBackend::Listing ZipBackend::list(const fs::path &archive, const QString &) const
{
    const ArchiveInput input = ArchiveInput::open(archive);
    Listing listing;
    for (const ZipEntry &entry : ZipReader::readEntries(input)) {
        const bool encrypted = entry.isEncrypted();
        listing.entries.push_back({entry.decodedName, entry.isDirectory, entry.uncompressedSize,
                                   entry.encoding == ZipEntry::NameEncoding::cp949, encrypted});
        // The password is asked for whenever an entry is protected; a wrong one shows on extraction.
        listing.needsPassword = listing.needsPassword || encrypted;
    }
    return listing;
}

std::int64_t ZipBackend::extract(const fs::path &archive, const ExtractOptions &options) const
{
    const ArchiveInput input = ArchiveInput::open(archive);
    const auto entries = ZipReader::readEntries(input);
    const std::string password = Text::utf8(options.password);
    // With a single-file target, only the first entry that is neither a directory nor a symbolic
    // link is written. When Mac junk is being skipped, that entry must also not be junk. The
    // result is 1, or 0 when no entry qualifies.
    if (options.singleFileTarget) {
        const auto entry = std::find_if(entries.begin(), entries.end(), [&](const ZipEntry &e) {
            return !e.isDirectory && !e.isSymbolicLink &&
                   (!options.skippingMacJunk || !isMacJunk(e.decodedName));
        });
        if (entry == entries.end())
            return 0;
        ZipReader::extractFile(*entry, input, password, *options.singleFileTarget, options.destinationFolder);
        return 1;
    }
    // The count comes from the result's extracted field; prefix stripping and junk skipping are
    // left to ZipReader.
    return ZipReader::extract(entries, input, options.destination, options.skippingMacJunk,
                              options.strippingPrefix, password, options.destinationFolder)
        .extracted;
}

void ZipBackend::create(AtomicFile &out, const std::vector<ZipWriter::Source> &sources,
                        const CreateOptions &options) const
{
    // An empty password means no encryption whatever zipAes256 says. A non-empty one gives AES-256
    // when zipAes256 is set and the traditional cipher otherwise.
    const auto encryption = options.password.isEmpty() ? ZipWriter::Encryption::none
                            : options.zipAes256        ? ZipWriter::Encryption::aes256
                                                       : ZipWriter::Encryption::traditional;
    ZipWriter::create(out, sources, Text::utf8(options.password), encryption);
}
