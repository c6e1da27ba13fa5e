// The one list of reads a held file refused: each is read once the file
// answers, a newer read of the same thing takes the place of an older one
// still owed, and a read goes with what it shows.
#include "platform/db/dataconnection.h"
#include "platform/ui/readagain.h"
#include "tests/support/otherprogram.h"

#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using platform::db::Database;
namespace readagain = platform::readagain;

namespace {

class ReadAgain : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        db = Database::create(dir.filePath("madatok.mdb"));
        db->execScript(QStringLiteral("CREATE TABLE alap (x TEXT); INSERT INTO alap VALUES ('stored');"));
        other = std::make_unique<testsupport::OtherProgram>(db->path());
        ASSERT_TRUE(other->lockExclusive());
    }
    void TearDown() override { readagain::forget(&shows, {}); }

    // What the owner shows: the row as a read found it, tagged by the read.
    std::function<void()> shower(const QString& tag)
    {
        return [this, tag] {
            shown = tag + ':' + db->scalar(QStringLiteral("select x from alap")).toString();
            everShown << shown;
        };
    }

    QTemporaryDir dir;
    std::shared_ptr<Database> db;
    std::unique_ptr<testsupport::OtherProgram> other;
    QObject shows;
    QString shown = QStringLiteral("as before");
    QStringList everShown;
};

TEST_F(ReadAgain, a_refused_read_waits_for_nothing_and_is_read_once_the_file_answers)
{
    const quint64 waits = Database::waitsRunOut();
    EXPECT_FALSE(readagain::now(&shows, {}, shower(QStringLiteral("first"))));
    EXPECT_EQ(Database::waitsRunOut(), waits);
    EXPECT_EQ(shown, "as before");
    EXPECT_TRUE(readagain::owed(&shows, {}));

    readagain::readOwed(); // still held: still owed, nothing shown
    EXPECT_EQ(shown, "as before");
    EXPECT_TRUE(readagain::owed(&shows, {}));

    other->release();
    readagain::readOwed();
    EXPECT_EQ(shown, "first:stored");
    EXPECT_FALSE(readagain::owed(&shows, {}));
}

TEST_F(ReadAgain, a_newer_read_takes_the_place_of_one_owed)
{
    struct Case {
        const char* name;
        bool newerReadsNow; // the file is free again when the newer read comes
    };
    bool held = true; // since the set-up
    for (const Case& c : {Case{"newer read owed too", false}, Case{"newer read made at once", true}}) {
        SCOPED_TRACE(c.name);
        everShown.clear();
        if (!held)
            ASSERT_TRUE(other->lockExclusive());
        held = false;
        EXPECT_FALSE(readagain::now(&shows, {}, shower(QStringLiteral("older"))));
        if (c.newerReadsNow)
            other->release();
        EXPECT_EQ(readagain::now(&shows, {}, shower(QStringLiteral("newer"))), c.newerReadsNow);
        other->release();
        readagain::readOwed();
        EXPECT_EQ(everShown, QStringList{QStringLiteral("newer:stored")});
        EXPECT_FALSE(readagain::owed(&shows, {}));
    }
}

TEST_F(ReadAgain, a_read_goes_with_what_it_shows)
{
    bool ran = false;
    {
        QObject gone;
        EXPECT_FALSE(readagain::now(&gone, {}, [&] {
            ran = true;
            db->scalar(QStringLiteral("select x from alap"));
        }));
        ran = false;
    }
    other->release();
    readagain::readOwed();
    EXPECT_FALSE(ran);
}

} // namespace
