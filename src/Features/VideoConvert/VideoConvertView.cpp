/*
 * Wires a VideoConvertEngine into the shared tool page. setup() supplies the texts, the drop
 * options and row callbacks that read the engine through the view pointer, and refresh() turns the
 * engine's counts into the summary and the bottom bar state. The page redraws on the engine
 * signals listed in the constructor. A page closed during a conversion hands its engine to the
 * application instead of destroying it.
 */
#include "Features/VideoConvert/VideoConvertView.h"

#include "Core/ByteCount.h"
#include "Core/Localization.h"
#include "Ui/BottomBarWidget.h"

#include <QCoreApplication>

// setup() runs inside the base initializer, before engine_ is set, so the lambdas may dereference
// view->engine_ only later, when they are called.
ToolPageWidget::Setup VideoConvertView::setup(VideoConvertView *view)
{
    // The busy callback counts a codec reading under way as busy, as well as a running conversion.
    return {
        L("아이폰 영상 변환"),
        L("MOV·HEVC를 MP4로"),
        {QStringLiteral("film"),
         L("영상 파일이나 폴더를 끌어다 놓으세요"),
         {L("원본은 그대로 두고 같은 폴더에 MP4를 만듭니다")},
         L("영상 선택…"),
         L("아이폰 영상은 HEVC 코덱과 MOV 형식이라 Windows에서 화면이 안 나오거나 아예 재생되지 않는 경우가 많습니다. 어디서나 재생되는 MP4(H.264)로 변환해 드립니다. 영상 길이에 따라 시간이 걸릴 수 있습니다.")},
        {true, true, L("추가"), L("변환할 영상이나 폴더를 선택하세요")},
        rowsOf(
            [view]() -> const auto & { return view->engine_->items(); },
            [view](int i) { return view->row(i); },
            [view] { return view->engine_->isAnalyzing() || view->engine_->isWorking(); }),
    };
}

VideoConvertView::VideoConvertView(std::unique_ptr<VideoConvertEngine> engine, QWidget *parent)
    : ToolPageWidget(setup(this), parent), engine_(std::move(engine))
{
    setObjectName(QStringLiteral("page.videoConverter"));
    // The run goes on in the engine's worker; the page follows its signals.
    setBottomActions([this] { engine_->clear(); }, [this] { engine_->convertAll(); });
    // Every listed signal leads to a redraw, including the two that mark the end of analysis and
    // of conversion.
    refreshOn(engine_.get(), &VideoConvertEngine::itemsChanged, &VideoConvertEngine::scannedRootsChanged,
              &VideoConvertEngine::skippedCountChanged, &VideoConvertEngine::isWorkingChanged,
              &VideoConvertEngine::analysisFinished, &VideoConvertEngine::conversionFinished);
    // Shown when the dropped items held no MOV, MP4 or M4V file.
    results()->emptyState()->setContent(QStringLiteral("film"), L("영상 파일이 없습니다"),
                                        L("끌어다 놓은 항목에서 MOV·MP4·M4V 영상을 찾지 못했습니다."));
    refreshNow();
}

VideoConvertView::~VideoConvertView()
{
    // Leaving the page (another tool, a closed tab) must not stop a conversion half-way: the
    // running engine goes to the application and removes itself when its run has ended. Quitting
    // the application still ends it, and the export in progress removes its partial file.
    if (engine_->isWorking()) {
        // After release() engine_ is null. An idle engine is instead destroyed with the page,
        // which sets the stop flag and joins its threads.
        VideoConvertEngine *engine = engine_.release();
        engine->setParent(QCoreApplication::instance());
        connect(engine, &VideoConvertEngine::conversionFinished, engine, &QObject::deleteLater);
    }
}

void VideoConvertView::addPaths(const std::vector<std::filesystem::path> &paths)
{
    engine_->addURLs(paths);
}

// index must lie within items(); the status kind chooses the badge, and a failed item shows its
// message through fail().
ResultRow VideoConvertView::row(int index) const
{
    using Kind = VideoConvertEngine::Status::Kind;
    const auto &item = engine_->items()[std::size_t(index)];
    ResultRow row = ResultRow::forPath(item.url);
    row.symbol = QStringLiteral("film.fill");
    row.size = ByteCount::fileStyle(item.size);
    switch (item.status.kind) {
    case Kind::pending:
        row.badge = RowBadge::capsule(item.status.text, Tone::orange);
        break;
    case Kind::alreadyOk:
        row.badge = RowBadge::plain(item.status.text, Tone::secondary);
        break;
    case Kind::done:
        row.badge = RowBadge::done(item.status.text);
        break;
    case Kind::failed:
        row.fail(item.status.text);
        break;
    case Kind::analyzing:
        row.badge = RowBadge::spinner();
        break;
    case Kind::converting:
        row.badge = RowBadge::spinner(L("변환 중…"));
        break;
    }
    return row;
}

void VideoConvertView::refresh()
{
    // Results show as soon as any root has been scanned, even when no video was found.
    showResults(!engine_->scannedRoots().empty());
    results()->sync();
    const auto pending = engine_->pendingCount();
    QStringList parts;
    // Zero counts are left out; for example, 3 pending and 1 already compatible add those two
    // parts around whatever addDoneAndFailed() adds.
    if (pending >= 1)
        parts << L("변환 대상 %lld개", pending);
    addDoneAndFailed(parts, engine_->doneCount(), engine_->failedCount());
    if (engine_->alreadyOkCount() >= 1)
        parts << L("이미 호환 %lld개", engine_->alreadyOkCount());
    // While a run is going the bar is busy and clearing is disabled; the convert action is enabled
    // only when something is pending and no run is under way.
    const bool working = engine_->isWorking();
    bottomBar()->setBusy(working);
    bottomBar()->setClearEnabled(!working);
    // Folders the scan could not open would otherwise go unmentioned.
    showSummary(parts, engine_->scan.unreadableCount,
                working ? L("변환 중…") : L("%lld개 MP4로 변환", pending), pending > 0 && !working);
}
