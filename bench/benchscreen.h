// A clerk's session with a program as a process on a virtual display, timed
// as the clerk meets it: from a key or click, sent through the X server
// (XTest), to the last change of the screen (XDamage), both by the X
// server's own clock, painting included.
//
// A step has ended once the screen has not changed for a quiet interval
// over which the program and the X server together asked for less than a
// quarter of a processor (time run or waited for one), and neither waits on
// the disk: a step that works without drawing is not over, however loaded
// the machine, so no pause of a slow step passes for its end, while a
// cursor's blink does not keep it going. A text cursor's blink (a change seen repeating
// while the screen waits for the step) does not count. A step that has not
// ended by the step's time limit is reported as cut short, never as a time.
// Beside each time, the pages the program touched: its minor faults over
// the step.
//
// Each run of a scenario starts the program afresh, leads it through the
// untimed steps and times the marked ones; the builds compared take turns
// run by run, so all see the same load of the machine, and the medians are
// printed side by side.
#pragma once

#include <QString>

#include <functional>
#include <string>
#include <vector>

struct ProgramInfo;

namespace bench {

class ScreenClient;

// What a step sends: keys and clicks as a person gives them.
class ClerkInput {
public:
    explicit ClerkInput(ScreenClient& client) : m_client(client) {}
    // Keys separated by blanks, each a key name with its modifiers:
    // "alt+d Down Down Right Return", "F8", "shift+Tab", "a", "1", "comma".
    void keys(const std::string& sequence);
    // Text typed one key a character (letters, digits, ',', '.', ' ').
    void type(const std::string& text);
    // A left click at (x, y) of the program's main window.
    void click(int x, int y);
    void doubleClick(int x, int y);

private:
    ScreenClient& m_client;
};

struct ClerkStep {
    // The figure this step's time goes to; empty when the step only leads
    // the program there.
    std::string timed;
    std::function<void(ClerkInput&)> input;
    // The program's peak memory once the timed step has ended is given
    // beside its time.
    bool peakMemory = false;
};

struct ClerkScenario {
    std::string name;
    const ProgramInfo* program = nullptr;
    // The data folder the program works in; every build of a run works in
    // the same folder, one after the other.
    QString folder;
    std::vector<ClerkStep> steps;
    // Run before each run of the scenario, whatever the build: puts the
    // folder back as the steps expect it (the rows the last run stored).
    std::function<void()> beforeEachRun;
    // Times the start itself: from the fork to the program's first paint,
    // and to the program idle (the work it leaves for after the first paint
    // done), with the pages it touched and its peak memory then.
    bool timeStart = false;
    // The steps up to the first timed one are given at the program's first
    // paint, as a clerk who does not wait for the start to finish, instead
    // of once the program is idle.
    bool atFirstPaint = false;
};

// A build whose programs are timed: this one's and each --before folder.
struct ClerkBuild {
    std::string label;
    std::string appFolder; // the folder holding sebrix and zorivozure
};
std::vector<ClerkBuild> clerkBuilds();

// Runs every scenario `runs` times over the builds and prints, for each
// timed step, the median time and pages touched of each build, and the
// ratio of this build's to the first other build's. Returns false when the
// display could not be set up.
bool runClerkScenarios(const std::vector<ClerkScenario>& scenarios, int runs);

} // namespace bench
