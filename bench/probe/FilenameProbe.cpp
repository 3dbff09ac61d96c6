// hangul [--nfd] [--apply] ROOT...: status, path, new name (and the failure text) per item, then
// "link", status, path, new text (and the failure text) per link healed or rewritten.
// sanitize [--apply] ROOT...: status, path, new name, issues (and the failure text) per item.
// junk [--apply] ROOT...: status, kind, size, path, and where it went in the Trash (or the failure text).
// Without --apply the engines only scan. A summary goes to standard error; the exit code is 1 when
// an item failed.
#include "Probe.h"
#include "ProbeSupport.h"

#include "Features/DSStoreCleaner/DSStoreCleanerEngine.h"
#include "Features/FilenameSanitizer/FilenameSanitizerEngine.h"
#include "Features/HangulFilename/HangulRenameEngine.h"

#include <cstdio>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

// Parsed command line shared by the three subcommands; nfd can only become true for hangul,
// because parse refuses "--nfd" elsewhere.
struct Options {
    bool apply = false;
    bool nfd = false;
    std::vector<fs::path> roots;
};

// Builds the accepted flag list and parses with refuseUnknown on, so any other "--" argument
// (including "--nfd" for sanitize or junk) gives false and the caller prints its usage. Flags may
// sit anywhere among the roots, since everything that is not a flag goes to rest in order. Returns
// false as well when no root is left.
bool parse(const std::vector<std::string> &arguments, bool allowNfd, Options &options)
{
    std::vector<std::string> flags{"--apply"};
    if (allowNfd)
        flags.emplace_back("--nfd");
    const auto parsed = Probe::parseArguments(arguments, flags, {}, true);
    if (!parsed)
        return false;
    options.apply = parsed->has("--apply");
    options.nfd = parsed->has("--nfd");
    options.roots.assign(parsed->rest.begin(), parsed->rest.end());
    return !options.roots.empty();
}

using Probe::stateName;
using Probe::text;

// The form is set before the roots are added, and applyAll runs only after addURLs, so --apply
// acts on what that scan found.
int hangul(const std::vector<std::string> &arguments)
{
    Options options;
    if (!parse(arguments, true, options))
        return Probe::fail("usage: hangul [--nfd] [--apply] ROOT...");
    HangulRenameEngine engine;
    if (options.nfd)
        engine.setForm(HangulRenameEngine::Form::nfd);
    engine.addURLs(options.roots);
    if (options.apply)
        engine.applyAll();
    // One tab-separated line per item, its first column the state name from stateName, then path,
    // new name and the message text.
    for (const auto &item : engine.items())
        std::printf("%s\t%s\t%s\t%s\n", stateName(item.status.kind), item.url.c_str(), item.newName.c_str(),
                    text(item.status.message).c_str());
    // Link rows come after all items and carry a leading "link" column, so they cannot be mistaken
    // for item lines, whose first column is a state name.
    for (const auto &link : engine.links.rows())
        std::printf("link\t%s\t%s\t%s\t%s\n", stateName(link.status.kind), link.path.c_str(),
                    link.newText.c_str(), text(link.status.message).c_str());
    // The summary goes to standard error so standard output holds only the per-item table; the
    // link count is cast because every pair takes a long long.
    Probe::printSummary(engine.items().size(), {{"links", static_cast<long long>(engine.links.rows().size())},
                                                {"already normalized", engine.alreadyNormalizedCount()},
                                                {"unreadable", engine.unreadableCount()},
                                                {"done", engine.doneCount()},
                                                {"failed", engine.failedCount()}});
    // Exit code 1 only when the engine counts at least one failed item, otherwise 0.
    return engine.failedCount() > 0 ? 1 : 0;
}

int sanitize(const std::vector<std::string> &arguments)
{
    Options options;
    if (!parse(arguments, false, options))
        return Probe::fail("usage: sanitize [--apply] ROOT...");
    FilenameSanitizerEngine engine;
    engine.addURLs(options.roots);
    if (options.apply)
        engine.applyAll();
    // Issues are joined with "; " so the list stays inside one tab-separated column.
    for (const auto &item : engine.items())
        std::printf("%s\t%s\t%s\t%s\t%s\n", stateName(item.status.kind), item.originalPath.c_str(),
                    item.newName.c_str(), text(item.issues.join(QStringLiteral("; "))).c_str(),
                    text(item.status.message).c_str());
    // The unreadable count is read from the engine's scan field rather than from a method.
    Probe::printSummary(engine.items().size(), {{"scanned", engine.scannedCount()},
                                                {"unreadable", engine.scan.unreadableCount},
                                                {"done", engine.doneCount()},
                                                {"failed", engine.failedCount()}});
    return engine.failedCount() > 0 ? 1 : 0;
}

int junk(const std::vector<std::string> &arguments)
{
    Options options;
    if (!parse(arguments, false, options))
        return Probe::fail("usage: junk [--apply] ROOT...");
    DSStoreCleanerEngine engine;
    engine.addURLs(options.roots);
    if (options.apply)
        engine.trashAll();
    // Indexed by int(item.kind), so the order of these names must match the order of the engine's
    // item kind enumerators: the first enumerator prints "dsStore".
    static const char *kinds[] = {"dsStore", "appleDouble", "macosxFolder"};
    for (const auto &item : engine.items()) {
        // The last column is the Trash destination when trashedTo holds one, else the status
        // message.
        const std::string where = item.trashedTo ? item.trashedTo->native() : text(item.status.message);
        std::printf("%s\t%s\t%lld\t%s\t%s\n", stateName(item.status.kind), kinds[int(item.kind)],
                    static_cast<long long>(item.size), item.url.c_str(), where.c_str());
    }
    // "bytes" is the engine's pending size, which is not necessarily the total of the sizes
    // printed above.
    Probe::printSummary(engine.items().size(), {{"scanned", engine.scannedCount()},
                                                {"unreadable", engine.scan.unreadableCount},
                                                {"bytes", engine.pendingSize()},
                                                {"trashed", engine.trashedCount()},
                                                {"failed", engine.failedCount()}});
    return engine.failedCount() > 0 ? 1 : 0;
}

// Namespace-scope registrations run during static initialisation, before main looks the command up
// by name.
const Probe::Registration hangulCommand("hangul", "[--nfd] [--apply] ROOT...", hangul);
const Probe::Registration sanitizeCommand("sanitize", "[--apply] ROOT...", sanitize);
const Probe::Registration junkCommand("junk", "[--apply] ROOT...", junk);

} // namespace
