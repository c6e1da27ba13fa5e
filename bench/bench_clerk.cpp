// The clerk's steps in the real window of Sebrix at 100,000 episodes,
// 1,000,000 items and 1,000,000 converted records (the last 100,000 not yet
// processed), timed from the key or click to the screen's last change with
// the pages touched beside (see benchscreen.h). `--before <build folder>`
// times another build's program in the same run, beside this one's.
//
// The start is timed too, to the first paint and to the program idle once
// the work left for after the first paint is done (time, pages, peak
// memory), and a first opening asked for at the first paint, as a clerk
// meets it who does not wait for that work.
//
// Targets: each mode's first opening at most half of the older build's,
// time and pages; every step of an open review (the walk, item add and
// delete, Módosít and F8 to their questions) within one frame, 16 ms. A
// second case opens the overview and the viewer over 1,000 and 1,000,000
// rows: the same time at both sizes, within 1.2 x.
//
// RAFORDIT_CLERK_RUNS=<n> sets the runs (7), RAFORDIT_CLERK_TRACE prints
// every change of the screen and every moment the program or the server
// works, RAFORDIT_CLERK_ONLY=<text> runs only the scenarios whose name holds
// it, RAFORDIT_CLERK_SHOTS=<folder> keeps a
// screenshot after each timed step, RAFORDIT_BENCH_KEEP keeps the data folder.
//
// The places clicked are those of the main window's fixed layout (a window
// of 1024 x 740 whose frame lies under the menu bar and the toolbar).
#include "bench/bench.h"
#include "bench/benchdata.h"
#include "bench/benchscreen.h"

#include "app/common/programinfo.h"
#include "platform/db/dataconnection.h"

#include <QDir>

#include <QTemporaryDir>

#include <cstdio>

namespace {

constexpr bench::Volume kLarge{1000000, 100000, 10, 2};
constexpr int kRuns = 7;

// Window coordinates of the controls clicked: the entry frame starts at
// (4, 67) of the window.
struct At {
    int x;
    int y;
};
constexpr At kManualEntryButton{23, 42}; // toolbar button 1
constexpr At kNext{441, 193};            // SSCommand16, the walk's next
constexpr At kModosit{200, 709};         // SSCommand30
constexpr At kItemDelete{469, 709};      // SSCommand24
constexpr At kFirstItemRow{300, 584};    // DBGrid1's first row
constexpr At kDrugCode{100, 354};        // Text1
constexpr At kDrugQuantity{436, 354};    // MaskEdBox17
constexpr At kDrugAdd{546, 354};         // SSCommand3
constexpr At kSurgeryDelete{794, 287};   // SSCommand23, shows DBGrid4
constexpr At kFirstSurgeryRow{300, 582}; // DBGrid4's first row

using bench::ClerkInput;
using platform::db::Database;
using bench::ClerkStep;

ClerkStep lead(std::function<void(ClerkInput&)> input)
{
    return {std::string(), std::move(input)};
}

ClerkStep timed(const char* figure, std::function<void(ClerkInput&)> input)
{
    return {figure, std::move(input)};
}

ClerkStep click(const char* figure, At at)
{
    return {figure, [at](ClerkInput& in) { in.click(at.x, at.y); }};
}

// "Tételesen": Adatok, down to "Felvett adatok áttekintése", into its menu.
const char* const kToReview = "alt+d Down Down Right";
// "2. Feldolgozás": Adatok, "Leválogatás", its second item.
const char* const kToProcessing = "alt+d Down Right Down";

std::vector<bench::ClerkScenario> scenarios(const QString& folder)
{
    const ProgramInfo* sebrix = &ProgramInfo::sebrix();
    std::vector<bench::ClerkScenario> all;
    // The start itself, with the work it leaves for after the first paint.
    bench::ClerkScenario start{"start", sebrix, folder, {}, {}};
    start.timeStart = true;
    all.push_back(start);
    // A clerk who does not wait for that work: the first opening asked for
    // at the first paint.
    for (const auto& [name, keys] : {std::pair{"review", kToReview}, std::pair{"processing", kToProcessing}}) {
        bench::ClerkScenario atPaint{std::string(name) + "'s first opening, asked for at the first paint", sebrix,
                                     folder,
                                     {lead([keys](ClerkInput& in) { in.keys(keys); }),
                                      timed((std::string(name) + ", first opening at the first paint").c_str(),
                                            [](ClerkInput& in) { in.keys("Return"); })},
                                     {}};
        atPaint.atFirstPaint = true;
        all.push_back(atPaint);
    }
    all.push_back({"manual entry's first opening", sebrix, folder,
                   {click("manual entry, first opening", kManualEntryButton)}});
    all.push_back({"review's first opening", sebrix, folder,
                   {lead([](ClerkInput& in) { in.keys(kToReview); }),
                    timed("review, first opening", [](ClerkInput& in) { in.keys("Return"); })}});
    all.push_back({"processing's first opening", sebrix, folder,
                   {lead([](ClerkInput& in) { in.keys(kToProcessing); }),
                    timed("processing, first opening", [](ClerkInput& in) { in.keys("Return"); })}});

    // A review's steps; each question is answered no (Escape).
    std::vector<ClerkStep> review{lead([](ClerkInput& in) { in.keys(kToReview); }),
                                  lead([](ClerkInput& in) { in.keys("Return"); })};
    for (int i = 0; i < 3; ++i)
        review.push_back(click("review walk, next episode", kNext));
    review.push_back(click("Módosít to its question", kModosit));
    review.push_back(lead([](ClerkInput& in) { in.keys("Escape"); }));
    review.push_back(lead([](ClerkInput& in) { in.click(kFirstItemRow.x, kFirstItemRow.y); }));
    review.push_back(click("item delete to its question", kItemDelete));
    review.push_back(lead([](ClerkInput& in) { in.keys("Escape"); }));
    // Two codes the episode holds no item of: neither add asks whether to
    // add it again.
    const std::pair<const char*, const char*> adds[] = {{"item add, first of the session", "123"}, {"item add", "12"}};
    for (const auto& [figure, code] : adds) {
        review.push_back(lead([code = std::string(code)](ClerkInput& in) {
            in.click(kDrugCode.x, kDrugCode.y);
            in.type(code);
            in.click(kDrugQuantity.x, kDrugQuantity.y);
            in.type("2");
        }));
        review.push_back(click(figure, kDrugAdd));
    }
    review.push_back(lead([](ClerkInput& in) { in.click(kSurgeryDelete.x, kSurgeryDelete.y); }));
    review.push_back(lead([](ClerkInput& in) { in.click(kFirstSurgeryRow.x, kFirstSurgeryRow.y); }));
    review.push_back(timed("F8 to its question", [](ClerkInput& in) { in.keys("F8"); }));
    review.push_back(lead([](ClerkInput& in) { in.keys("Escape"); }));
    all.push_back({"review at 100,000 episodes", sebrix, folder, review, [folder] {
                       // The items the last run added go, so that each run adds them anew.
                       auto db = Database::open(QDir(folder).filePath(ProgramInfo::sebrix().enteredDataFile));
                       db->exec(QStringLiteral("delete from Ráfkódok where Rkod in ('123', '12')"));
                   }});
    return all;
}

} // namespace

BENCH_CASE("clerk: Sebrix in the real window at 100,000 episodes, key or click to the screen's last change (targets: first openings <= 0.5 x before, time and pages; review steps <= 16 ms)")
{
    QTemporaryDir folder;
    if (qEnvironmentVariableIsSet("RAFORDIT_BENCH_KEEP")) {
        folder.setAutoRemove(false);
        std::printf("  kept: %s\n", qPrintable(folder.path()));
    }
    if (!bench::makeFolder(folder.path(), ProgramInfo::sebrix())
        || !bench::fillFolder(folder.path(), ProgramInfo::sebrix(), kLarge))
        return;
    const int runs = qEnvironmentVariableIntValue("RAFORDIT_CLERK_RUNS");
    bench::runClerkScenarios(scenarios(folder.path()), runs > 0 ? runs : kRuns);
}

namespace {

// "Minden": Adatok, "Felvett adatok áttekintése", its second item.
const char* const kToOverview = "alt+d Down Down Right Down";
// "Konvertált adatok áttekintése": the fourth item of Adatok.
const char* const kToViewer = "alt+d Down Down Down";

std::vector<bench::ClerkScenario> listScenarios(const QString& folder, const char* rows)
{
    const ProgramInfo* sebrix = &ProgramInfo::sebrix();
    const std::string at = std::string(" at ") + rows + " rows";
    std::vector<bench::ClerkScenario> all;
    all.push_back({"overview's first opening" + at, sebrix, folder,
                   {lead([](ClerkInput& in) { in.keys(kToOverview); }),
                    {"overview, first opening" + at, [](ClerkInput& in) { in.keys("Return"); }}}});
    all.push_back({"viewer's first opening" + at, sebrix, folder,
                   {lead([](ClerkInput& in) { in.keys(kToViewer); }),
                    {"viewer, first opening" + at, [](ClerkInput& in) { in.keys("Return"); }}}});
    return all;
}

} // namespace

// The lists of the whole files: the overview's episodes ("Minden") and the
// viewer's converted records, each a million rows against a thousand.
BENCH_CASE("clerk lists: the overview and the viewer in the real window at 1,000 and 1,000,000 rows, key to the screen's last change (target: the same time at both, within 1.2 x)")
{
    const struct {
        const char* rows;
        bench::Volume volume;
    } sizes[] = {{"1,000", {1000, 1000, 1, 1}}, {"1,000,000", {1000000, 1000000, 1, 1}}};
    const int runs = qEnvironmentVariableIntValue("RAFORDIT_CLERK_RUNS");
    for (const auto& size : sizes) {
        QTemporaryDir folder;
        if (!bench::makeFolder(folder.path(), ProgramInfo::sebrix())
            || !bench::fillFolder(folder.path(), ProgramInfo::sebrix(), size.volume))
            return;
        bench::runClerkScenarios(listScenarios(folder.path(), size.rows), runs > 0 ? runs : kRuns);
    }
}
