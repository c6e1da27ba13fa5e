// Another program holding or writing the files at the moments that decide a
// click's outcome, in both programs: before the click, on the step's second
// file, with a read that keeps the commit out, for less time than the wait,
// between a refusal and the clerk's second click, as a stream of short
// commits, and right after the step's commit. Each click is given as the
// mouse gives it (press, then release), so that the one wait is the one the
// event layer opens; each cell counts the waits and reads the boxes.
#include "tests/app/episode/episodewindow.h"
#include "tests/support/otherprogram.h"

#include "app/common/programinfo.h"
#include "platform/db/dataconnection.h"
#include "platform/ui/controls.h"
#include "platform/ui/msgbox.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTest>

#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

namespace {

using platform::MsgResult;
using platform::db::Database;
using namespace std::chrono_literals;

const QString kSaved = QStringLiteral("Az adatfelvitel sikeresen lezajlott!");
const QString kAnotherWard = QStringLiteral("Kívánja más osztályhoz is rögzíteni?");

QString heldText(const QString& file)
{
    return QStringLiteral("A(z) %1 adatbázisfájlt egy másik program használja, a művelet nem hajtható végre. "
                          "Próbálja meg újra később!")
        .arg(file);
}

// Another program storing a row and deleting it again, each in a short
// transaction of its own, one after the other from a thread of its own,
// until it is stopped.
class ShortCommits {
public:
    explicit ShortCommits(const QString& path)
    {
        sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_busy_timeout(m_db, 60000);
        sqlite3_exec(m_db, "CREATE TABLE IF NOT EXISTS other_stream (x)", nullptr, nullptr, nullptr);
        m_thread = std::thread([this] {
            while (!m_stop) {
                for (const char* sql : {"BEGIN IMMEDIATE; INSERT INTO other_stream VALUES (1); COMMIT",
                                        "BEGIN IMMEDIATE; DELETE FROM other_stream; COMMIT"}) {
                    if (sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) == SQLITE_OK)
                        ++m_commits;
                    std::this_thread::sleep_for(1ms);
                }
            }
        });
    }
    ~ShortCommits()
    {
        m_stop = true;
        m_thread.join();
        sqlite3_close_v2(m_db);
    }
    int commits() const { return m_commits; }

private:
    sqlite3* m_db = nullptr;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_commits{0};
    std::thread m_thread;
};

class Timing : public BothProgramsWindowTest {
protected:
    void SetUp() override
    {
        BothProgramsWindowTest::SetUp();
        addWard("0101", "E");
        record = addKonv("111111111", QVariant(), false, "1234E0101");
        open();
        m_timeout = Database::busyTimeout();
        Database::setBusyTimeout(300);
        boxes.paintWhileShown(window.get());
    }
    void TearDown() override
    {
        Database::Transaction::setAfterCommit({});
        Database::setBusyTimeout(m_timeout);
        BothProgramsWindowTest::TearDown();
    }

    void startProcessing()
    {
        window->feldolg->trigger();
        ASSERT_EQ(window->SSFrame1->caption(), "Adatleválogatás a TALVIRON floppyról");
        boxes->clear();
    }
    // The clerk's click on "Felvitel" as the mouse gives it, every question
    // answered Igen but the offer of another ward; how many waits ran out.
    quint64 clickSave()
    {
        window->Combo2->setEditText("0 - Saját osztály");
        boxes->clear();
        boxes->answer(MsgResult::Yes);
        boxes->answer(MsgResult::No);
        const quint64 before = Database::waitsRunOut();
        QTest::mouseClick(window->SSCommand1.get(), Qt::LeftButton);
        QApplication::processEvents();
        return Database::waitsRunOut() - before;
    }
    QStringList refusals() const
    {
        QStringList texts;
        for (const platform::MsgBoxRequest& box : boxes.shown())
            if (box.icon == platform::MsgIcon::Critical)
                texts << box.text;
        return texts;
    }
    // One refusal, which names `file` as held, and nothing asked after the
    // file was found held.
    void expectRefusedNaming(const QString& file)
    {
        const QStringList told = refusals();
        ASSERT_EQ(told.size(), 1) << boxes.texts().join(" | ").toStdString();
        EXPECT_TRUE(told[0].endsWith(heldText(file))) << told[0].toStdString();
        EXPECT_EQ(boxes.shown().last().icon, platform::MsgIcon::Critical) << "nothing is asked after the refusal";
        EXPECT_FALSE(boxes.texts().contains(kAnotherWard)) << "a question before a refusal already certain";
    }
    int episodes() { return count("select count(*) from alap"); }
    bool processed() { return converted()->scalar("select Feldolgozva from konv where rowid = ?", {record}).toBool(); }
    QString path(const QString& file) const { return QDir(folder()).filePath(file); }

    QVariant record;

private:
    int m_timeout = 5000;
};

} // namespace

TEST_P(Timing, aRefusalFollowedByASecondClickWaitsAgainAndStoresOnceTheFileIsFree)
{
    startProcessing();
    testsupport::OtherProgram other(entered()->path());
    ASSERT_TRUE(other.lockExclusive());
    EXPECT_EQ(clickSave(), 1u);
    expectRefusedNaming(program().enteredDataFile);

    // The clerk clicks again at once; the other program lets go while this
    // click waits. However soon after the refusal, it is a click of its own.
    Database::setBusyTimeout(60000);
    other.releaseAfter(50ms);
    EXPECT_EQ(clickSave(), 0u);
    EXPECT_TRUE(refusals().isEmpty()) << boxes.texts().join(" | ").toStdString();
    EXPECT_TRUE(boxes.texts().contains(kSaved)) << boxes.texts().join(" | ").toStdString();
    EXPECT_EQ(episodes(), 1);
    EXPECT_TRUE(processed());
}

TEST_P(Timing, theStepsSecondFileHeldIsTheFileNamed)
{
    for (const bool whileAsked : {false, true}) {
        SCOPED_TRACE(whileAsked ? "taken while the offer of another ward is up" : "taken before the click");
        startProcessing();
        testsupport::OtherProgram other(convertedPath());
        if (whileAsked)
            boxes.whileNextShown([&] { boxes.whileNextShown([&] { ASSERT_TRUE(other.lock()); }); });
        else
            ASSERT_TRUE(other.lock());
        EXPECT_EQ(clickSave(), 1u);
        if (whileAsked) {
            const QStringList told = refusals();
            ASSERT_EQ(told.size(), 1) << boxes.texts().join(" | ").toStdString();
            EXPECT_TRUE(told[0].endsWith(heldText(program().convertedFile))) << told[0].toStdString();
        } else {
            expectRefusedNaming(program().convertedFile);
        }
        other.release();
        EXPECT_EQ(episodes(), 0);
        EXPECT_FALSE(processed());
    }
}

TEST_P(Timing, aReadThatKeepsTheCommitOutIsWaitedForOnceAndNamed)
{
    startProcessing();
    testsupport::OtherProgram other(entered()->path());
    other.run("begin");
    other.run("select count(*) from alap");
    EXPECT_EQ(clickSave(), 1u);
    expectRefusedNaming(program().enteredDataFile);
    other.run("commit");
    EXPECT_EQ(episodes(), 0);
    EXPECT_FALSE(processed());
}

TEST_P(Timing, aLockThatEndsDuringTheWaitCostsNothing)
{
    Database::setBusyTimeout(60000);
    for (const QString& file : {entered()->path(), convertedPath()}) {
        SCOPED_TRACE(file.toStdString());
        converted()->exec("update konv set Feldolgozva = 0");
        entered()->exec("delete from alap");
        window.reset();
        open();
        boxes.paintWhileShown(window.get());
        startProcessing();
        testsupport::OtherProgram other(file);
        ASSERT_TRUE(other.lockExclusive());
        other.releaseAfter(50ms);
        EXPECT_EQ(clickSave(), 0u);
        EXPECT_EQ(boxes.texts(), (QStringList{"Biztos fel akarja venni?", kAnotherWard, kSaved}));
        EXPECT_EQ(episodes(), 1);
    }
}

// Another program storing every few milliseconds holds no lock for long:
// no click of the period dialog, and no save, may be refused for it.
TEST_P(Timing, aStreamOfShortCommitsCostsNoRefusal)
{
    kezdo& w = *window;
    // Each lock lasts a commit's time, far less than the wait. The wait is
    // the program's own: on a loaded machine the moments between two commits
    // may pass unseen many times over before one is caught.
    Database::setBusyTimeout(5000);
    ShortCommits stream(entered()->path());
    const quint64 before = Database::waitsRunOut();
    w.talviron->trigger();
    for (int round = 0; round < 5; ++round) {
        QTest::mouseClick(w.Check1, Qt::LeftButton);
        QTest::mouseClick(w.Text16, Qt::LeftButton);
        w.Combo1->setCurrentIndex(round % 12);
        emit w.Combo1->activated(round % 12);
        w.repaint();
        QApplication::processEvents();
    }
    QTest::mouseClick(w.SSCommand18.get(), Qt::LeftButton);
    startProcessing();
    clickSave();
    EXPECT_EQ(Database::waitsRunOut() - before, 0u);
    EXPECT_TRUE(refusals().isEmpty()) << boxes.texts().join(" | ").toStdString();
    EXPECT_TRUE(boxes.texts().contains(kSaved)) << boxes.texts().join(" | ").toStdString();
    EXPECT_EQ(episodes(), 1);
    EXPECT_GT(stream.commits(), 0);
}

TEST_P(Timing, aLockTakenRightAfterTheCommitLeavesTheStepToldAsStoredAndWaitsForNothing)
{
    startProcessing();
    testsupport::OtherProgram other(entered()->path());
    bool taken = false;
    const QString file = entered()->path();
    Database::Transaction::setAfterCommit([&](Database& db) {
        if (!taken && db.path() == file)
            taken = other.lockExclusive();
    });
    EXPECT_EQ(clickSave(), 0u);
    Database::Transaction::setAfterCommit({});
    ASSERT_TRUE(taken);
    EXPECT_TRUE(refusals().isEmpty()) << boxes.texts().join(" | ").toStdString();
    EXPECT_TRUE(boxes.texts().contains(kSaved)) << boxes.texts().join(" | ").toStdString();
    other.release();
    EXPECT_EQ(episodes(), 1);
}

// A save needs the entered-data file (and the converted file) only: the code
// tables held costs it no wait, also while the window paints behind its
// questions.
TEST_P(Timing, theCodeTablesHeldCostTheSaveNothing)
{
    startProcessing();
    testsupport::OtherProgram other(path(program().codeTableFile));
    ASSERT_TRUE(other.lockExclusive());
    EXPECT_EQ(clickSave(), 0u);
    EXPECT_EQ(boxes.texts(), (QStringList{"Biztos fel akarja venni?", kAnotherWard, kSaved}));
    EXPECT_EQ(episodes(), 1);
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, Timing, ::testing::Bool(), programName);
