// The application object of the programs (and of the tests that drive their
// windows): every event passes its notify(), so this is where one input of
// the clerk's begins and ends.
#pragma once

#include <QApplication>

namespace platform {

class Application : public QApplication {
public:
    Application(int& argc, char** argv);

    // Dispatches the event; an input of the clerk's (a mouse click from its
    // press to its release, a double click, a key, the wheel, a window
    // closed by the window system) is dispatched inside one
    // db::Database::OneWait, so that it waits for a file another program
    // holds at most once. A click whose release is taken while its press is
    // dispatched (a box shown during the press) ends when the press
    // returns; every press begins a click with no wait spent.
    bool notify(QObject* receiver, QEvent* event) override;
};

} // namespace platform
