#include "app/common/stepgate.h"

#include "platform/db/dataconnection.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/readagain.h"
#include "tests/support/otherprogram.h"
#include "tests/support/scriptedboxes.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

using platform::db::Database;
using platform::db::DbError;
using Kind = gate::Outcome::Kind;

namespace {

// Where a step ends, and how.
enum class Ends {
    LookRefuses,    // the look finds the row gone: told, nothing asked
    ClerkDeclines,  // the clerk answers No
    WriteRefuses,   // a rule refuses after the first row is written
    WriteFindsGone, // the row the step acts on is gone by the write
    EngineFails,    // the engine fails after the first row is written
    FileHeld,       // another program holds the file through the step
    AfterFails,     // the commit lands, then another program takes the file
    Stores,
};

const gate::Told kRefusal{QStringLiteral("Nem tárolható!"), QStringLiteral("Hiba"), platform::Critical};
const gate::Told kGone{QStringLiteral("Az adatlap időközben törlődött!"), QStringLiteral("Hiba"), platform::Critical};
const QString kFailed = QStringLiteral("A tárolás nem sikerült!");

class Gate : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath(QStringLiteral("adat.mdb"));
        db = Database::create(path);
        db->exec(QStringLiteral("create table t (a integer)"));
        timeout = Database::busyTimeout();
        Database::setBusyTimeout(150);
    }
    void TearDown() override
    {
        Database::Transaction::setAfterCommit({});
        Database::setBusyTimeout(timeout);
    }
    qint64 rows() { return db->scalar(QStringLiteral("select count(*) from t")).toLongLong(); }

    QTemporaryDir dir;
    QString path;
    std::shared_ptr<Database> db;
    int timeout = 0;
};

} // namespace

// Every end of a step, the way the gate runs it: what ran, what is stored,
// what the clerk read, and that no box came up inside the transaction (the
// scripted service fails the test on one).
TEST_F(Gate, each_end_of_a_step_stores_all_or_nothing_and_tells_it_after_the_transaction)
{
    const struct {
        const char* name;
        Ends ends;
        Kind kind;
        bool asked;
        bool wrote;
        bool afterRan;
        qint64 stored;
        QStringList told;
    } cases[] = {
        {"look refuses", Ends::LookRefuses, Kind::Gone, false, false, false, 0, {kGone.text}},
        {"clerk declines", Ends::ClerkDeclines, Kind::Declined, true, false, false, 0, {"Tárolja?"}},
        {"write refuses", Ends::WriteRefuses, Kind::Refused, true, true, false, 0, {"Tárolja?", kRefusal.text}},
        {"write finds the row gone", Ends::WriteFindsGone, Kind::Gone, true, true, false, 0,
         {"Tárolja?", kGone.text}},
        {"engine fails", Ends::EngineFails, Kind::Failed, true, true, false, 0,
         {"Tárolja?", kFailed + "\n" + DbError("disk", "adat.mdb", 13).clerkText()}},
        {"file held", Ends::FileHeld, Kind::Failed, true, false, false, 0, {"Tárolja?"}},
        {"work after the commit fails", Ends::AfterFails, Kind::Done, true, true, true, 1, {"Tárolja?"}},
        {"stores", Ends::Stores, Kind::Done, true, true, true, 1, {"Tárolja?"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        db->exec(QStringLiteral("delete from t"));
        testsupport::ScriptedBoxes boxes;
        testsupport::OtherProgram other(path);
        bool asked = false, wrote = false, afterRan = false;

        gate::Step step;
        step.failed = kFailed;
        step.look = [&]() -> std::optional<gate::Outcome> {
            if (c.ends == Ends::LookRefuses)
                return gate::Outcome::gone(kGone);
            if (c.ends == Ends::FileHeld)
                EXPECT_TRUE(other.lock());
            return std::nullopt;
        };
        step.ask = [&] {
            asked = true;
            boxes->answer(c.ends == Ends::ClerkDeclines ? platform::MsgResult::No : platform::MsgResult::Yes);
            return platform::msgBox(QStringLiteral("Tárolja?"), platform::YesNo) == platform::MsgResult::Yes;
        };
        step.write = [&]() -> gate::Outcome {
            wrote = true;
            db->exec(QStringLiteral("insert into t values (1)"));
            switch (c.ends) {
            case Ends::WriteRefuses: return gate::Outcome::refused(kRefusal);
            case Ends::WriteFindsGone: return gate::Outcome::gone(kGone);
            case Ends::EngineFails: throw DbError(QStringLiteral("disk"), QStringLiteral("adat.mdb"), 13);
            default: return gate::Outcome::stored();
            }
        };
        if (c.ends == Ends::AfterFails)
            Database::Transaction::setAfterCommit([&](Database&) { EXPECT_TRUE(other.lockExclusive()); });
        step.afterCommit = [&] {
            afterRan = true;
            rows(); // a read another program may keep out
        };
        QObject shows;
        step.shows = &shows;

        const gate::Outcome outcome = gate::run(*db, step);
        Database::Transaction::setAfterCommit({});
        // The work after the commit reads nothing while the file is held,
        // and reads once it is free.
        if (c.ends == Ends::AfterFails)
            EXPECT_FALSE(afterRan);
        other.release();
        platform::readagain::readOwed();

        EXPECT_EQ(outcome.kind, c.kind);
        EXPECT_EQ(asked, c.asked);
        EXPECT_EQ(wrote, c.wrote);
        EXPECT_EQ(afterRan, c.afterRan);
        EXPECT_EQ(rows(), c.stored);
        QStringList told = boxes.texts();
        if (c.ends == Ends::FileHeld) {
            // The held file is named by the engine's own words after the
            // step's first line.
            ASSERT_EQ(told.size(), 2);
            EXPECT_TRUE(told.last().startsWith(kFailed + "\n")) << told.last().toStdString();
            told.removeLast();
        }
        EXPECT_EQ(told, c.told);
        EXPECT_FALSE(Database::transactionOpenAnywhere());
    }
}

// A write that marks rows of a second file through the first file's
// connection: both files take the step's writes, or neither does, and the
// second file is let go once the step has ended, however it ended.
TEST_F(Gate, a_second_file_attached_for_the_step_takes_its_writes_with_the_first_or_none)
{
    const QString secondPath = dir.filePath(QStringLiteral("konv.mdb"));
    auto second = Database::create(secondPath);
    second->exec(QStringLiteral("create table k (a integer)"));
    const struct {
        const char* name;
        Ends ends;
        Kind kind;
        qint64 stored;
    } cases[] = {
        {"stores", Ends::Stores, Kind::Done, 1},
        {"write refuses", Ends::WriteRefuses, Kind::Refused, 0},
        {"engine fails", Ends::EngineFails, Kind::Failed, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        db->exec(QStringLiteral("delete from t"));
        second->exec(QStringLiteral("delete from k"));
        testsupport::ScriptedBoxes boxes;
        gate::Step step;
        step.attach = second;
        step.attachAs = QStringLiteral("masik");
        step.write = [&]() -> gate::Outcome {
            db->exec(QStringLiteral("insert into t values (1)"));
            db->exec(QStringLiteral("insert into masik.k values (1)"));
            if (c.ends == Ends::WriteRefuses)
                return gate::Outcome::refused(kRefusal);
            if (c.ends == Ends::EngineFails)
                throw DbError(QStringLiteral("disk"), QStringLiteral("adat.mdb"), 13);
            return gate::Outcome::stored();
        };
        EXPECT_EQ(gate::run(*db, step).kind, c.kind);
        EXPECT_EQ(rows(), c.stored);
        EXPECT_EQ(second->scalar(QStringLiteral("select count(*) from k")).toLongLong(), c.stored);
        EXPECT_EQ(db->scalar(QStringLiteral("select count(*) from pragma_database_list where name = 'masik'"))
                      .toLongLong(),
                  0);
    }
}

// A print, and a write that finds nothing to write, run outside any
// transaction: another program's write lock on the file costs them nothing.
TEST_F(Gate, a_print_and_a_write_of_nothing_take_no_write_lock)
{
    testsupport::OtherProgram other(path);
    ASSERT_TRUE(other.lock());
    testsupport::ScriptedBoxes boxes;
    bool inTransaction = true;
    const auto looks = [&] {
        inTransaction = Database::transactionOpenAnywhere();
        rows();
        return gate::Outcome::stored();
    };

    gate::Step print;
    print.print = looks;
    EXPECT_EQ(gate::run(*db, print).kind, Kind::Done);
    EXPECT_FALSE(inTransaction);

    inTransaction = true;
    gate::Step nothing;
    nothing.writes = [] { return false; };
    nothing.write = looks;
    EXPECT_EQ(gate::run(*db, nothing).kind, Kind::Done);
    EXPECT_FALSE(inTransaction);

    // A write that writes takes the lock, and the held file refuses it.
    gate::Step something;
    something.write = looks;
    EXPECT_EQ(gate::runUntold(*db, something).kind, Kind::Failed);
    EXPECT_TRUE(boxes.texts().isEmpty());
    other.release();
}
