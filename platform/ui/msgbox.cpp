/*
 * Sends every message box through one replaceable service. msgBox() turns a combined style number
 * into a request, marks whether a database transaction is open anywhere, and hands the request to
 * the installed service, or to the built-in modal one when none is installed. The modal service
 * builds a QMessageBox with the requested buttons and counts itself as open while it runs. The
 * scripted service records each request and answers from its queue, or with the default button
 * when the queue is empty. msgBox() counts every box shown, whichever service answers it.
 */
#include "platform/ui/msgbox.h"

#include "platform/db/dataconnection.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

#include <utility>

namespace platform {

namespace {
// Answers whenever no service is installed, so msgBoxService() always has a service to return.
ModalMsgBoxService g_modal;
MsgBoxService* g_service = nullptr;
QString g_defaultTitle;
// Raised only by the modal service, and only around exec(), so nested boxes stack the count;
// scripted boxes never count as open.
int g_openBoxes = 0;
// Counted by msgBox() alone, so calling a service's show() directly is not counted.
int g_shownBoxes = 0;
// Shared by every ScriptedMsgBoxService, which is why its setter is static.
ScriptedMsgBoxService::ViolationHandler g_violationHandler;

// The order of each list is the 1-based order that defaultButton indexes. The return after the
// switch covers a value outside the enum.
QList<MsgResult> buttonsOf(MsgButtons buttons)
{
    switch (buttons) {
    case MsgButtons::Ok: return {MsgResult::Ok};
    case MsgButtons::OkCancel: return {MsgResult::Ok, MsgResult::Cancel};
    case MsgButtons::AbortRetryIgnore: return {MsgResult::Abort, MsgResult::Retry, MsgResult::Ignore};
    case MsgButtons::YesNoCancel: return {MsgResult::Yes, MsgResult::No, MsgResult::Cancel};
    case MsgButtons::YesNo: return {MsgResult::Yes, MsgResult::No};
    case MsgButtons::RetryCancel: return {MsgResult::Retry, MsgResult::Cancel};
    }
    return {MsgResult::Ok};
}

MsgResult defaultAnswer(const MsgBoxRequest& request)
{
    const QList<MsgResult> buttons = buttonsOf(request.buttons);
    // The position is clamped to the buttons that exist. With YesNo and defaultButton 3, qBound(1,
    // 3, 2) gives 2 and index 1, so the answer is No; 0 or less falls to the first button.
    const int index = qBound(1, request.defaultButton, int(buttons.size())) - 1;
    return buttons.at(index);
}
} // namespace

MsgBoxRequest MsgBoxRequest::fromStyle(const QString& text, int style, const QString& title)
{
    MsgBoxRequest r;
    r.text = text;
    r.title = title.isEmpty() ? defaultMsgBoxTitle() : title;
    // The low three bits pick the buttons; 6 and 7 fall back to Ok. For Critical | YesNo |
    // DefaultButton2 = 276, 276 & 7 = 4 gives YesNo.
    switch (style & 0x7) {
    case OkCancel: r.buttons = MsgButtons::OkCancel; break;
    case AbortRetryIgnore: r.buttons = MsgButtons::AbortRetryIgnore; break;
    case YesNoCancel: r.buttons = MsgButtons::YesNoCancel; break;
    case YesNo: r.buttons = MsgButtons::YesNo; break;
    case RetryCancel: r.buttons = MsgButtons::RetryCancel; break;
    default: r.buttons = MsgButtons::Ok; break;
    }
    // Bits 4 to 6 pick the icon; 276 & 0x70 = 16 gives Critical, and a mix such as Critical |
    // Information (80) matches no case and gets no icon.
    switch (style & 0x70) {
    case Critical: r.icon = MsgIcon::Critical; break;
    case Question: r.icon = MsgIcon::Question; break;
    case Exclamation: r.icon = MsgIcon::Exclamation; break;
    case Information: r.icon = MsgIcon::Information; break;
    default: r.icon = MsgIcon::None; break;
    }
    // Bits 8 and 9 give 0 to 3, so defaultButton is 1 to 4: 276 gives 1 + 1 = 2, and 768 gives 4,
    // which the clamp later cuts to the last button.
    r.defaultButton = ((style & 0x300) >> 8) + 1;
    return r;
}

MsgResult ModalMsgBoxService::show(const MsgBoxRequest& request)
{
    // A QPointer becomes null if the active window is destroyed while the box runs, which the
    // check after exec() relies on.
    QPointer<QWidget> owner = QApplication::activeWindow();
    QMessageBox box(owner);
    box.setWindowTitle(request.title);
    box.setText(request.text);
    switch (request.icon) {
    case MsgIcon::Critical: box.setIcon(QMessageBox::Critical); break;
    case MsgIcon::Question: box.setIcon(QMessageBox::Question); break;
    case MsgIcon::Exclamation: box.setIcon(QMessageBox::Warning); break;
    case MsgIcon::Information: box.setIcon(QMessageBox::Information); break;
    case MsgIcon::None: box.setIcon(QMessageBox::NoIcon); break;
    }
    const QList<MsgResult> results = buttonsOf(request.buttons);
    QList<QAbstractButton*> buttons;
    for (MsgResult result : results) {
        QMessageBox::StandardButton sb = QMessageBox::Ok;
        switch (result) {
        case MsgResult::Ok: sb = QMessageBox::Ok; break;
        case MsgResult::Cancel: sb = QMessageBox::Cancel; break;
        case MsgResult::Abort: sb = QMessageBox::Abort; break;
        case MsgResult::Retry: sb = QMessageBox::Retry; break;
        case MsgResult::Ignore: sb = QMessageBox::Ignore; break;
        case MsgResult::Yes: sb = QMessageBox::Yes; break;
        case MsgResult::No: sb = QMessageBox::No; break;
        }
        buttons << box.addButton(sb);
    }
    // The same clamp as defaultAnswer(), so the modal and scripted services agree on the default.
    const int def = qBound(1, request.defaultButton, int(buttons.size())) - 1;
    box.setDefaultButton(qobject_cast<QPushButton*>(buttons.at(def)));
    // The count brackets exec() so that msgBoxOpen() is true for exactly the time the box runs.
    ++g_openBoxes;
    box.exec();
    --g_openBoxes;
    // Without a window manager nobody hands the activation back to the
    // window the box came from: its focus moves would no longer be seen.
    if (owner && owner->isVisible() && !owner->isActiveWindow())
        owner->activateWindow();
    const int index = buttons.indexOf(box.clickedButton());
    // With no Cancel button, closing a YesNo box whose default is 2 gives No.
    if (index < 0) // closed by Escape or the close box
        return results.contains(MsgResult::Cancel) ? MsgResult::Cancel : results.at(def);
    return results.at(index);
}

MsgResult ScriptedMsgBoxService::show(const MsgBoxRequest& request)
{
    // A violating box is still recorded and answered, so the test goes on, and the handler decides
    // whether it fails.
    if (request.transactionOpen) {
        m_violations << request.text;
        if (g_violationHandler)
            g_violationHandler(request);
    }
    m_shown.append(request);
    // Answers are used one per box, in the order answer() queued them.
    if (!m_answers.isEmpty())
        return m_answers.dequeue();
    return defaultAnswer(request);
}

ScriptedMsgBoxService::ViolationHandler ScriptedMsgBoxService::setViolationHandler(ViolationHandler handler)
{
    // Returning the old handler lets a caller put it back afterwards.
    return std::exchange(g_violationHandler, std::move(handler));
}

QStringList ScriptedMsgBoxService::texts() const
{
    QStringList out;
    for (const MsgBoxRequest& r : m_shown)
        out << r.text;
    return out;
}

MsgBoxService& msgBoxService()
{
    // The installed service is not owned; its owner must call setMsgBoxService(nullptr) before
    // destroying it.
    return g_service ? *g_service : g_modal;
}

void setMsgBoxService(MsgBoxService* service)
{
    g_service = service;
}

void setDefaultMsgBoxTitle(const QString& title)
{
    g_defaultTitle = title;
}

QString defaultMsgBoxTitle()
{
    // Setting an empty title restores the application name.
    return g_defaultTitle.isEmpty() ? QApplication::applicationName() : g_defaultTitle;
}

bool msgBoxOpen()
{
    return g_openBoxes > 0;
}

int msgBoxesShown()
{
    return g_shownBoxes;
}

MsgResult msgBox(const QString& text, int style, const QString& title)
{
    // Counted before the box is built, so the count rises even if showing it throws.
    ++g_shownBoxes;
    MsgBoxRequest request = MsgBoxRequest::fromStyle(text, style, title);
    // Checked before the box is shown, while the transaction is still open.
    request.transactionOpen = db::Database::transactionOpenAnywhere();
    const MsgResult result = msgBoxService().show(request);
    // An answer to a question is the clerk's next input: what the clerk
    // chose may be done even when a file was found held before the box
    // (the other program may be done by now), and it may wait once for
    // it. A box with one button only tells; the input it came in goes on.
    if (request.buttons != MsgButtons::Ok)
        db::Database::OneWait::clerkAnswered();
    return result;
}

} // namespace platform
