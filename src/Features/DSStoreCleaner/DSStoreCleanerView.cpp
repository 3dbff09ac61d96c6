/*
 * Builds the cleaner's page around an engine it owns. setup gives the page its texts and a row
 * source that reads the engine's items through row, and the constructor adds the kind menu and
 * wires the bottom buttons to the engine's clear and trashAll. A kind toggle calls its engine
 * setter, which rescans, and then refreshes at once. The engine's signals are handed to refreshOn.
 * refresh brings the toggles back in line with the flags under a signal blocker, then redraws the
 * results, the empty-state text and the summary from the engine's counts.
 */
#include "Features/DSStoreCleaner/DSStoreCleanerView.h"

#include "Core/ByteCount.h"
#include "Core/Localization.h"
#include "Ui/PageStyle.h"
#include "Ui/SymbolIcon.h"

#include <QAction>
#include <QMenu>
#include <QToolButton>

ToolPageWidget::Setup DSStoreCleanerView::setup(DSStoreCleanerView *view)
{
    // setup runs inside the base-class initializer, before engine_ is set, so the row lambdas
    // capture only view and reach engine_ later, when rows are read.
    return {
        L(".DS_Store 청소"),
        L("맥이 남긴 숨김 파일 정리"),
        {QStringLiteral("sparkles"),
         L("정리할 폴더를 여기에 끌어다 놓으세요"),
         {L("하위 폴더까지 모두 검사해서 맥이 남긴 숨김 파일을 찾아냅니다")},
         L("폴더 선택…"),
         L("맥은 폴더를 열어보기만 해도 .DS_Store 같은 숨김 파일을 만듭니다. USB나 압축 파일로 Windows 사용자에게 보내면 지저분해 보이는 원인이죠. 찾은 파일은 완전히 삭제하지 않고 휴지통으로 옮기므로 실수해도 되돌릴 수 있습니다.")},
        {false, true, L("추가"), L("청소할 폴더를 선택하세요")},
        rowsOf(
            [view]() -> const auto & { return view->engine_->items(); },
            [view](int i) { return view->row(i); }),
    };
}

DSStoreCleanerView::DSStoreCleanerView(std::unique_ptr<DSStoreCleanerEngine> engine, QWidget *parent)
    : ToolPageWidget(setup(this), parent), engine_(std::move(engine))
{
    setObjectName(QStringLiteral("page.dsStoreCleaner"));

    // Toolbar: the menu of kinds, each toggle bound both ways to its engine flag.
    kindMenu_ = new QToolButton;
    kindMenu_->setObjectName(QStringLiteral("kindMenu"));
    kindMenu_->setText(L("검사 대상"));
    kindMenu_->setIcon(QIcon(SymbolIcon::pixmap(QStringLiteral("line.3.horizontal.decrease.circle"), 16,
                                                palette().color(QPalette::ButtonText), devicePixelRatioF())));
    kindMenu_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    kindMenu_->setPopupMode(QToolButton::InstantPopup);
    kindMenu_->setToolTip(L("어떤 종류의 파일을 청소할지 선택합니다."));
    auto *menu = new QMenu(kindMenu_);
    // Each action calls its setter through a member pointer. The setter rescans even when the
    // value is unchanged, and refreshNow then redraws straight away.
    auto toggle = [&](const QString &text, void (DSStoreCleanerEngine::*set)(bool)) {
        QAction *action = menu->addAction(text);
        action->setCheckable(true);
        connect(action, &QAction::toggled, this, [this, set](bool on) {
            ((*engine_).*set)(on);
            refreshNow();
        });
        return action;
    };
    dsStore_ = toggle(L(".DS_Store 파일"), &DSStoreCleanerEngine::setIncludeDSStore);
    appleDouble_ = toggle(L("._ 파일 (AppleDouble)"), &DSStoreCleanerEngine::setIncludeAppleDouble);
    macosx_ = toggle(L("__MACOSX 폴더"), &DSStoreCleanerEngine::setIncludeMacosx);
    kindMenu_->setMenu(menu);
    addToolbarWidget(kindMenu_);

    // The first action clears the engine's list; the second moves every pending item to the Trash
    // in one pass.
    setBottomActions([this] { engine_->clear(); }, [this] { engine_->trashAll(); });
    refreshOn(engine_.get(), &DSStoreCleanerEngine::includeDSStoreChanged,
              &DSStoreCleanerEngine::includeAppleDoubleChanged, &DSStoreCleanerEngine::includeMacosxChanged,
              &DSStoreCleanerEngine::itemsChanged, &DSStoreCleanerEngine::scannedRootsChanged,
              &DSStoreCleanerEngine::scannedCountChanged, &DSStoreCleanerEngine::unreadableCountChanged,
              &DSStoreCleanerEngine::itemChanged);
    // The actions start unchecked; this first refresh checks them to match the engine's flags,
    // which all default to on.
    refreshNow();
}

QAction *DSStoreCleanerView::kindToggle(DSStoreCleanerEngine::Kind kind) const
{
    switch (kind) {
    case DSStoreCleanerEngine::Kind::dsStore:
        return dsStore_;
    case DSStoreCleanerEngine::Kind::appleDouble:
        return appleDouble_;
    case DSStoreCleanerEngine::Kind::macosxFolder:
        return macosx_;
    }
    // Reached only for a value outside the three enumerators.
    return nullptr;
}

void DSStoreCleanerView::addPaths(const std::vector<std::filesystem::path> &paths)
{
    engine_->addURLs(paths);
}

ResultRow DSStoreCleanerView::row(int index) const
{
    using Status = DSStoreCleanerEngine::Item::Status::Kind;
    // index comes from the row source built in setup, which reads the same items() vector.
    const auto &item = engine_->items()[std::size_t(index)];
    // Only the __MACOSX kind is a folder, so the kind alone picks the icon and its tone.
    const bool folder = item.kind == DSStoreCleanerEngine::Kind::macosxFolder;
    ResultRow row = ResultRow::forPath(item.url);
    row.symbol = folder ? QStringLiteral("folder.fill") : QStringLiteral("doc.fill");
    row.symbolTone = folder ? Tone::cyan : Tone::secondary;
    row.size = ByteCount::fileStyle(item.size);
    switch (item.status.kind) {
    case Status::pending:
        row.badge = RowBadge::capsule(L("삭제 대기"));
        break;
    case Status::trashed:
        row.badge = RowBadge::done(L("휴지통으로 이동"));
        break;
    case Status::failed:
        row.fail(item.status.message);
        break;
    }
    return row;
}

void DSStoreCleanerView::refresh()
{
    // The toggles follow the flags without feeding back into the engine.
    for (auto [action, on] : {std::pair{dsStore_, engine_->includeDSStore()},
                              std::pair{appleDouble_, engine_->includeAppleDouble()},
                              std::pair{macosx_, engine_->includeMacosx()}}) {
        // Only a state that differs is set, and the blocker keeps toggled from firing. Otherwise
        // the setter would run again and start a second rescan.
        if (action->isChecked() != on) {
            const QSignalBlocker block(action);
            action->setChecked(on);
        }
    }
    // Results show as soon as any root has been scanned, even with no items, so the empty state
    // can report how many entries were examined.
    showResults(!engine_->scannedRoots().empty());
    results()->emptyState()->setContent(
        QStringLiteral("checkmark.seal.fill"), L("이미 깨끗합니다"),
        L("%lld개 항목을 검사했지만 청소할 파일이 없습니다.\n다른 폴더를 끌어다 놓으면 이어서 검사합니다.",
          engine_->scannedCount()));
    results()->sync();

    const int pending = engine_->pendingCount();
    QStringList parts;
    // The cleanup part appears only when something is pending, for example not after a pass that
    // trashed everything.
    if (pending >= 1)
        parts << L("청소 대상 %lld개 (%@)", pending, ByteCount::fileStyle(engine_->pendingSize()));
    addDoneAndFailed(parts, engine_->trashedCount(), engine_->failedCount());
    parts << L("검사 %lld개", engine_->scannedCount());
    showSummary(parts, engine_->scan.unreadableCount, L("%lld개 휴지통으로", pending), pending > 0);
}
