#include "platform/ui/application.h"

#include "platform/db/dataconnection.h"

#include <QEvent>
#include <QGuiApplication>
#include <QMouseEvent>

#include <memory>
#include <optional>

namespace platform {

namespace {

// How deep input events are being dispatched: a click on a message box's
// button while the handler that showed it waits is dispatched inside the
// click that showed the box, and belongs to it.
int g_inputDepth = 0;
// A click begins with the press and ends when the release's handlers have
// returned (a button's Click runs on the release, a grid moves to the row
// on the press): one input, however far apart the two come. When the
// press's own handlers take its release (a box opened during the press, the
// clerk letting go over it), the click ends when the press returns.
std::unique_ptr<db::Database::OneWait> g_click;
Qt::MouseButton g_clickButton = Qt::NoButton;
// Whether the window system's own record of the buttons saw the click's
// press (a press sent straight to a control, as tests and code send them,
// passes it by).
bool g_pressRecorded = false;
// The buttons held down, as the last mouse event dispatched (at any depth)
// told them.
Qt::MouseButtons g_buttonsHeld;

// Whether the click's button is still held, so that its release is to come.
// A release that reaches a window blocked by a box is dispatched to nobody,
// but the window system's record of the buttons still learns of it.
bool clickButtonHeld()
{
    if (!(g_buttonsHeld & g_clickButton))
        return false;
    return !g_pressRecorded || (QGuiApplication::mouseButtons() & g_clickButton);
}

enum class Input { None, Press, Release, Whole };

Input inputOf(const QEvent& event)
{
    switch (event.type()) {
    case QEvent::MouseButtonPress:
        return Input::Press;
    case QEvent::MouseButtonRelease:
        return Input::Release;
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::InputMethod:
    case QEvent::Wheel:
        return Input::Whole;
    case QEvent::Close:
        // The window system's close box; a close made by a handler is
        // part of that handler's input already.
        return event.spontaneous() ? Input::Whole : Input::None;
    default:
        return Input::None;
    }
}

bool isMouseEvent(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
        return true;
    default:
        return false;
    }
}

} // namespace

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {}

bool Application::notify(QObject* receiver, QEvent* event)
{
    if (isMouseEvent(event->type()))
        g_buttonsHeld = static_cast<QMouseEvent*>(event)->buttons();
    const Input input = inputOf(*event);
    if (input == Input::None)
        return QApplication::notify(receiver, event);
    const bool outermost = g_inputDepth == 0;
    std::optional<db::Database::OneWait> whole;
    if (outermost) {
        if (input == Input::Press) {
            // A press begins a new click, whatever became of the last one's
            // release (taken by a box, or by another window); the last one
            // ends first, so nothing it waited for is spent for this one.
            g_click.reset();
            g_click = std::make_unique<db::Database::OneWait>();
            g_clickButton = static_cast<QMouseEvent*>(event)->button();
            g_pressRecorded = (QGuiApplication::mouseButtons() & g_clickButton) != 0;
        } else if (input == Input::Whole && g_click && !clickButtonHeld()) {
            // The click's release was taken by a box shown after its press
            // returned (an error of the press told): no release is to come,
            // so the click is over, and this input is one of its own.
            g_click.reset();
            whole.emplace();
        } else if (!g_click) {
            whole.emplace();
        }
    }
    struct Depth {
        Input input;
        bool outermost;
        ~Depth()
        {
            --g_inputDepth;
            if (!outermost)
                return;
            // The release ends the click; so does a press whose release was
            // taken while it was dispatched, for no release of it is to come.
            if (input == Input::Release || (input == Input::Press && !clickButtonHeld()))
                g_click.reset();
        }
    } depth{input, outermost};
    ++g_inputDepth;
    return QApplication::notify(receiver, event);
}

} // namespace platform
