/*
 * Shows the result of an update check in a message box, and builds the two controls that start a
 * check: a menu action and a push button. Both controls first call presentResults, which connects
 * the shared updater's checkFinished signal to show no more than once for each updater object.
 * Each control then owns a CheckForUpdatesViewModel that keeps it enabled only while a check can
 * run, and starts a check when the control is triggered. The message box has no owner and frees
 * itself once it is closed.
 */
#include "App/UpdateCheck.h"

#include "Core/AppInfo.h"
#include "Core/Localization.h"
#include "Platform/Updater.h"

#include <QAction>
#include <QDesktopServices>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QUrl>

namespace UpdateCheck {

namespace {

void show(const UpdateCheckResult &result)
{
    // No parent: the box is a window of its own, and WA_DeleteOnClose frees it when it closes.
    auto *box = new QMessageBox;
    box->setObjectName(QStringLiteral("updateResult"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowTitle(L("업데이트 확인"));
    switch (result.kind) {
    case UpdateCheckResult::Kind::upToDate:
        box->setIcon(QMessageBox::Information);
        box->setText(L("최신 버전을 사용하고 있습니다. (%@)", AppInfo::shortVersion()));
        break;
    case UpdateCheckResult::Kind::newVersion: {
        box->setIcon(QMessageBox::Information);
        box->setText(L("새 버전 %@이(가) 나왔습니다.", result.version));
        // With no address the box offers only OK. The URL is copied into the lambda, so the lambda
        // does not depend on `result` after this returns.
        if (!result.address.isEmpty()) {
            QPushButton *open = box->addButton(L("내려받기 페이지 열기"), QMessageBox::AcceptRole);
            const QUrl address(result.address);
            QObject::connect(open, &QPushButton::clicked, [address] { QDesktopServices::openUrl(address); });
        }
        break;
    }
    case UpdateCheckResult::Kind::failed:
        box->setIcon(QMessageBox::Warning);
        box->setText(L("업데이트를 확인하지 못했습니다."));
        box->setInformativeText(result.detail);
        break;
    }
    // Esc and the title bar's close press OK, never the button that opens the page: without an
    // escape button a box of two buttons cannot be closed but by a choice.
    box->setEscapeButton(box->addButton(QMessageBox::Ok));
    // The feed's words (and a server's error text) are shown as they are, never read as markup
    // whose links would open.
    for (QLabel *label : box->findChildren<QLabel *>())
        label->setTextFormat(Qt::PlainText);
    box->show();
}

} // namespace

void presentResults()
{
    // A QPointer turns null when the updater it points to is destroyed, so a new shared updater is
    // connected again. The same updater is never connected twice, which would open two boxes for
    // one result.
    static QPointer<Updater> connected;
    Updater &updater = Updater::shared();
    if (connected == &updater)
        return;
    connected = &updater;
    // The updater is also the connection's context, so the connection ends when the updater is
    // destroyed.
    QObject::connect(&updater, &Updater::checkFinished, &updater, &show);
}

QAction *makeAction(QObject *parent)
{
    presentResults();
    auto *action = new QAction(L("업데이트 확인…"), parent);
    action->setObjectName(QStringLiteral("checkForUpdates"));
    // Parented to the action, so the model lives exactly as long as the action.
    auto *model = new CheckForUpdatesViewModel(action);
    // Set once here, then kept in step by the signal connected below.
    action->setEnabled(model->canCheckForUpdates());
    QObject::connect(model, &CheckForUpdatesViewModel::canCheckForUpdatesChanged, action,
                     &QAction::setEnabled);
    QObject::connect(action, &QAction::triggered, model, &CheckForUpdatesViewModel::checkForUpdates);
    return action;
}

} // namespace UpdateCheck

CheckForUpdatesButton::CheckForUpdatesButton(QWidget *parent) : QPushButton(L("업데이트 확인…"), parent)
{
    setObjectName(QStringLiteral("checkForUpdates"));
    // The button starts checks through its model, and their results appear only because this
    // connects show.
    UpdateCheck::presentResults();
    model_ = new CheckForUpdatesViewModel(this);
    setEnabled(model_->canCheckForUpdates());
    connect(model_, &CheckForUpdatesViewModel::canCheckForUpdatesChanged, this, &QPushButton::setEnabled);
    connect(this, &QPushButton::clicked, model_, &CheckForUpdatesViewModel::checkForUpdates);
}
