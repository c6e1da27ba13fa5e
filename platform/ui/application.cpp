#include "platform/ui/application.h"

#include "platform/db/dataconnection.h"

#include <QEvent>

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
// on the press): one input, however far apart the two come.
std::unique_ptr<db::Database::OneWait> g_click;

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

} // namespace

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {}

bool Application::notify(QObject* receiver, QEvent* event)
{
    const Input input = inputOf(*event);
    if (input == Input::None)
        return QApplication::notify(receiver, event);
    const bool outermost = g_inputDepth == 0;
    std::optional<db::Database::OneWait> whole;
    if (outermost) {
        if (input == Input::Press)
            // A press begins a new click, whatever became of the last one's
            // release (taken by a box, or by another window).
            g_click = std::make_unique<db::Database::OneWait>();
        else if (!g_click)
            whole.emplace();
    }
    struct Depth {
        bool endsClick;
        ~Depth()
        {
            --g_inputDepth;
            if (endsClick)
                g_click.reset();
        }
    } depth{outermost && input == Input::Release};
    ++g_inputDepth;
    return QApplication::notify(receiver, event);
}

} // namespace platform
