// The overview's printed item list over a year of data: 1,000, 10,000 and
// 100,000 episodes of 2 surgeries and 10 items each, built through the
// overview's own "Lista" up to the paginated document the preview opens on.
// Targets: 10,000 episodes to the preview in 0.5 s or less and 100,000 in
// 4 s, time growing linearly with the rows; the process's peak memory at
// 100,000 episodes 120 MB or less.
//
// `--before <build folder>` runs the same case of that build's benchmark
// program first, in the same run, its lines marked with the folder.
#include "bench/bench.h"

#include "app/common/datafolder.h"
#include "app/common/programinfo.h"
#include "app/windows/attekintform.h"
#include "app/windows/itemlist.h"
#include "bench/benchdata.h"
#include "bench/benchscreen.h"
#include "platform/db/dataconnection.h"
#include "platform/print/printer.h"
#include "platform/sys/regional.h"
#include "platform/ui/msgbox.h"
#include "printlib/clsPrint.h"
#include "printlib/winhelpers.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <malloc.h>

#include <chrono>
#include <cstdio>

using bench::bindText;
using bench::bulkInsert;
using platform::db::Database;

namespace {

constexpr int kItemsPerEpisode = 10;
constexpr int kSurgeriesPerEpisode = 2;

const ProgramInfo& surgical()
{
    return ProgramInfo::sebrix();
}

bool fillFolder(const QString& folder, int episodes)
{
    QString error;
    if (!makeDataFolder(folder, surgical(), &error)) {
        std::printf("  data folder: %s\n", qPrintable(error));
        return false;
    }
    auto db = Database::open(QDir(folder).filePath(surgical().enteredDataFile));
    Database::Transaction t(*db);
    db->exec(QStringLiteral("insert into intadatok (int_kod, Int_neve) values ('1234', 'Próba Kórház')"));
    bulkInsert(*db,
               "insert into alap (Azonosito, Int_kod, Int_tipus, T_szam, Taj, Tsor, Fdat, Fido, Okod, Tdat, Tido,"
               " Ojele, Vjel, Manuális) values (?, '1234', '1', ?, '123456788', '1', ?, '08:00:00', '0211', ?,"
               " '12:00:00', '0', 0, 1)",
               episodes, [](sqlite3_stmt* s, int i) {
                   sqlite3_bind_int64(s, 1, i + 1);
                   bindText(s, 2, QByteArray::number(100000000 + i));
                   const QByteArray date = bench::episodeDate(i);
                   bindText(s, 3, date);
                   bindText(s, 4, date);
               });
    bulkInsert(*db, "insert into műtétek (Azonosito, Mkod, Mmegnevezés, Mido, AzonB) values (?, ?, 'Műtét', '01:30:00', '0')",
               episodes * kSurgeriesPerEpisode, [](sqlite3_stmt* s, int i) {
                   bindText(s, 1, QByteArray::number(1 + i / kSurgeriesPerEpisode));
                   bindText(s, 2, QByteArray::number(10000 + i % 5000));
               });
    bulkInsert(*db,
               "insert into Ráfkódok (Azonosito, Rkod, Rmen, Rmegnevezés, Pont, Egységár, Érték, Tipus, Me, Mkod)"
               " values (?, ?, '2,50', ?, 0, 1234.5, 3086.25, 'G', 'db', ?)",
               episodes * kItemsPerEpisode, [](sqlite3_stmt* s, int i) {
                   bindText(s, 1, QByteArray::number(1 + i / kItemsPerEpisode));
                   bindText(s, 2, QByteArray::number(200000 + i % 7000));
                   // A name of its own for every item: a shared text would hide
                   // what an item row costs. A quarter hold letters beyond one
                   // byte; one in a hundred is longer than its column.
                   static const QString kinds[] = {QStringLiteral("Gyógyszer tétel"),
                                                   QStringLiteral("Kötszer, fűzős"), QStringLiteral("Infúzió"),
                                                   QStringLiteral("Injekció")};
                   static const QString tooLong = QStringLiteral(
                       "Egyszer használatos steril műtéti izolációs lepedő, nagy méretű, öntapadó szegéllyel, tétel");
                   bindText(s, 3,
                            QStringLiteral("%1 %2").arg(i % 100 == 99 ? tooLong : kinds[i % 4]).arg(i).toUtf8());
                   bindText(s, 4, QByteArray::number(10000 + (i / kItemsPerEpisode * 2) % 5000));
               });
    t.commit();
    return true;
}

// The peak resident memory of this process in kB, or -1.
long peakKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

// Gives freed memory back and starts the peak over from the resident size
// now; false where the system cannot reset the peak.
bool resetPeak()
{
    malloc_trim(0);
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}

void listOf(int episodes, int runs)
{
    QTemporaryDir dir;
    if (!fillFolder(dir.path(), episodes))
        return;
    const QString previous = QDir::currentPath();
    QDir::setCurrent(dir.path());
    platform::ScopedRegional regional(QStringLiteral("%Y.%m.%d."), QStringLiteral("%H:%M:%S"),
                                      QDateTime(QDate(2026, 12, 11), QTime(9, 59, 0)));
    platform::ScriptedMsgBoxService boxes;
    platform::setMsgBoxService(&boxes);
    ProgramInfo::setCurrent(surgical());

    // The preview opens on the paginated document: the time is taken there
    // and the preview closes at once.
    auto start = std::chrono::steady_clock::now();
    double toPreviewMs = -1;
    int pages = 0;
    printlib::setModalDriver([&](QDialog&) {
        toPreviewMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        pages = printlib::Job ? printlib::Job->PageCount() : 0;
    });

    // The first run takes its memory fresh from the system, as a clerk's
    // first list does; the later ones reuse what the previous document left
    // to the allocator.
    double firstMs = -1;
    std::vector<double> times;
    long peakGrowthKb = -1;
    long peakTotalKb = -1;
    long keptKb = -1;
    for (int run = 0; run < runs; ++run) {
        attekintform w(surgical(), [] {});
        w.show();
        QApplication::processEvents();
        printlib::Job.reset();
        const bool peakKnown = run == 0 && resetPeak();
        const long before = bench::residentKb();
        start = std::chrono::steady_clock::now();
        toPreviewMs = -1;
        w.listmenu->trigger();
        if (run == 0)
            firstMs = toPreviewMs;
        else
            times.push_back(toPreviewMs);
        if (peakKnown) {
            peakTotalKb = peakKb();
            peakGrowthKb = peakTotalKb - before;
            printlib::Job.reset();
            malloc_trim(0);
            keptKb = bench::residentKb() - before;
        }
    }
    std::sort(times.begin(), times.end());
    // The read alone, for comparison with the whole.
    const auto db = Database::open(QDir(dir.path()).filePath(surgical().enteredDataFile));
    long rowsRead = 0;
    const double readMs = bench::medianMs(runs, [&] {
        rowsRead = 0;
        overview::forEachListedEpisode(*db, {}, true, [&](const overview::ListedEpisode& e) {
            rowsRead += long(1 + e.surgeries.size() + e.items.size());
        });
    });
    const long itemRows = long(episodes) * kItemsPerEpisode;
    const QString what = QStringLiteral("%1 episodes, %2 item rows, %3 pages: \"Lista\" to the preview")
                             .arg(episodes)
                             .arg(itemRows)
                             .arg(pages);
    std::printf("  %s\n", qPrintable(what));
    if (firstMs < 0)
        std::printf("  %-60s\n", "  first list (memory fresh from the system): no preview");
    else
        std::printf("  %-60s %10.3f ms (%.3f ms each 1,000 episodes)\n", "  first list (memory fresh from the system)",
                    firstMs, firstMs * 1000 / episodes);
    if (!times.empty())
        std::printf("  %-60s %10.3f ms (median of %d; %.3f ms each 1,000 episodes)\n",
                    "  repeated list (memory reused)", times[times.size() / 2], int(times.size()),
                    times[times.size() / 2] * 1000 / episodes);
    std::printf("  %-60s %10.3f ms (median; %ld rows)\n", "  of which reading the rows in one ordered pass", readMs,
                rowsRead);
    // The same document built and paginated apart, to see where the rest goes.
    {
        printlib::CreateJob();
        const auto built = std::chrono::steady_clock::now();
        {
            overview::ItemListLayout layout(*printlib::Job, QStringLiteral("1234, Próba Kórház"),
                                            QStringLiteral("2026.12.11."), overview::ItemListColumns::surgical());
            overview::forEachListedEpisode(*db, {}, true, [&](const overview::ListedEpisode& e) { layout.add(e); });
        }
        const auto paginated = std::chrono::steady_clock::now();
        try {
            printlib::Job->Paginate();
        } catch (const printlib::LibError& e) {
            std::printf("  (pagination: %d %s)\n", e.Number, qPrintable(e.Description));
        }
        const auto end = std::chrono::steady_clock::now();
        std::printf("  %-60s %10.3f ms\n", "  of which reading and building the document",
                    std::chrono::duration<double, std::milli>(paginated - built).count());
        std::printf("  %-60s %10.3f ms (%d elements)\n", "  of which paginating",
                    std::chrono::duration<double, std::milli>(end - paginated).count(),
                    int(printlib::Job->ElementQueue().Count()));
        printlib::Job.reset();
    }
    if (peakGrowthKb >= 0)
        std::printf("  peak memory growth %ld kB = %.0f bytes an item row; process peak %.1f MB (target at "
                    "100,000 episodes <= 120 MB); kept after the document is dropped: %ld kB\n",
                    peakGrowthKb, peakGrowthKb * 1024.0 / double(itemRows), peakTotalKb / 1024.0, keptKb);
    // RAFORDIT_ITEMLIST_PDF=<folder>: the smallest list printed to a PDF
    // file there, to compare a build's pages with another's.
    if (const QString pdf = qEnvironmentVariable("RAFORDIT_ITEMLIST_PDF"); !pdf.isEmpty() && episodes == 1000) {
        printlib::CreateJob();
        {
            overview::ItemListLayout layout(*printlib::Job, QStringLiteral("1234, Próba Kórház"),
                                            QStringLiteral("2026.12.11."), overview::ItemListColumns::surgical());
            overview::forEachListedEpisode(*db, {}, true, [&](const overview::ListedEpisode& e) { layout.add(e); });
        }
        if (platform::selectPrinter(platform::pdfPrinterName())) {
            printlib::Job->PrintDoc(nullptr, false);
            const QString file = platform::printer().lastOutputFile();
            const QString into = QDir(pdf).filePath(QStringLiteral("itemlist.pdf"));
            QFile::remove(into);
            if (file.isEmpty() || !QFile::copy(file, into))
                std::printf("  (no PDF written)\n");
            else
                std::printf("  the list's PDF: %s\n", qPrintable(into));
        }
        printlib::Job.reset();
    }
    if (!boxes.shown().isEmpty())
        std::printf("  (boxes shown: %s)\n", qPrintable(boxes.texts().join(QStringLiteral(" | "))));
    printlib::setModalDriver({});
    platform::setMsgBoxService(nullptr);
    QDir::setCurrent(previous);
}

// The same case of another build's benchmark program, run as a process of
// its own so that its memory figures are its own.
void baseline(const QString& buildFolder)
{
    std::printf("  --- before: %s\n", qPrintable(buildFolder));
    std::fflush(stdout);
    QProcess other;
    other.setProcessChannelMode(QProcess::SeparateChannels);
    other.start(QDir(buildFolder).filePath(QStringLiteral("bench/rafordit_bench")), {QStringLiteral("item list: 1")});
    if (!other.waitForFinished(-1)) {
        std::printf("  (did not run: %s)\n", qPrintable(other.errorString()));
        return;
    }
    for (const QByteArray& line : other.readAllStandardOutput().split('\n'))
        if (line.startsWith("  "))
            std::printf("  %s\n", line.constData());
    std::printf("  --- after: this build\n");
    std::fflush(stdout);
}

} // namespace

BENCH_CASE("item list: 1,000 / 10,000 / 100,000 episodes of 2 surgeries and 10 items (targets: 10,000 episodes "
           "<= 500 ms, 100,000 <= 4000 ms, linear; process peak at 100,000 <= 120 MB)")
{
    for (const std::string& before : bench::options().before)
        baseline(QString::fromStdString(before));
    listOf(1000, 6);
    listOf(10000, 4);
    listOf(100000, 1);
}

namespace {

// "Minden": Adatok, "Felvett adatok áttekintése", its second item; in the
// overview, Alt leads to its menu bar, whose first entry is "Lista".
const char* const kToOverview = "alt+d Down Down Right Down";

} // namespace

// The same list as the clerk meets it in Sebrix's real window: the overview
// of every episode open, "Lista" chosen, timed to the preview's last
// change, with the program's peak memory then.
BENCH_CASE("clerk item list: Sebrix's \"Lista\" in the real window at 10,000 and 100,000 episodes of 10 items "
           "named apart, key to the preview's last change (targets: 10,000 <= 500 ms, 100,000 <= 4000 ms, peak "
           "<= 120 MB)")
{
    using bench::ClerkInput;
    const int runs = qEnvironmentVariableIntValue("RAFORDIT_CLERK_RUNS");
    for (const int episodes : {10000, 100000}) {
        QTemporaryDir dir;
        if (!fillFolder(dir.path(), episodes))
            return;
        const std::string at = " at " + QLocale(QLocale::English).toString(episodes).toStdString() + " episodes";
        bench::ClerkScenario list{"item list" + at, &surgical(), dir.path(),
                                  {{std::string(), [](ClerkInput& in) { in.keys(kToOverview); }},
                                   {"the overview's opening" + at, [](ClerkInput& in) { in.keys("Return"); }, true},
                                   {std::string(), [](ClerkInput& in) { in.keys("alt"); }},
                                   {"\"Lista\" to the preview" + at, [](ClerkInput& in) { in.keys("Return"); },
                                    true}},
                                  {}};
        bench::runClerkScenarios({list}, runs > 0 ? runs : 3);
    }
}
