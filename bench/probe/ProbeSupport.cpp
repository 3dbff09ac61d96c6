/*
 * Implements the helpers the probe subcommands share: opening the folder that holds an output
 * path, splitting an argument list into flags, valued options and the rest, turning sources into
 * an ordered list of archive entries, and writing the summary line. parseArguments fills an
 * Arguments that the subcommands then query through has and value. entriesFor names each source by
 * its last component and hands it to collect, which recurses into folders and appends entries in
 * walk order.
 */
#include "ProbeSupport.h"

#include "Core/Text.h"

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>

namespace fs = std::filesystem;

namespace Probe {

// A bare name such as "out.zip" has no parent path, so "." is opened; O_PATH needs no read
// permission on the folder, and a failed open hands -1 to the Descriptor.
Descriptor folderHolding(const std::filesystem::path &path)
{
    const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
    return Descriptor(::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
}

bool Arguments::has(const std::string &flag) const
{
    return std::find(flags.begin(), flags.end(), flag) != flags.end();
}

// Scans every pair and keeps overwriting, so "--password a --password b" yields "b"; nullopt when
// the option never appeared.
std::optional<std::string> Arguments::value(const std::string &name) const
{
    std::optional<std::string> found;
    for (const auto &[option, value] : values)
        if (option == name)
            found = value;
    return found;
}

std::optional<Arguments> parseArguments(const std::vector<std::string> &arguments,
                                        const std::vector<std::string> &flags,
                                        const std::vector<std::string> &valued, bool refuseUnknown)
{
    // Flags are tested before valued options, so a name in both lists counts as a flag. A valued
    // option in last place has no value and falls through: with refuseUnknown it returns nullopt,
    // otherwise ["x", "--password"] leaves rest as {"x", "--password"}.
    const auto known = [](const std::vector<std::string> &names, const std::string &argument) {
        return std::find(names.begin(), names.end(), argument) != names.end();
    };
    Arguments parsed;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const auto &argument = arguments[i];
        if (known(flags, argument))
            parsed.flags.push_back(argument);
        else if (known(valued, argument) && i + 1 < arguments.size())
            parsed.values.emplace_back(argument, arguments[++i]);
        else if (refuseUnknown && argument.rfind("--", 0) == 0)
            return std::nullopt;
        else
            parsed.rest.push_back(argument);
    }
    return parsed;
}

namespace {

// symlink_status means a link to a folder becomes a plain entry, not a walk; if the status call
// fails it is not a directory either, so the path is added as a file.
void collect(const fs::path &path, const std::string &entryName, EntryNames names,
             std::vector<ZipWriter::Source> &sources)
{
    std::error_code error;
    if (fs::is_directory(fs::symlink_status(path, error))) {
        sources.push_back({entryName + "/", path, true});
        std::vector<fs::path> children;
        for (const auto &child : fs::directory_iterator(path))
            children.push_back(child.path());
        // Sorting by path makes the entry order independent of the order the folder listing
        // returns.
        std::sort(children.begin(), children.end());
        for (const auto &child : children) {
            const std::string name = child.filename().native();
            collect(child, entryName + "/" + (names == EntryNames::nfc ? Text::toNfc(name) : name), names,
                    sources);
        }
    } else {
        sources.push_back({entryName, path, false});
    }
}

} // namespace

std::vector<ZipWriter::Source> entriesFor(const std::vector<std::string> &sources, EntryNames names)
{
    std::vector<ZipWriter::Source> entries;
    for (const auto &source : sources) {
        // lexically_normal keeps a trailing separator: "a/b/" stays "a/b/" with an empty filename,
        // so its parent "a/b" is taken and the entry is named "b". collect still gets the source
        // as given.
        auto normal = fs::path(source).lexically_normal();
        if (normal.filename().empty())
            normal = normal.parent_path();
        const std::string name = normal.filename().native();
        collect(source, names == EntryNames::nfc ? Text::toNfc(name) : name, names, entries);
    }
    return entries;
}

// For example, printSummary(3, {{"done", 2}}) prints "items 3, done 2".
void printSummary(std::size_t items, std::initializer_list<std::pair<const char *, long long>> counts)
{
    std::string line = "items " + std::to_string(items);
    for (const auto &[label, count] : counts)
        line += std::string(", ") + label + " " + std::to_string(count);
    std::fprintf(stderr, "%s\n", line.c_str());
}

} // namespace Probe
