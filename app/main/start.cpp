#include "app/main/start.h"

#include "app/common/dataaction.h"
#include "app/common/kezdo.h"
#include "app/common/module1.h"
#include "app/common/programinfo.h"
#include "app/exchange/monthlyexport.h"
#include "platform/db/dataconnection.h"
#include "platform/print/printer.h"
#include "platform/ui/application.h"
#include "platform/ui/dbgrid.h"
#include "printlib/libwindows.h"
#include "platform/ui/msgbox.h"

#include <QApplication>
#include <QDir>
#include <QHash>
#include <QIcon>
#include <QLibraryInfo>
#include <QPainter>
#include <QProxyStyle>
#include <QTranslator>

#include <algorithm>
#include <exception>
#include <functional>
#include <iterator>

namespace {

// A database error that a handler did not take up itself (a lock held too
// long while a list is read, a full disk) is told to the clerk in Hungarian,
// naming the file, and the program runs on: the writes of an action undo
// themselves as the error leaves them. Any other unexpected error ends the
// program, with its words in front of the clerk first.
class Application : public platform::Application {
public:
    using platform::Application::Application;

    bool notify(QObject* receiver, QEvent* event) override
    {
        try {
            return platform::Application::notify(receiver, event);
        } catch (const platform::db::DbError& e) {
            if (!m_failing)
                showDataError(e);
        } catch (const std::exception& e) {
            fail(QString::fromLocal8Bit(e.what()));
        }
        return true;
    }

private:
    void fail(const QString& message)
    {
        if (m_failing)
            return;
        m_failing = true;
        platform::msgBox(message, platform::Critical, QStringLiteral("Hiba"));
        EndProgram(1);
    }
    bool m_failing = false;
};

// The extension buttons of the menu bar and the toolbar, shown only when
// their items do not fit (never, in this window), get a drawn arrow. The
// style's own are picture files, and the first picture file read loads
// every image-format plugin, before the window is on the screen.
//
// The icons of the message boxes and their buttons come from the desktop's
// icon theme, looked up (its index files read) each time a box is made: the
// style keeps each once found, and finds them after the window's first
// paint (warmBoxIcons), so that no question waits for them.
class ShellStyle : public QProxyStyle {
public:
    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option, const QWidget* widget) const override
    {
        if (icon != SP_ToolBarHorizontalExtensionButton && icon != SP_ToolBarVerticalExtensionButton) {
            if (!kept(icon))
                return QProxyStyle::standardIcon(icon, option, widget);
            auto found = m_boxIcons.find(icon);
            if (found == m_boxIcons.end())
                found = m_boxIcons.insert(icon, QProxyStyle::standardIcon(icon, option, widget));
            return *found;
        }
        QPixmap pm(16, 16);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(40, 40, 60), 1.5));
        for (int offset : {3, 8}) {
            if (icon == SP_ToolBarHorizontalExtensionButton)
                p.drawPolyline(QPolygonF{QPointF(offset, 4), QPointF(offset + 4, 8), QPointF(offset, 12)});
            else
                p.drawPolyline(QPolygonF{QPointF(4, offset), QPointF(8, offset + 4), QPointF(12, offset)});
        }
        p.end();
        return QIcon(pm);
    }

    // Finds the boxes' icons and draws them at the sizes the boxes show.
    void warmBoxIcons() const
    {
        const int boxSize = pixelMetric(PM_MessageBoxIconSize);
        const int buttonSize = pixelMetric(PM_ButtonIconSize);
        for (StandardPixmap icon : kBoxIcons)
            (void)standardIcon(icon, nullptr, nullptr).pixmap(icon <= SP_MessageBoxQuestion ? boxSize : buttonSize);
    }

private:
    static constexpr StandardPixmap kBoxIcons[] = {
        SP_MessageBoxInformation, SP_MessageBoxWarning, SP_MessageBoxCritical, SP_MessageBoxQuestion,
        SP_DialogOkButton,        SP_DialogCancelButton, SP_DialogYesButton,   SP_DialogNoButton,
        SP_DialogAbortButton,     SP_DialogRetryButton,  SP_DialogIgnoreButton};
    static bool kept(StandardPixmap icon)
    {
        return std::find(std::begin(kBoxIcons), std::end(kBoxIcons), icon) != std::end(kBoxIcons);
    }
    mutable QHash<int, QIcon> m_boxIcons;
};

// Runs `work` once, after the first paint of `window`.
class AfterFirstPaint : public QObject {
public:
    AfterFirstPaint(QWidget* window, std::function<void()> work) : QObject(window), m_work(std::move(work))
    {
        window->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !m_posted) {
            m_posted = true;
            QMetaObject::invokeMethod(
                this,
                [this] {
                    m_work();
                    deleteLater();
                },
                Qt::QueuedConnection);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_work;
    bool m_posted = false;
};

} // namespace

int runProgram(const ProgramInfo& info, int argc, char** argv)
{
    // The menus stay in the window: the clerks know them there, and asking
    // the desktop for a global menu bar costs the start a round on the
    // session bus.
    QApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
    Application app(argc, argv);
    auto* style = new ShellStyle;
    QApplication::setStyle(style);
    QApplication::setApplicationName(info.name);
    ProgramInfo::setCurrent(info);
    platform::setDefaultMsgBoxTitle(info.name);
    // A read the clerk did not ask for (a grid painting its rows) is refused
    // with the same box as an action.
    platform::setDataErrorReporter([](const platform::db::DbError& e) { showDataError(e); });

    // The clerks read Hungarian: standard buttons say "Igen"/"Nem", not "Yes"/"No".
    QTranslator qtTexts;
    if (qtTexts.load(QStringLiteral("qtbase_hu"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTexts);

    // Printed and previewed pages measure text with the same fonts on every
    // machine, and the print library shows its own boxes and print dialog.
    platform::registerFontSubstitutions();
    printlib::installLibraryWindows();

    // The database files belong to the clerk's working folder; a missing
    // one is reported and never created in its place.
    // The files stay open from the check to the window, which then works on
    // these connections: each file is opened once.
    std::vector<std::shared_ptr<platform::db::Database>> files;
    if (!checkDatabaseFiles(info, QDir::currentPath(), &files))
        return 1;
    exchange::repairInterruptedExport(QDir::currentPath());

    try {
        kezdo window(info);
        new AfterFirstPaint(&window, [style, &window] {
            style->warmBoxIcons();
            window.countWalksAhead();
        });
        window.show();
        // The first activation may already have ended the program (a second
        // instance, unsuitable regional formats).
        if (programEndRequested())
            return programExitCode();
        bool anyVisible = false;
        for (QWidget* w : QApplication::topLevelWidgets())
            anyVisible = anyVisible || (w->isWindow() && w->isVisible());
        if (!anyVisible)
            return 0;
        const int code = QApplication::exec();
        return programEndRequested() ? programExitCode() : code;
    } catch (const platform::db::DbError& e) {
        platform::msgBox(e.clerkText(), platform::Critical, QStringLiteral("Hiba"));
        return 1;
    }
}
