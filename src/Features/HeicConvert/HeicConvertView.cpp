/*
 * Shows the HEIC engine's items as a result list on a tool page. setup supplies the page's texts
 * and a row source that asks the engine for items and rows on demand. The constructor wires the
 * bottom actions, and the engine's change signals, to refresh. refresh rebuilds the list and its
 * summary from the engine's counts.
 */
#include "Features/HeicConvert/HeicConvertView.h"

#include "Core/ByteCount.h"
#include "Core/Localization.h"

// The row source captures only the view; engine_ is read each time the list asks for its items or
// a row.
ToolPageWidget::Setup HeicConvertView::setup(HeicConvertView *view)
{
    return {
        L("HEIC 사진 변환"),
        L("아이폰 사진을 JPG로"),
        {QStringLiteral("photo.on.rectangle.angled"),
         L("HEIC 사진이나 폴더를 끌어다 놓으세요"),
         {L("원본은 그대로 두고 같은 폴더에 JPG를 만듭니다")},
         L("사진 선택…"),
         L("아이폰과 맥은 사진을 HEIC 형식으로 저장하는데, Windows에서는 별도 코덱 없이 열리지 않습니다. JPG로 변환해서 보내면 어디서나 열립니다. 촬영 정보와 사진 방향은 그대로 유지됩니다.")},
        {true, true, L("추가"), L("변환할 HEIC 사진이나 폴더를 선택하세요")},
        rowsOf(
            [view]() -> const auto & { return view->engine_->items(); },
            [view](int i) { return view->row(i); }),
    };
}

HeicConvertView::HeicConvertView(std::unique_ptr<HeicConvertEngine> engine, QWidget *parent)
    : ToolPageWidget(setup(this), parent), engine_(std::move(engine))
{
    setObjectName(QStringLiteral("page.heicConverter"));
    // The first action empties the engine's list; the second converts every pending photo on this
    // thread, so the page returns only after the whole pass.
    setBottomActions([this] { engine_->clear(); }, [this] { engine_->convertAll(); });
    // A change to the items, the scanned roots or the skipped count redraws the page.
    refreshOn(engine_.get(), &HeicConvertEngine::itemsChanged, &HeicConvertEngine::scannedRootsChanged,
              &HeicConvertEngine::skippedCountChanged);
    results()->emptyState()->setContent(
        QStringLiteral("photo"), L("HEIC 사진이 없습니다"),
        L("끌어다 놓은 항목에서 HEIC/HEIF 사진을 찾지 못했습니다.\n다른 파일을 끌어다 놓으면 이어서 검사합니다."));
    refreshNow();
}

void HeicConvertView::addPaths(const std::vector<std::filesystem::path> &paths)
{
    engine_->addURLs(paths);
}

ResultRow HeicConvertView::row(int index) const
{
    using Kind = HeicConvertEngine::Status::Kind;
    // index must lie within the engine's items; it is not checked here.
    const auto &item = engine_->items()[std::size_t(index)];
    ResultRow row = ResultRow::forPath(item.url);
    row.symbol = QStringLiteral("photo.fill");
    row.size = ByteCount::fileStyle(item.size);
    // Pending rows carry a waiting capsule, done rows the JPEG's file name, and failed rows the
    // failure message.
    switch (item.status.kind) {
    case Kind::pending:
        row.badge = RowBadge::capsule(L("변환 대기"));
        break;
    case Kind::done:
        row.badge = RowBadge::done(item.status.text);
        break;
    case Kind::failed:
        row.fail(item.status.text);
        break;
    }
    return row;
}

void HeicConvertView::refresh()
{
    // The list replaces the drop prompt once any root has been scanned, even when it held no HEIC
    // photo.
    showResults(!engine_->scannedRoots().empty());
    results()->sync();
    const auto pending = engine_->pendingCount();
    QStringList parts;
    if (pending >= 1)
        parts << L("HEIC %lld장 (%@)", pending, ByteCount::fileStyle(engine_->pendingSize()));
    if (engine_->doneCount() >= 1)
        parts << L("완료 %lld장", engine_->doneCount());
    if (engine_->failedCount() >= 1)
        parts << L("실패 %lld장", engine_->failedCount());
    // The action label carries the pending count, and the last argument is true only while one or
    // more photos are pending.
    showSummary(parts, engine_->scan.unreadableCount, L("%lld장 JPG로 변환", pending), pending > 0);
}
