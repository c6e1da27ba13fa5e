/*
 * Starts and watches the processes a case needs outside its own: launchProcess forks a program
 * into a folder with a prepared environment and log, and stopProcess ends it. ReportingProcess
 * runs a helper that writes one line to an inherited pipe, which ProgramScreen uses to learn the
 * display Xvfb picked and the address dbus-daemon listens on, unless the environment names them.
 * childEnvironment builds what the launched programs run under, and the xcb helpers let the case
 * see windows being mapped and which process owns them.
 */
#include "bench/benchprocess.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace bench {

// pointers hold the addresses of texts' own buffers followed by the null that exec needs at the
// end; texts is not changed afterwards, so the addresses stay valid.
CStrings::CStrings(std::vector<std::string> t) : texts(std::move(t))
{
    for (std::string& s : texts)
        pointers.push_back(s.data());
    pointers.push_back(nullptr);
}

// The parent gets the child's pid, or -1 when fork fails; execve does not search PATH, so argv[0]
// must be a path, and the child exits 126 when it cannot enter folder and 127 when exec fails.
pid_t launchProcess(CStrings& argv, CStrings& env, const std::string& folder, const std::string& log)
{
    const pid_t pid = ::fork();
    if (pid != 0)
        return pid;
    if (!folder.empty() && ::chdir(folder.c_str()) != 0)
        ::_exit(126);
    const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (out >= 0) {
        ::dup2(out, 1);
        ::dup2(out, 2);
        ::close(out);
    }
    ::execve(argv.get()[0], argv.get(), env.get());
    ::_exit(127);
}

void stopProcess(pid_t pid)
{
    ::kill(pid, SIGTERM);
    int status = 0;
    // Retried only when a signal interrupts the wait, so the child is reaped and leaves no zombie.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
}

ReportingProcess::~ReportingProcess()
{
    if (m_pid > 0)
        stopProcess(m_pid);
}

bool ReportingProcess::start(std::vector<std::string> args)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return false;
    // Only the first {fd} in each argument is replaced, by the write end's number, which the
    // helper inherits through exec.
    for (std::string& a : args)
        if (const auto at = a.find("{fd}"); at != std::string::npos)
            a.replace(at, 4, std::to_string(fds[1]));
    CStrings argv(std::move(args));
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        const int null = ::open("/dev/null", O_WRONLY);
        if (null >= 0) {
            ::dup2(null, 1);
            ::dup2(null, 2);
        }
        ::execvp(argv.get()[0], argv.get());
        ::_exit(127);
    }
    ::close(fds[1]);
    if (pid < 0) {
        ::close(fds[0]);
        return false;
    }
    // The pid is kept even if no line comes, so the destructor still stops the helper.
    m_pid = pid;
    // The line comes once the helper is ready to serve.
    std::string line;
    // Reads for at most ten seconds, polling in 100 ms slices, until a newline arrives; with the
    // parent's write end closed, read returns 0 once the helper has exited or closed the pipe,
    // which ends the wait early.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < until && line.find('\n') == std::string::npos) {
        pollfd p{fds[0], POLLIN, 0};
        if (::poll(&p, 1, 100) <= 0)
            continue;
        char buffer[256];
        const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
        if (n <= 0)
            break;
        line.append(buffer, static_cast<size_t>(n));
    }
    ::close(fds[0]);
    // Xvfb writing "99\n" leaves "99"; an empty result counts as failure.
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.pop_back();
    m_line = line;
    return !m_line.empty();
}

bool ProgramScreen::start()
{
    m_display = qEnvironmentVariable("RAFORDIT_LAUNCH_DISPLAY").toStdString();
    if (m_display.empty()) {
        // Xvfb picks a free display number itself (-displayfd).
        if (!m_xvfb.start({"Xvfb", "-displayfd", "{fd}", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"})) {
            std::printf("  Xvfb could not be started\n");
            return false;
        }
        m_display = ":" + m_xvfb.line();
        std::printf("  display %s (Xvfb started for this case)\n", m_display.c_str());
    } else {
        std::printf("  display %s (given)\n", m_display.c_str());
    }
    // Without a session bus every Qt window that shows a control waits,
    // before it is mapped, for the accessibility bridge to look for one by
    // starting a helper that fails: a clerk's desktop has one.
    m_bus = qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS").toStdString();
    // none wins over an inherited bus address; a dbus-daemon is started only when neither is
    // given, and its failure still lets the case go on without a bus.
    if (qEnvironmentVariable("RAFORDIT_LAUNCH_BUS") == QLatin1String("none")) {
        m_bus.clear();
        std::printf("  no session bus (RAFORDIT_LAUNCH_BUS=none)\n");
    } else if (m_bus.empty()) {
        if (m_daemon.start({"dbus-daemon", "--session", "--nofork", "--print-address={fd}"})) {
            m_bus = m_daemon.line();
            std::printf("  session bus %s (started for this case)\n", m_bus.c_str());
        } else {
            std::printf("  no session bus: dbus-daemon could not be started\n");
        }
    } else {
        std::printf("  session bus %s (given)\n", m_bus.c_str());
    }
    std::fflush(stdout);
    return true;
}

std::vector<std::string> childEnvironment(const std::string& display, const std::string& bus,
                                          const std::string& locale, const std::string& runtime)
{
    // Inherited entries beginning with these prefixes are dropped and the wanted ones appended;
    // LC_ALL would otherwise override LC_TIME and LC_NUMERIC.
    static const char* const replaced[] = {"DISPLAY=", "XDG_RUNTIME_DIR=", "QT_QPA_PLATFORM=", "LC_ALL=",
                                           "LOCPATH=", "LC_TIME=", "LC_NUMERIC=", "WAYLAND_DISPLAY=",
                                           "DBUS_SESSION_BUS_ADDRESS="};
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        bool skip = false;
        for (const char* r : replaced)
            skip = skip || std::strncmp(*e, r, std::strlen(r)) == 0;
        if (!skip)
            env.emplace_back(*e);
    }
    env.push_back("DISPLAY=" + display);
    if (!bus.empty())
        env.push_back("DBUS_SESSION_BUS_ADDRESS=" + bus);
    env.push_back("QT_QPA_PLATFORM=xcb");
    env.push_back("XDG_RUNTIME_DIR=" + runtime);
    env.push_back("LOCPATH=" + locale);
    env.push_back("LC_TIME=hu_HU@rafordit");
    env.push_back("LC_NUMERIC=hu_HU@rafordit");
    return env;
}

std::string shippedLocale()
{
    const QDir bin(QCoreApplication::applicationDirPath());
    // ../locale from this executable's folder, made absolute because the child runs in another
    // folder.
    return QDir(bin.filePath(QStringLiteral("../locale"))).absolutePath().toStdString();
}

bool makeRuntimeFolder(const QString& folder)
{
    return QDir().mkpath(folder) && ::chmod(QFile::encodeName(folder).constData(), 0700) == 0;
}

double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    // For an even count the upper of the two middle values: {1, 2, 3, 4} gives 3.
    return v[v.size() / 2];
}

xcb_connection_t* connectWatchingMaps(const std::string& display, xcb_window_t& root)
{
    int screenNumber = 0;
    // xcb_connect returns a connection object even on failure, so it is disconnected before
    // returning null; screenNumber is the screen the display string names.
    xcb_connection_t* c = xcb_connect(display.c_str(), &screenNumber);
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        return nullptr;
    }
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screenNumber; ++i)
        xcb_screen_next(&it);
    root = it.data->root;
    // Substructure notification on the root reports the mapping of its child windows; the checked
    // request surfaces a refusal here instead of as a later event.
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    if (xcb_generic_error_t* error =
            xcb_request_check(c, xcb_change_window_attributes_checked(c, root, XCB_CW_EVENT_MASK, &mask))) {
        std::free(error);
        xcb_disconnect(c);
        return nullptr;
    }
    return c;
}

long windowPid(xcb_connection_t* c, xcb_atom_t pidAtom, xcb_window_t window)
{
    xcb_get_property_reply_t* reply =
        xcb_get_property_reply(c, xcb_get_property(c, 0, window, pidAtom, XCB_ATOM_CARDINAL, 0, 1), nullptr);
    long pid = -1;
    // One 32-bit CARDINAL is asked for; fewer than four bytes, or no reply, leaves -1.
    if (reply && xcb_get_property_value_length(reply) >= 4)
        pid = *static_cast<const uint32_t*>(xcb_get_property_value(reply));
    std::free(reply);
    return pid;
}

} // namespace bench
