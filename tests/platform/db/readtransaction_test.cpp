// Reads inside a read transaction see one state of the file: another
// program's commit, made while it is alive, lands after it, whichever way
// the reads go (a statement, a record set) and however the scopes nest.
#include "platform/db/dataconnection.h"
#include "tests/support/otherprogram.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

using platform::db::Database;
using platform::db::Recordset;

namespace {

class ReadTransactionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        db = Database::create(QDir(dir.path()).filePath(QStringLiteral("madatok.mdb")));
        db->execScript(QStringLiteral("CREATE TABLE alap (x TEXT); INSERT INTO alap VALUES ('a');"));
    }

    qlonglong storedRows() { return db->scalar(QStringLiteral("select count(*) from alap")).toLongLong(); }

    QTemporaryDir dir;
    std::shared_ptr<Database> db;
};

} // namespace

TEST_F(ReadTransactionTest, another_programs_commit_between_two_reads_lands_after_both)
{
    using Reads = std::function<void(const std::function<void()>& between)>;
    const struct {
        const char* name;
        Reads reads; // two reads with `between` run in between, each expecting one row
    } cases[] = {
        {"two statements",
         [&](const auto& between) {
             Database::ReadTransaction reading(*db);
             EXPECT_EQ(storedRows(), 1);
             between();
             EXPECT_EQ(storedRows(), 1);
         }},
        {"a statement, then a record set",
         [&](const auto& between) {
             Database::ReadTransaction reading(*db);
             EXPECT_EQ(storedRows(), 1);
             between();
             const auto rows = Recordset::open(db, QStringLiteral("alap"));
             EXPECT_EQ(rows->recordCount(), 1);
         }},
        {"an inner read transaction ended before the second read",
         [&](const auto& between) {
             Database::ReadTransaction reading(*db);
             {
                 Database::ReadTransaction inner(*db);
                 EXPECT_EQ(storedRows(), 1);
             }
             between();
             EXPECT_EQ(storedRows(), 1);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        db->exec(QStringLiteral("delete from alap where x <> 'a'"));
        testsupport::OtherProgram other(db->path());
        std::thread writer;
        c.reads([&] {
            writer = std::thread([&] { other.run(QStringLiteral("insert into alap values ('b')")); });
            // Time enough for the commit to be made, were nothing holding it.
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
        });
        writer.join();
        EXPECT_EQ(storedRows(), 2);
    }
}

TEST_F(ReadTransactionTest, inside_a_write_transaction_it_leaves_that_transaction_open)
{
    {
        Database::Transaction writing(*db);
        { Database::ReadTransaction reading(*db); }
        db->exec(QStringLiteral("insert into alap values ('b')"));
        // Not committed: rolled back with the write transaction.
    }
    EXPECT_EQ(storedRows(), 1);
    EXPECT_EQ(db->transactionLevel(), 0);
}
