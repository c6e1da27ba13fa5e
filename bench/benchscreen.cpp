#include "bench/benchscreen.h"

#include "bench/bench.h"
#include "bench/benchprocess.h"

#include "app/common/programinfo.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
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
#include <sstream>
#include <poll.h>
#include <sys/wait.h>
#include <tuple>
#include <unistd.h>

namespace bench {

namespace {

using Clock = std::chrono::steady_clock;

// No change for this long after the last one: the step has ended.
constexpr int kQuietMs = 300;
// Before a timed step the quiet screen is watched this long, so that a text
// cursor's blink (every 500 ms) is seen and known as one; a blink changes a
// rectangle of at most kBlinkArea pixels.
constexpr int kBlinkWatchMs = 700;
constexpr int kBlinkArea = 40 * 40;
constexpr int kMapTimeoutMs = 15000;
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

} // namespace

// The benchmark's own client of the display: it sends the input, is told of
// every window mapped and of every change of the screen's contents.
class ScreenClient {
public:
    explicit ScreenClient(const std::string& display)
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
    bool settle(bool watchBlinks)
    {
        m_blinks.clear();
        if (!waitQuiet())
            return false;
        if (!watchBlinks)
            return true;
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

    // After mark(): waits for the screen to be quiet and returns the
    // milliseconds from the mark to its last change, negative when nothing
    // changed or the program ended.
    double lastChangeAfterMark()
    {
        // A step may work a while before its first change shows.
        if (!pumpUntilQuiet(/*afterAChange=*/true) || m_counted == 0)
            return -1;
        return double(int32_t(m_last - m_markTime));
    }

    void flush() { xcb_flush(m_c); }

private:
    // Waits for kQuietMs without a change that counts (with `afterAChange`,
    // only once one has been counted), at most kStepTimeoutMs; false when
    // the program ended.
    bool pumpUntilQuiet(bool afterAChange)
    {
        const auto until = Clock::now() + std::chrono::milliseconds(kStepTimeoutMs);
        auto lastChange = Clock::now();
        m_changed = false;
        while (Clock::now() < until) {
            pump(10);
            if (m_changed) {
                lastChange = Clock::now();
                m_changed = false;
            }
            if (!running())
                return false;
            if ((!afterAChange || m_counted > 0) && Clock::now() - lastChange >= std::chrono::milliseconds(kQuietMs))
                return true;
        }
        return true;
    }
    bool waitQuiet() { return pumpUntilQuiet(/*afterAChange=*/false); }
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
                if (map->event == m_root && !map->override_redirect && windowPid(map->window) == m_pid)
                    m_window = map->window;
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

    pid_t m_pid = -1;
    xcb_window_t m_window = 0;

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
};

// One run of a scenario with one build; each timed step's time and pages
// go to `figures`. False when the program failed (its output is printed).
bool runOnce(ScreenClient& client, const ClerkScenario& s, const ClerkBuild& build, const ProgramScreen& screen,
             const QString& runtime, const QString& log, std::map<std::string, Figure>& figures)
{
    const std::string path = QDir(QString::fromStdString(build.appFolder))
                                 .filePath(QString::fromLatin1(s.program->isWard() ? "zorivozure" : "sebrix"))
                                 .toStdString();
    CStrings argv({path});
    CStrings env(childEnvironment(screen.display(), screen.bus(), shippedLocale(), runtime.toStdString()));
    const pid_t pid = launchProcess(argv, env, s.folder.toStdString(), log.toStdString());
    bool ok = pid > 0 && client.waitForMap(pid);
    ClerkInput input(client);
    int shotNumber = 0;
    for (const ClerkStep& step : s.steps) {
        if (!ok)
            break;
        // The banner's animation, a list's filling, a cursor's blink: what
        // the last step started has ended before the next begins.
        ok = client.settle(!step.timed.empty());
        if (!ok)
            break;
        if (step.timed.empty()) {
            step.input(input);
            continue;
        }
        const long before = minorFaults(pid);
        step.input(input);
        if (!client.mark()) {
            ok = false;
            break;
        }
        const double ms = client.lastChangeAfterMark();
        const long after = minorFaults(pid);
        if (ms < 0) {
            std::printf("  %s, %s: nothing changed on the screen\n", s.name.c_str(), step.timed.c_str());
            ok = false;
            break;
        }
        // RAFORDIT_CLERK_SHOTS=<folder>: what each timed step left on the
        // screen, to see that the step did what its figure names.
        if (const QString shots = qEnvironmentVariable("RAFORDIT_CLERK_SHOTS"); !shots.isEmpty()) {
            const QString file = QDir(shots).filePath(QStringLiteral("%1 - %2 - %3.png")
                                                          .arg(QString::fromStdString(s.name),
                                                               QString::fromStdString(step.timed))
                                                          .arg(++shotNumber));
            const std::string command = "import -window root -display " + screen.display() + " '"
                                        + file.toStdString() + "'";
            if (std::system(command.c_str()) != 0)
                std::printf("  no screenshot: %s\n", command.c_str());
        }
        figures[step.timed].ms.push_back(ms);
        figures[step.timed].pages.push_back(double(after - before));
    }
    if (ok)
        ok = client.settle(false);
    if (client.running())
        stopProcess(pid);
    if (!ok) {
        QFile f(log);
        if (f.open(QIODevice::ReadOnly))
            std::printf("  %s with %s failed; its output: %s\n", s.name.c_str(), build.label.c_str(),
                        f.readAll().left(600).constData());
    }
    return ok;
}

} // namespace

bool runClerkScenarios(const std::vector<ClerkScenario>& scenarios, int runs)
{
    ProgramScreen screen;
    if (!screen.start())
        return false;
    ScreenClient client(screen.display());
    if (!client.ok()) {
        std::printf("  cannot watch the display %s\n", screen.display().c_str());
        return false;
    }
    QTemporaryDir temp;
    const std::vector<ClerkBuild> builds = clerkBuilds();
    for (size_t b = 0; b < builds.size(); ++b)
        std::printf("  build %zu: %s, %s\n", b + 1, builds[b].label.c_str(), builds[b].appFolder.c_str());
    const QString log = temp.filePath(QStringLiteral("output.txt"));
    for (const ClerkScenario& s : scenarios) {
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
        for (const ClerkStep& step : s.steps)
            if (!step.timed.empty() && std::find(order.begin(), order.end(), step.timed) == order.end())
                order.push_back(step.timed);
        for (const std::string& name : order) {
            std::printf("  %s", qPrintable(QString::fromStdString(name).leftJustified(44)));
            std::vector<double> ms(builds.size()), pages(builds.size());
            for (size_t b = 0; b < builds.size(); ++b) {
                const Figure& f = figures[b][name];
                ms[b] = median(f.ms);
                pages[b] = median(f.pages);
                if (f.ms.empty())
                    std::printf(" %22s", "-");
                else
                    std::printf(" %7.1f ms %7.0f pages", ms[b], pages[b]);
            }
            if (builds.size() > 1 && ms[1] > 0)
                std::printf("   %.2f x, %.2f x pages", ms[0] / ms[1], pages[1] > 0 ? pages[0] / pages[1] : 0.0);
            std::printf("\n");
        }
        for (size_t b = 0; b < builds.size(); ++b)
            if (failures[b])
                std::printf("  (%s: %d runs failed)\n", builds[b].label.c_str(), failures[b]);
        std::fflush(stdout);
    }
    return true;
}

} // namespace bench
