// A file another program holds is waited for once per input of the clerk's:
// after one statement of the step has waited the timeout out, every later
// one gives up at once, whatever file or statement it is, until the step
// ends or the clerk answers a question; the next step waits again, however
// soon it comes. A read that only paints never waits.
#include "platform/db/dataconnection.h"
#include "tests/support/otherprogram.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <thread>

using platform::db::Database;
using platform::db::DbError;

namespace {

class OneWaitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        for (const char* name : {"madatok.mdb", "mutkonv.mdb"}) {
            const QString path = QDir(dir.path()).filePath(QString::fromLatin1(name));
            auto db = Database::create(path);
            db->execScript(QStringLiteral("CREATE TABLE alap (x TEXT); INSERT INTO alap VALUES ('a');"));
            files.push_back(db);
        }
        Database::setBusyTimeout(100);
    }
    void TearDown() override { Database::setBusyTimeout(5000); }

    // Holds both files whole, as the sqlite3 tool does with BEGIN EXCLUSIVE.
    void holdBoth()
    {
        for (const auto& db : files) {
            others.emplace_back(std::make_unique<testsupport::OtherProgram>(db->path()));
            ASSERT_TRUE(others.back()->lockExclusive());
        }
    }

    bool refusedAsHeld(const std::function<void()>& statement)
    {
        try {
            statement();
        } catch (const DbError& e) {
            return e.primaryCode() == 5; // SQLITE_BUSY
        }
        return false;
    }

    QTemporaryDir dir;
    std::vector<std::shared_ptr<Database>> files;
    std::vector<std::unique_ptr<testsupport::OtherProgram>> others;
};

} // namespace

TEST_F(OneWaitTest, a_step_waits_for_held_files_once_and_the_next_step_again)
{
    holdBoth();
    Database& entered = *files[0];
    Database& converted = *files[1];
    const auto read = [](Database& db) { return [&db] { db.scalar(QStringLiteral("select count(*) from alap")); }; };
    const auto write = [](Database& db) {
        return [&db] { db.exec(QStringLiteral("insert into alap values (?)"), {QStringLiteral("b")}); };
    };
    const auto transaction = [](Database& db) { return [&db] { Database::Transaction t(db); }; };

    const struct {
        const char* name;
        std::function<void()> steps;
        quint64 waits;
    } cases[] = {
        {"a read before the question and the write after it, with another file",
         [&] {
             Database::OneWait step;
             EXPECT_FALSE(Database::OneWait::fileHeld());
             EXPECT_TRUE(refusedAsHeld(read(entered)));
             EXPECT_TRUE(Database::OneWait::fileHeld());
             EXPECT_TRUE(refusedAsHeld(transaction(entered)));
             EXPECT_TRUE(refusedAsHeld(write(entered)));
             EXPECT_TRUE(refusedAsHeld(read(converted)));
         },
         1},
        {"a step inside a step is the same step",
         [&] {
             Database::OneWait step;
             {
                 Database::OneWait inner;
                 EXPECT_TRUE(refusedAsHeld(read(entered)));
             }
             EXPECT_TRUE(Database::OneWait::fileHeld());
             Database::OneWait again;
             EXPECT_TRUE(refusedAsHeld(write(converted)));
         },
         1},
        // No clock joins two inputs: the clerk's next click, however soon,
        // waits again, and so does each statement outside any input.
        {"the next step waits again, however soon after a refusal",
         [&] {
             for (int i = 0; i < 2; ++i) {
                 Database::OneWait step;
                 EXPECT_TRUE(refusedAsHeld(read(entered)));
                 EXPECT_TRUE(refusedAsHeld(read(entered)));
             }
             EXPECT_FALSE(Database::OneWait::fileHeld());
         },
         2},
        {"statements outside any step wait each on their own",
         [&] {
             EXPECT_TRUE(refusedAsHeld(read(entered)));
             EXPECT_TRUE(refusedAsHeld(write(entered)));
         },
         2},
        // A paint inside the click (a box's loop painting the window behind
        // it) gives up at once and leaves the click its wait.
        {"a read that only paints never waits and spends no step's wait",
         [&] {
             {
                 const Database::NoWait painting;
                 EXPECT_TRUE(refusedAsHeld(read(entered)));
             }
             Database::OneWait step;
             {
                 const Database::NoWait painting;
                 EXPECT_TRUE(refusedAsHeld(read(converted)));
             }
             EXPECT_FALSE(Database::OneWait::fileHeld());
             EXPECT_TRUE(refusedAsHeld(write(entered)));
         },
         1},
        {"the clerk's answer to a question may wait once more",
         [&] {
             Database::OneWait step;
             EXPECT_TRUE(refusedAsHeld(read(entered)));
             EXPECT_TRUE(refusedAsHeld(read(converted)));
             Database::OneWait::clerkAnswered();
             EXPECT_FALSE(Database::OneWait::fileHeld());
             EXPECT_TRUE(refusedAsHeld(write(entered)));
             EXPECT_TRUE(refusedAsHeld(write(converted)));
         },
         2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const quint64 before = Database::waitsRunOut();
        c.steps();
        EXPECT_EQ(Database::waitsRunOut() - before, c.waits);
    }
}

TEST_F(OneWaitTest, after_the_wait_a_freed_file_still_answers_within_the_step)
{
    holdBoth();
    Database::OneWait step;
    EXPECT_TRUE(refusedAsHeld([&] { files[0]->scalar(QStringLiteral("select count(*) from alap")); }));
    for (auto& other : others)
        other->release();
    files[0]->exec(QStringLiteral("insert into alap values ('b')"));
    EXPECT_EQ(files[0]->scalar(QStringLiteral("select count(*) from alap")).toInt(), 2);
}

TEST_F(OneWaitTest, a_lock_let_go_during_the_wait_lets_the_statement_through)
{
    testsupport::OtherProgram other(files[0]->path());
    ASSERT_TRUE(other.lockExclusive());
    Database::setBusyTimeout(5000);
    other.releaseAfter(std::chrono::milliseconds(50));
    Database::OneWait step;
    const quint64 before = Database::waitsRunOut();
    files[0]->exec(QStringLiteral("insert into alap values ('b')"));
    EXPECT_EQ(Database::waitsRunOut(), before);
    EXPECT_FALSE(Database::OneWait::fileHeld());
}
