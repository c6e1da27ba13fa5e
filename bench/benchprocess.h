// Programs started as processes on a virtual display, for the cases that
// watch them from outside as an X client of the benchmark's own: the display
// (Xvfb on a free number, or one given), a session bus as on a desktop, and
// the environment each program runs in.
#pragma once

#include <QString>

#include <xcb/xcb.h>

#include <string>
#include <sys/types.h>
#include <vector>

namespace bench {

// Argument and environment arrays made before fork: between fork and exec
// the child of a threaded process may only make async-signal-safe calls.
struct CStrings {
    std::vector<std::string> texts;
    std::vector<char*> pointers;
    explicit CStrings(std::vector<std::string> t);
    char** get() { return pointers.data(); }
};

// Connects to `display` as a client of the benchmark's own that is told of
// every window mapped on the root window. The connection (to be
// disconnected by the caller) and the root; the connection is null when the
// display cannot be reached or refuses the notifications.
xcb_connection_t* connectWatchingMaps(const std::string& display, xcb_window_t& root);

// The process id a window names in its `pidAtom` (_NET_WM_PID) property; -1
// when it names none.
long windowPid(xcb_connection_t* c, xcb_atom_t pidAtom, xcb_window_t window);

// Forks and execs `argv[0]` in `folder` with `env`, its output into `log`.
pid_t launchProcess(CStrings& argv, CStrings& env, const std::string& folder, const std::string& log);
// Ends a started program and reaps it.
void stopProcess(pid_t pid);

// A helper process of the case's own that tells, on a pipe, one line the
// case needs (Xvfb its display number, dbus-daemon its address). `args`
// names the pipe's write end with "{fd}".
class ReportingProcess {
public:
    ReportingProcess() = default;
    ReportingProcess(const ReportingProcess&) = delete;
    ReportingProcess& operator=(const ReportingProcess&) = delete;
    ~ReportingProcess();
    bool start(std::vector<std::string> args);
    const std::string& line() const { return m_line; }
    pid_t pid() const { return m_pid; }

private:
    pid_t m_pid = -1;
    std::string m_line;
};

// The display and the session bus the programs of a case run on: the ones
// given (RAFORDIT_LAUNCH_DISPLAY=:NN names an X server without a window
// manager; DBUS_SESSION_BUS_ADDRESS a bus), or a Xvfb and a dbus-daemon the
// case starts itself. RAFORDIT_LAUNCH_BUS=none runs the programs without a
// bus. What was chosen is printed.
class ProgramScreen {
public:
    bool start();
    const std::string& display() const { return m_display; }
    const std::string& bus() const { return m_bus; }
    // The X server's process when the case started it, else -1: its drawing
    // is part of a step's work.
    pid_t serverPid() const { return m_xvfb.pid(); }

private:
    ReportingProcess m_xvfb;
    ReportingProcess m_daemon;
    std::string m_display;
    std::string m_bus;
};

// The environment of a launched program: this one's, on the display, under
// the shipped locale in `locale`, with the program's own runtime folder (so
// the single-instance locks of two programs never meet).
std::vector<std::string> childEnvironment(const std::string& display, const std::string& bus,
                                          const std::string& locale, const std::string& runtime);

// The shipped locale beside this build's programs.
std::string shippedLocale();

// Makes `folder` a private runtime folder (0700).
bool makeRuntimeFolder(const QString& folder);

double median(std::vector<double> v);

} // namespace bench
