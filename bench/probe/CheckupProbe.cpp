// checkup ROOT... [--fix] [--undo]: the diagnosis (one line per kind: kind, pending count), then
// with --fix the journalled changes (operation, paths; a link's texts), each failed item (kind,
// path, reason) and "result", done and failed as the dashboard counts them; then with --undo the
// restored and failed counts. All in one process, as a tab would do it. Exit code 1 when anything
// failed.
#include "Probe.h"
#include "ProbeSupport.h"

#include "Features/SendCheckup/SendCheckupEngine.h"

#include <cstdio>

namespace fs = std::filesystem;

namespace {

void printDiagnosis(const SendCheckupEngine &engine)
{
    std::printf("hangul\t%d\n", engine.hangul.pendingCount());
    std::printf("junk\t%d\n", engine.junk.pendingCount());
    std::printf("names\t%d\n", engine.names.pendingCount());
    std::printf("heic\t%lld\n", static_cast<long long>(engine.heic.pendingCount()));
    std::printf("message\t%s\n", engine.inferenceMessage().toStdString().c_str());
}

// Every item of the pass that failed: kind, path, the reason.
void printFailures(const SendCheckupEngine &engine)
{
    const auto print = [](const char *kind, const std::string &path, const QString &reason) {
        std::printf("failed\t%s\t%s\t%s\n", kind, path.c_str(), Probe::text(reason).c_str());
    };
    for (const auto &item : engine.heic.items())
        if (item.status.kind == HeicConvertEngine::Status::Kind::failed)
            print("heic", item.url.native(), item.status.text);
    for (const auto &item : engine.junk.items())
        if (item.status.kind == DSStoreCleanerEngine::Item::Status::Kind::failed)
            print("junk", item.url.native(), item.status.message);
    for (const auto &item : engine.hangul.items())
        if (item.status.kind == HangulRenameEngine::Item::Status::Kind::failed)
            print("hangul", item.url, item.status.message);
    for (const auto &link : engine.hangul.links.rows())
        if (link.status.kind == LinkRepair::Row::Status::Kind::failed)
            print("link", link.path, link.status.message);
    for (const auto &item : engine.names.items())
        if (item.status.kind == FilenameSanitizerEngine::Item::Status::Kind::failed)
            print("names", item.url.native(), item.status.message);
}

int checkup(const std::vector<std::string> &arguments)
{
    const auto parsed = Probe::parseArguments(arguments, {"--fix", "--undo"}, {}, true);
    const bool fix = parsed && parsed->has("--fix");
    const bool undo = parsed && parsed->has("--undo");
    if (!parsed || parsed->rest.empty() || (undo && !fix))
        return Probe::fail("usage: checkup ROOT... [--fix] [--undo]");
    const PathList roots(parsed->rest.begin(), parsed->rest.end());

    SendCheckupEngine engine;
    engine.addURLs(roots);
    printDiagnosis(engine);
    if (!fix)
        return 0;
    engine.fixAll();
    for (const auto &op : engine.journal()->operations()) {
        if (const auto *r = std::get_if<UndoJournal::Renamed>(&op))
            std::printf("renamed\t%.*s\t%s\n", int(r->from().size()), r->from().data(), r->to().c_str());
        else if (const auto *t = std::get_if<UndoJournal::Trashed>(&op))
            std::printf("trashed\t%.*s\t%.*s\n", int(t->original().size()), t->original().data(),
                        int(t->trash().size()), t->trash().data());
        else if (const auto *l = std::get_if<UndoJournal::Relinked>(&op))
            std::printf("relinked\t%s\t%s\t%s\n", l->change->path.c_str(), l->change->oldText.c_str(),
                        l->change->newText.c_str());
        else
            std::printf("created\t%s\n", std::get<UndoJournal::Created>(op).path.c_str());
    }
    printFailures(engine);
    std::printf("result\t%d done\t%d failed\n", engine.resolvedCount(), engine.failedCount());
    const bool failed = engine.failedCount() > 0;
    if (!undo)
        return failed ? 1 : 0;
    engine.undoLastFix();
    const auto result = *engine.lastUndoResult();
    std::printf("undo\t%d restored\t%d failed\n", result.restored, result.failed);
    return failed || result.failed > 0 ? 1 : 0;
}

const Probe::Registration registration("checkup", "ROOT... [--fix] [--undo]", checkup);

} // namespace
