#include "Features/ZipKorean/ExtractionPlan.h"

#include "Archive/ArchiveFiles.h"
#include "Core/PathExtension.h"
#include "Core/Text.h"

#include <algorithm>
#include <set>
#include <string_view>

namespace fs = std::filesystem;

namespace {

// A name the file system would cut short or resolve elsewhere never names the result.
bool usable(const std::string &name)
{
    return name != "." && name != ".." && name.find('\0') == std::string::npos;
}

// The single top-level folder that holds every candidate, if there is one.
std::optional<std::string> topFolder(const std::vector<const ArchiveRow *> &candidates)
{
    std::set<std::string, std::less<>> tops;
    for (const ArchiveRow *row : candidates) {
        // The first of the name's nameParts, without splitting a deep name whole.
        const std::string_view name = row->name;
        const auto start = name.find_first_not_of('/');
        if (start != std::string_view::npos) {
            const std::string_view top = name.substr(start, name.find('/', start) - start);
            if (tops.find(top) == tops.end())
                tops.emplace(top);
        }
    }
    // "." and ".." name the archive's own root, as in tarballs made with "tar -C dir ... .".
    if (tops.size() != 1 || !usable(*tops.begin()))
        return std::nullopt;
    const std::string &r = *tops.begin();
    const std::string below = r + "/";
    const bool allBelow = std::all_of(candidates.begin(), candidates.end(), [&](const ArchiveRow *row) {
        return row->name.starts_with(below) || (row->name == r && row->isDirectory);
    });
    return allBelow ? std::optional(r) : std::nullopt;
}

// The archive's name without its last extension, and without a "tar" one before it.
std::string archiveStem(const fs::path &archive)
{
    std::string base = splitExtension(archive.filename().native()).first;
    const auto inner = splitExtension(base);
    if (!inner.second.empty() && lowerExtension(inner.second) == "tar")
        base = inner.first;
    return Text::toNfc(base);
}

} // namespace

ExtractionPlan planExtraction(const std::vector<ArchiveRow> &rows, const fs::path &archive,
                              bool skippingMacJunk, const std::function<bool(const fs::path &)> &taken)
{
    ExtractionPlan plan;
    std::vector<const ArchiveRow *> candidates;
    for (const auto &row : rows)
        if (!skippingMacJunk || !row.isMacJunk)
            candidates.push_back(&row);
    if (candidates.empty()) {
        plan.outcome = ExtractionPlan::Outcome::nothingToExtract;
        return plan;
    }
    plan.anyFile = std::any_of(candidates.begin(), candidates.end(),
                               [](const ArchiveRow *row) { return !row->isDirectory; });

    const ArchiveRow &first = *candidates.front();
    std::string name;
    if (candidates.size() == 1 && !first.isDirectory && first.name.find('/') == std::string::npos &&
        usable(first.name)) {
        plan.loneFile = true;
        name = first.name;
    } else if (const auto top = topFolder(candidates)) {
        plan.prefix = *top + "/";
        name = *top;
    } else {
        name = archiveStem(archive);
    }
    plan.wanted = fs::path(archive.parent_path().native() + "/" + name);
    const auto target = freeName(plan.wanted, taken);
    if (!target)
        plan.outcome = ExtractionPlan::Outcome::noFreeName;
    else
        plan.target = *target;
    return plan;
}
