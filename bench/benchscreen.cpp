#include "bench/benchscreen.h"

#include "bench/bench.h"
#include "bench/benchprocess.h"

#include "app/common/programinfo.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <xcb/damage.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <cstring>
#include <deque>
#include <dirent.h>
#include <sstream>
#include <poll.h>
#include <sys/wait.h>
#include <tuple>
#include <unistd.h>

namespace bench {

namespace {

using Clock = std::chrono::steady_clock;

// No change of the screen for this long, the program and the server idle
// all the while: the step has ended.
constexpr int kQuietMs = 300;
// Idle: over the quiet interval, the program and the server ran or waited
// for a processor less than this share of it, and neither waited on the
// disk when last looked at. A cursor's blink asks for a few milliseconds
// twice a second, however loaded the machine; a step at work asks for all.
constexpr double kIdleShare = 0.25;
// A look at the processes that finds them asking for at least this much
// since the last one (and for more than kIdleShare of the time between)
// marks the time they last worked, for the start's time to idle.
constexpr double kWorkNs = 5e6;
// Before a timed step the quiet screen is watched this long, so that a text
// cursor's blink (every 500 ms) is seen and known as one; a blink changes a
// rectangle of at most kBlinkArea pixels.
constexpr int kBlinkWatchMs = 700;
constexpr int kBlinkArea = 40 * 40;
constexpr int kMapTimeoutMs = 15000;
// A step, or the start, that has not ended by then is cut short.
constexpr int kStepTimeoutMs = 20000;

struct NamedKey {
    const char* name;
    uint32_t keysym;
};
constexpr NamedKey kKeys[] = {
    {"Return", 0xff0d}, {"Tab", 0xff09},      {"Escape", 0xff1b}, {"BackSpace", 0xff08}, {"Delete", 0xffff},
    {"Home", 0xff50},   {"Left", 0xff51},     {"Up", 0xff52},     {"Right", 0xff53},     {"Down", 0xff54},
    {"Prior", 0xff55},  {"Next", 0xff56},     {"End", 0xff57},    {"F1", 0xffbe},        {"F2", 0xffbf},
    {"F3", 0xffc0},     {"F4", 0xffc1},       {"F5", 0xffc2},     {"F6", 0xffc3},        {"F7", 0xffc4},
    {"F8", 0xffc5},     {"F9", 0xffc6},       {"F10", 0xffc7},    {"F11", 0xffc8},       {"F12", 0xffc9},
    {"space", 0x20},    {"comma", 0x2c},      {"period", 0x2e},   {"minus", 0x2d},       {"shift", 0xffe1},
    {"ctrl", 0xffe3},   {"alt", 0xffe9},
};

uint32_t keysymOf(const std::string& name)
{
    for (const NamedKey& k : kKeys)
        if (name == k.name)
            return k.keysym;
    if (name.size() == 1)
        return static_cast<unsigned char>(name[0]);
    return 0;
}

// Minor faults of a process so far: the pages it touched for the first time.
long minorFaults(pid_t pid)
{
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray stat = f.readAll();
    const int close = stat.lastIndexOf(')');
    if (close < 0)
        return -1;
    // After the name: state ppid pgrp session tty tpgid flags minflt ...
    const QList<QByteArray> fields = stat.mid(close + 2).split(' ');
    return fields.size() > 7 ? fields[7].toLong() : -1;
}

// The peak resident memory of a process in kB, or -1.
long peakKb(pid_t pid)
{
    QFile f(QStringLiteral("/proc/%1/status").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

// What a process asked of the machine so far: the nanoseconds its threads
// ran and waited for a processor; whether one of them waits on the disk.
struct Demand {
    long long ns = 0;
    bool onDisk = false;
};

void addDemand(pid_t pid, Demand& d)
{
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    DIR* dir = ::opendir(tasks.c_str());
    if (!dir)
        return;
    char buffer[512];
    while (const dirent* task = ::readdir(dir)) {
        if (task->d_name[0] == '.')
            continue;
        const std::string base = tasks + "/" + task->d_name;
        if (FILE* f = std::fopen((base + "/schedstat").c_str(), "r")) {
            long long run = 0;
            long long wait = 0;
            if (std::fscanf(f, "%lld %lld", &run, &wait) == 2)
                d.ns += run + wait;
            std::fclose(f);
        }
        if (FILE* f = std::fopen((base + "/stat").c_str(), "r")) {
            const size_t n = std::fread(buffer, 1, sizeof buffer - 1, f);
            buffer[n] = 0;
            std::fclose(f);
            // The state follows the name in parentheses.
            if (const char* close = std::strrchr(buffer, ')'); close && close[1] == ' ' && close[2] == 'D')
                d.onDisk = true;
        }
    }
    ::closedir(dir);
}

} // namespace

// How a wait for the screen ended.
enum class Wait { Quiet, CutShort, Ended };

// The benchmark's own client of the display: it sends the input, is told of
// every window mapped and of every change of the screen's contents, and
// watches the program and the server for work that does not show.
class ScreenClient {
public:
    ScreenClient(const std::string& display, pid_t server) : m_server(server)
    {
        m_c = connectWatchingMaps(display, m_root);
        if (!m_c)
            return;
        const xcb_query_extension_reply_t* damage = xcb_get_extension_data(m_c, &xcb_damage_id);
        const xcb_query_extension_reply_t* xtest = xcb_get_extension_data(m_c, &xcb_test_id);
        if (!damage || !damage->present || !xtest || !xtest->present) {
            std::printf("  the display lacks the %s extension\n", damage && damage->present ? "XTEST" : "DAMAGE");
            return;
        }
        m_damageEvent = damage->first_event + XCB_DAMAGE_NOTIFY;
        std::free(xcb_damage_query_version_reply(m_c, xcb_damage_query_version(m_c, 1, 1), nullptr));
        // Every drawing on the screen, each as its own rectangle.
        m_damage = xcb_generate_id(m_c);
        xcb_damage_create(m_c, m_damage, m_root, XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
        // A window of the client's own: a change of its property tells the
        // server's time at that point of the request stream.
        m_clock = xcb_generate_id(m_c);
        const uint32_t values[] = {1, XCB_EVENT_MASK_PROPERTY_CHANGE};
        xcb_create_window(m_c, XCB_COPY_FROM_PARENT, m_clock, m_root, -10, -10, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT,
                          XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values);
        m_pidAtom = atom("_NET_WM_PID");
        m_clockAtom = atom("RAFORDIT_BENCH_CLOCK");
        loadKeyboard();
        m_ok = m_pidAtom != 0 && m_clockAtom != 0;
    }
    ~ScreenClient()
    {
        if (m_c)
            xcb_disconnect(m_c);
    }
    bool ok() const { return m_ok; }

    // ---- the program ----
    // Waits for the program's main window to be mapped; false when it ended
    // first or took too long.
    bool waitForMap(pid_t pid)
    {
        m_window = 0;
        m_pid = pid;
        const auto until = Clock::now() + std::chrono::milliseconds(kMapTimeoutMs);
        while (!m_window && Clock::now() < until) {
            int status = 0;
            if (::waitpid(pid, &status, WNOHANG) == pid) {
                m_pid = -1;
                return false;
            }
            pump(5);
        }
        if (!m_window)
            return false;
        return true;
    }
    // True while the program runs (it is reaped when it ended).
    bool running()
    {
        int status = 0;
        if (m_pid > 0 && ::waitpid(m_pid, &status, WNOHANG) == m_pid)
            m_pid = -1;
        return m_pid > 0;
    }
    pid_t pid() const { return m_pid; }

    // After waitForMap: waits for the first change of the screen, the
    // program's first paint. False when the program ended first or did not
    // paint in time.
    bool waitForFirstPaint()
    {
        const auto until = Clock::now() + std::chrono::milliseconds(kMapTimeoutMs);
        m_changed = false;
        while (!m_changed && Clock::now() < until) {
            pump(5);
            if (!running())
                return false;
        }
        return m_changed;
    }

    // startClock(start) just before the program is started; then, once it
    // is mapped, waitIdle waits until it is idle and tells when it last
    // changed the screen or worked, by this process's clock.
    void startClock(Clock::time_point start) { m_lastChangeAt = m_lastBusyAt = start; }
    Wait waitIdle(Clock::time_point start, double& ms)
    {
        const Wait w = pumpUntilQuiet(/*afterAChange=*/false);
        ms = std::chrono::duration<double, std::milli>(std::max(m_lastChangeAt, m_lastBusyAt) - start).count();
        return w;
    }

    // ---- input ----
    void key(uint32_t keysym, bool press)
    {
        const auto found = m_keycodes.find(keysym);
        if (found == m_keycodes.end()) {
            std::printf("  no key for keysym 0x%x\n", keysym);
            return;
        }
        if (press && found->second.second)
            fake(XCB_KEY_PRESS, m_shift);
        fake(press ? XCB_KEY_PRESS : XCB_KEY_RELEASE, found->second.first);
        if (!press && found->second.second)
            fake(XCB_KEY_RELEASE, m_shift);
    }
    void button(int x, int y, int clicks)
    {
        // Where the window is now: the program places its main window
        // after it is mapped.
        int originX = 0;
        int originY = 0;
        if (xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(m_c, xcb_get_geometry(m_c, m_window), nullptr)) {
            originX = g->x + g->border_width;
            originY = g->y + g->border_width;
            std::free(g);
        }
        xcb_test_fake_input(m_c, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, m_root, int16_t(originX + x),
                            int16_t(originY + y), 0);
        for (int i = 0; i < clicks; ++i) {
            fake(XCB_BUTTON_PRESS, 1);
            fake(XCB_BUTTON_RELEASE, 1);
        }
    }

    // ---- the screen ----
    // Watches the screen until it has been quiet for kQuietMs; then, with
    // `watchBlinks`, for kBlinkWatchMs more: the small rectangles that change
    // then are a text cursor's blink, not counted by the step that follows.
    // False when the program ended.
    Wait settle(bool watchBlinks)
    {
        m_blinks.clear();
        if (const Wait w = waitQuiet(); w != Wait::Quiet || !watchBlinks)
            return w;
        m_seen.clear();
        const auto until = Clock::now() + std::chrono::milliseconds(kBlinkWatchMs);
        while (Clock::now() < until)
            pump(10);
        for (const Rect& r : m_seen)
            if (int(std::get<2>(r)) * std::get<3>(r) <= kBlinkArea)
                m_blinks.insert(r);
        return waitQuiet();
    }

    // Marks the server's time after the input sent so far: the start of a
    // timed step. Returns it, or 0 when the server did not answer.
    uint32_t mark()
    {
        m_markTime = 0;
        m_last = 0;
        m_lastMs = -1;
        m_counted = 0;
        const uint8_t none = 0;
        xcb_change_property(m_c, XCB_PROP_MODE_REPLACE, m_clock, m_clockAtom, XCB_ATOM_INTEGER, 8, 1, &none);
        xcb_flush(m_c);
        const auto until = Clock::now() + std::chrono::milliseconds(kStepTimeoutMs);
        while (!m_markTime && Clock::now() < until && !xcb_connection_has_error(m_c))
            pump(5);
        return m_markTime;
    }

    // After mark(): waits for the step to end; `ms` is then the time from
    // the mark to the screen's last change, negative when nothing changed.
    Wait lastChangeAfterMark(double& ms)
    {
        // A step may work a while before its first change shows.
        const Wait w = pumpUntilQuiet(/*afterAChange=*/true);
        ms = m_counted == 0 ? -1 : double(int32_t(m_last - m_markTime));
        return w;
    }

    void flush() { xcb_flush(m_c); }

private:
    // Waits for kQuietMs without a change that counts (with `afterAChange`,
    // only once one has been counted) and with the program and the server
    // idle, at most kStepTimeoutMs.
    Wait pumpUntilQuiet(bool afterAChange)
    {
        const auto quiet = std::chrono::milliseconds(kQuietMs);
        const auto until = Clock::now() + std::chrono::milliseconds(kStepTimeoutMs);
        auto quietFrom = Clock::now();
        m_changed = false;
        // The looks at the processes over the last quiet interval, and one
        // before it.
        std::deque<std::pair<Clock::time_point, long long>> looks{{Clock::now(), demand().ns}};
        while (Clock::now() < until) {
            pump(10);
            if (!running())
                return Wait::Ended;
            const auto now = Clock::now();
            if (m_changed) {
                quietFrom = now;
                m_changed = false;
            }
            const Demand d = demand();
            const double sinceLastNs = double(d.ns - looks.back().second);
            const double elapsedNs =
                double(std::chrono::duration_cast<std::chrono::nanoseconds>(now - looks.back().first).count());
            if (sinceLastNs >= kWorkNs && sinceLastNs > kIdleShare * elapsedNs)
                m_lastBusyAt = now;
            looks.emplace_back(now, d.ns);
            while (looks.size() > 2 && now - looks[1].first >= quiet)
                looks.pop_front();
            const double windowNs = double(d.ns - looks.front().second);
            const bool busy = d.onDisk || windowNs > kIdleShare * 1e6 * kQuietMs;
            if (busy) {
                if (m_trace)
                    std::printf("    busy: %.1f ms in the last %d ms%s\n", windowNs / 1e6, kQuietMs,
                                d.onDisk ? ", on the disk" : "");
                if (d.onDisk)
                    quietFrom = now;
            }
            if (!busy && (!afterAChange || m_counted > 0) && now - quietFrom >= quiet)
                return Wait::Quiet;
        }
        return Wait::CutShort;
    }
    Wait waitQuiet() { return pumpUntilQuiet(/*afterAChange=*/false); }
    // The program's and the server's demand together.
    Demand demand() const
    {
        Demand d;
        if (m_pid > 0)
            addDemand(m_pid, d);
        if (m_server > 0)
            addDemand(m_server, d);
        return d;
    }
    xcb_atom_t atom(const char* name)
    {
        xcb_intern_atom_reply_t* reply =
            xcb_intern_atom_reply(m_c, xcb_intern_atom(m_c, 0, uint16_t(std::strlen(name)), name), nullptr);
        if (!reply)
            return 0;
        const xcb_atom_t a = reply->atom;
        std::free(reply);
        return a;
    }
    void loadKeyboard()
    {
        const xcb_setup_t* setup = xcb_get_setup(m_c);
        const uint8_t first = setup->min_keycode;
        const int count = setup->max_keycode - first + 1;
        xcb_get_keyboard_mapping_reply_t* map =
            xcb_get_keyboard_mapping_reply(m_c, xcb_get_keyboard_mapping(m_c, first, uint8_t(count)), nullptr);
        if (!map)
            return;
        const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(map);
        const int per = map->keysyms_per_keycode;
        for (int k = 0; k < count; ++k) {
            for (int level = 0; level < std::min(per, 2); ++level) {
                const xcb_keysym_t sym = syms[k * per + level];
                if (sym != 0 && !m_keycodes.count(sym))
                    m_keycodes[sym] = {uint8_t(first + k), level == 1};
            }
        }
        std::free(map);
        if (m_keycodes.count(0xffe1))
            m_shift = m_keycodes[0xffe1].first;
    }
    void fake(uint8_t type, uint8_t detail)
    {
        xcb_test_fake_input(m_c, type, detail, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    }
    long windowPid(xcb_window_t window) { return bench::windowPid(m_c, m_pidAtom, window); }
    // Reads what the server told, waiting up to `ms` for the first of it.
    void pump(int ms)
    {
        pollfd p{xcb_get_file_descriptor(m_c), POLLIN, 0};
        ::poll(&p, 1, ms);
        while (xcb_generic_event_t* event = xcb_poll_for_event(m_c)) {
            const uint8_t type = event->response_type & 0x7f;
            if (type == m_damageEvent) {
                const auto* d = reinterpret_cast<xcb_damage_notify_event_t*>(event);
                const auto rect = std::make_tuple(d->area.x, d->area.y, d->area.width, d->area.height);
                if (m_trace)
                    std::printf("    damage %u: %d,%d %ux%u%s\n", d->timestamp, d->area.x, d->area.y, d->area.width,
                                d->area.height, m_blinks.count(rect) ? " (blink)" : "");
                m_seen.insert(rect);
                if (!m_blinks.count(rect)) {
                    m_changed = true;
                    m_lastChangeAt = Clock::now();
                    if (m_markTime && int32_t(d->timestamp - m_markTime) >= 0) {
                        m_last = d->timestamp;
                        ++m_counted;
                    }
                }
            } else if (type == XCB_PROPERTY_NOTIFY) {
                const auto* n = reinterpret_cast<xcb_property_notify_event_t*>(event);
                if (n->window == m_clock && n->atom == m_clockAtom) {
                    m_markTime = n->time;
                    if (m_trace)
                        std::printf("    mark %u\n", n->time);
                }
            } else if (type == XCB_MAP_NOTIFY && m_pid > 0 && !m_window) {
                const auto* map = reinterpret_cast<xcb_map_notify_event_t*>(event);
                // Menus and tips are override-redirect windows; the main
                // window is not.
                if (map->event == m_root && !map->override_redirect && windowPid(map->window) == m_pid) {
                    m_window = map->window;
                    // What changed before (the last run's window going)
                    // is not this program's paint.
                    m_changed = false;
                }
            }
            std::free(event);
        }
    }

    xcb_connection_t* m_c = nullptr;
    xcb_window_t m_root = 0;
    xcb_window_t m_clock = 0;
    xcb_atom_t m_pidAtom = 0;
    xcb_atom_t m_clockAtom = 0;
    uint8_t m_damageEvent = 0;
    uint32_t m_damage = 0;
    uint8_t m_shift = 0;
    std::map<uint32_t, std::pair<uint8_t, bool>> m_keycodes; // keysym: keycode, needs shift
    bool m_ok = false;
    // RAFORDIT_CLERK_TRACE: every change of the screen and every mark printed.
    const bool m_trace = qEnvironmentVariableIsSet("RAFORDIT_CLERK_TRACE");

    pid_t m_server = -1;
    pid_t m_pid = -1;
    xcb_window_t m_window = 0;
    // By this process's clock: when the screen last changed, when the
    // program or the server last worked.
    Clock::time_point m_lastChangeAt;
    Clock::time_point m_lastBusyAt;

    using Rect = std::tuple<int16_t, int16_t, uint16_t, uint16_t>;
    std::set<Rect> m_seen;
    std::set<Rect> m_blinks;
    bool m_changed = false;
    uint32_t m_markTime = 0;
    uint32_t m_last = 0;
    double m_lastMs = -1;
    int m_counted = 0;
};

void ClerkInput::keys(const std::string& sequence)
{
    std::istringstream words(sequence);
    std::string word;
    while (words >> word) {
        std::vector<uint32_t> chord;
        size_t from = 0;
        while (true) {
            const size_t plus = word.find('+', from);
            // A lone "+" is the key itself.
            const std::string part = plus == std::string::npos || plus == from ? word.substr(from)
                                                                                : word.substr(from, plus - from);
            chord.push_back(keysymOf(part));
            if (plus == std::string::npos || plus == from)
                break;
            from = plus + 1;
        }
        for (uint32_t k : chord)
            m_client.key(k, true);
        for (auto k = chord.rbegin(); k != chord.rend(); ++k)
            m_client.key(*k, false);
    }
    m_client.flush();
}

void ClerkInput::type(const std::string& text)
{
    for (char ch : text) {
        m_client.key(static_cast<unsigned char>(ch), true);
        m_client.key(static_cast<unsigned char>(ch), false);
    }
    m_client.flush();
}

void ClerkInput::click(int x, int y)
{
    m_client.button(x, y, 1);
    m_client.flush();
}

void ClerkInput::doubleClick(int x, int y)
{
    m_client.button(x, y, 2);
    m_client.flush();
}

std::vector<ClerkBuild> clerkBuilds()
{
    std::vector<ClerkBuild> builds;
    const QDir bin(QCoreApplication::applicationDirPath());
    builds.push_back({"this build", QDir(bin.filePath(QStringLiteral("../app"))).absolutePath().toStdString()});
    for (const std::string& before : options().before) {
        const QDir folder(QString::fromStdString(before));
        // A build folder, or the folder of its programs.
        const QString app = QFileInfo::exists(folder.filePath(QStringLiteral("app/sebrix")))
                                ? folder.filePath(QStringLiteral("app"))
                                : folder.path();
        builds.push_back({"before (" + before + ")", QDir(app).absolutePath().toStdString()});
    }
    return builds;
}

namespace {

struct Figure {
    std::vector<double> ms;
    std::vector<double> pages;
    std::vector<double> peakKb; // for the start's figures
    int cutShort = 0;
};

double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// What a timed step left on the screen, into RAFORDIT_CLERK_SHOTS=<folder>,
// to see that the step did what its figure names. The names hold
// apostrophes and blanks: the file name goes to `import` as one argument,
// no shell between.
void keepShot(const std::string& display, const std::string& scenario, const std::string& figure, int number)
{
    const QString shots = qEnvironmentVariable("RAFORDIT_CLERK_SHOTS");
    if (shots.isEmpty())
        return;
    const QString file = QDir(shots).filePath(
        QStringLiteral("%1 - %2 - %3.png")
            .arg(QString::fromStdString(scenario), QString::fromStdString(figure))
            .arg(number));
    const QStringList args{QStringLiteral("-window"), QStringLiteral("root"), QStringLiteral("-display"),
                           QString::fromStdString(display), file};
    if (QProcess::execute(QStringLiteral("import"), args) != 0)
        std::printf("  no screenshot: %s\n", qPrintable(file));
}

// One run of a scenario with one build; each timed step's time and pages
// go to `figures`. False when the program failed or a step was cut short
// (what the program wrote is printed).
bool runOnce(ScreenClient& client, const ClerkScenario& s, const ClerkBuild& build, const ProgramScreen& screen,
             const QString& runtime, const QString& log, std::map<std::string, Figure>& figures)
{
    const std::string path = QDir(QString::fromStdString(build.appFolder))
                                 .filePath(QString::fromLatin1(s.program->isWard() ? "zorivozure" : "sebrix"))
                                 .toStdString();
    CStrings argv({path});
    CStrings env(childEnvironment(screen.display(), screen.bus(), shippedLocale(), runtime.toStdString()));
    const auto start = Clock::now();
    client.startClock(start);
    const pid_t pid = launchProcess(argv, env, s.folder.toStdString(), log.toStdString());
    bool ok = pid > 0 && client.waitForMap(pid);
    std::string failure = ok ? std::string() : "no window mapped";
    if (ok && (s.timeStart || s.atFirstPaint)) {
        ok = client.waitForFirstPaint();
        if (!ok)
            failure = "no first paint";
        else if (s.timeStart)
            figures["start, to the first paint"].ms.push_back(msSince(start));
    }
    if (ok && s.timeStart) {
        double ms = -1;
        const Wait w = client.waitIdle(start, ms);
        Figure& f = figures["start, to the program idle"];
        if (w == Wait::CutShort) {
            ++f.cutShort;
            ok = false;
            failure = "start to idle cut short";
        } else if (w == Wait::Ended) {
            ok = false;
            failure = "ended while starting";
        } else {
            f.ms.push_back(ms);
            f.pages.push_back(double(minorFaults(pid)));
            f.peakKb.push_back(double(peakKb(pid)));
        }
    }
    ClerkInput input(client);
    int shotNumber = 0;
    // With atFirstPaint, the steps up to the first timed one go at once.
    bool waitBefore = !s.atFirstPaint;
    for (const ClerkStep& step : s.steps) {
        if (!ok)
            break;
        // The banner's animation, a list's filling, a cursor's blink: what
        // the last step started has ended before the next begins.
        if (waitBefore) {
            const Wait w = client.settle(!step.timed.empty());
            if (w != Wait::Quiet) {
                ok = false;
                failure = w == Wait::CutShort ? "a step before \"" + step.timed + "\" cut short" : "ended";
                if (w == Wait::CutShort && !step.timed.empty())
                    ++figures[step.timed].cutShort;
                break;
            }
        }
        if (step.timed.empty()) {
            step.input(input);
            continue;
        }
        waitBefore = true;
        const long before = minorFaults(pid);
        step.input(input);
        if (!client.mark()) {
            ok = false;
            failure = "the server did not answer";
            break;
        }
        double ms = -1;
        const Wait w = client.lastChangeAfterMark(ms);
        const long after = minorFaults(pid);
        if (w == Wait::CutShort) {
            ++figures[step.timed].cutShort;
            ok = false;
            failure = "\"" + step.timed + "\" cut short";
            break;
        }
        if (w == Wait::Ended || ms < 0) {
            ok = false;
            failure = w == Wait::Ended ? "ended in \"" + step.timed + "\"" : "\"" + step.timed + "\": nothing changed on the screen";
            break;
        }
        keepShot(screen.display(), s.name, step.timed, ++shotNumber);
        figures[step.timed].ms.push_back(ms);
        figures[step.timed].pages.push_back(double(after - before));
        if (step.peakMemory)
            figures[step.timed].peakKb.push_back(double(peakKb(pid)));
    }
    if (ok && client.settle(false) != Wait::Quiet) {
        ok = false;
        failure = "the last step's work cut short";
    }
    if (client.running())
        stopProcess(pid);
    if (!ok) {
        QFile f(log);
        if (f.open(QIODevice::ReadOnly))
            std::printf("  %s with %s failed (%s); its output: %s\n", s.name.c_str(), build.label.c_str(),
                        failure.c_str(), f.readAll().left(600).constData());
    }
    return ok;
}

} // namespace

bool runClerkScenarios(const std::vector<ClerkScenario>& scenarios, int runs)
{
    ProgramScreen screen;
    if (!screen.start())
        return false;
    ScreenClient client(screen.display(), screen.serverPid());
    if (!client.ok()) {
        std::printf("  cannot watch the display %s\n", screen.display().c_str());
        return false;
    }
    QTemporaryDir temp;
    const std::vector<ClerkBuild> builds = clerkBuilds();
    for (size_t b = 0; b < builds.size(); ++b)
        std::printf("  build %zu: %s, %s\n", b + 1, builds[b].label.c_str(), builds[b].appFolder.c_str());
    const QString log = temp.filePath(QStringLiteral("output.txt"));
    // RAFORDIT_CLERK_ONLY=<text>: only the scenarios whose name holds it.
    const std::string only = qEnvironmentVariable("RAFORDIT_CLERK_ONLY").toStdString();
    for (const ClerkScenario& s : scenarios) {
        if (s.name.find(only) == std::string::npos)
            continue;
        if (s.timeStart)
            std::printf("  %s (median of %d runs; ms from the start, pages touched)\n", s.name.c_str(), runs);
        else
            std::printf("  %s (median of %d runs; ms from the input to the screen's last change, pages touched)\n",
                        s.name.c_str(), runs);
        std::fflush(stdout);
        std::vector<std::map<std::string, Figure>> figures(builds.size());
        std::vector<int> failures(builds.size());
        // One run each first, not counted: it fills the file cache.
        for (int run = -1; run < runs; ++run) {
            for (size_t b = 0; b < builds.size(); ++b) {
                const QString runtime = temp.filePath(QStringLiteral("runtime%1").arg(b));
                makeRuntimeFolder(runtime);
                // A run that failed part way keeps the steps it timed.
                std::map<std::string, Figure> once;
                if (s.beforeEachRun)
                    s.beforeEachRun();
                if (!runOnce(client, s, builds[b], screen, runtime, log, once))
                    ++failures[b];
                if (run < 0)
                    continue;
                for (auto& [name, f] : once) {
                    auto& into = figures[b][name];
                    into.ms.insert(into.ms.end(), f.ms.begin(), f.ms.end());
                    into.pages.insert(into.pages.end(), f.pages.begin(), f.pages.end());
                    into.peakKb.insert(into.peakKb.end(), f.peakKb.begin(), f.peakKb.end());
                    into.cutShort += f.cutShort;
                }
            }
        }
        std::printf("  %-44s", "");
        for (size_t b = 0; b < builds.size(); ++b)
            std::printf(" %22s", b == 0 ? "this build" : "before");
        if (builds.size() > 1)
            std::printf("   %s", "this / before");
        std::printf("\n");
        std::vector<std::string> order;
        if (s.timeStart)
            order = {"start, to the first paint", "start, to the program idle"};
        for (const ClerkStep& step : s.steps)
            if (!step.timed.empty() && std::find(order.begin(), order.end(), step.timed) == order.end())
                order.push_back(step.timed);
        for (const std::string& name : order) {
            std::printf("  %s", qPrintable(QString::fromStdString(name).leftJustified(44)));
            std::vector<double> ms(builds.size(), -1), pages(builds.size(), -1), peak(builds.size(), -1);
            for (size_t b = 0; b < builds.size(); ++b) {
                const Figure& f = figures[b][name];
                // A reading cut short has no time: the figure is not given
                // from the runs that happened to end.
                if (f.cutShort > 0) {
                    const std::string cut = "cut short (" + std::to_string(f.cutShort) + " of "
                                            + std::to_string(f.cutShort + int(f.ms.size())) + ")";
                    std::printf(" %22s", cut.c_str());
                    continue;
                }
                if (f.ms.empty()) {
                    std::printf(" %22s", "-");
                    continue;
                }
                ms[b] = median(f.ms);
                pages[b] = f.pages.empty() ? -1 : median(f.pages);
                if (pages[b] >= 0)
                    std::printf(" %7.1f ms %7.0f pages", ms[b], pages[b]);
                else
                    std::printf(" %7.1f ms %13s", ms[b], "");
            }
            if (builds.size() > 1 && ms[0] > 0 && ms[1] > 0 && pages[0] >= 0 && pages[1] > 0)
                std::printf("   %.2f x, %.2f x pages", ms[0] / ms[1], pages[0] / pages[1]);
            else if (builds.size() > 1 && ms[0] > 0 && ms[1] > 0)
                std::printf("   %.2f x", ms[0] / ms[1]);
            std::printf("\n");
            bool anyPeak = false;
            for (size_t b = 0; b < builds.size(); ++b) {
                const Figure& f = figures[b][name];
                if (!f.peakKb.empty() && f.cutShort == 0) {
                    peak[b] = median(f.peakKb);
                    anyPeak = true;
                }
            }
            if (anyPeak) {
                std::printf("  %s", qPrintable(QStringLiteral("  peak memory then").leftJustified(44)));
                for (size_t b = 0; b < builds.size(); ++b) {
                    if (peak[b] < 0)
                        std::printf(" %22s", "-");
                    else
                        std::printf(" %19.1f MB", peak[b] / 1024.0);
                }
                if (builds.size() > 1 && peak[0] > 0 && peak[1] > 0)
                    std::printf("   %.2f x", peak[0] / peak[1]);
                std::printf("\n");
            }
        }
        for (size_t b = 0; b < builds.size(); ++b)
            if (failures[b])
                std::printf("  (%s: %d runs failed)\n", builds[b].label.c_str(), failures[b]);
        std::fflush(stdout);
    }
    return true;
}

} // namespace bench
