// Where one input of the clerk's begins and ends, as the application object
// dispatches it: a click from its press to its release, a key, and the
// answers given to the questions its handlers ask. Inside one input the first
// statement that meets a held file waits; the others give up at once.
#include "platform/db/dataconnection.h"
#include "platform/ui/msgbox.h"
#include "tests/support/otherprogram.h"
#include "tests/support/scriptedboxes.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

using platform::db::Database;
using platform::db::DbError;

namespace {

class ClickScope : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        db = Database::create(dir.filePath("madatok.mdb"));
        db->execScript(QStringLiteral("CREATE TABLE alap (x TEXT); INSERT INTO alap VALUES ('a');"));
        m_timeout = Database::busyTimeout();
        Database::setBusyTimeout(100);
        other = std::make_unique<testsupport::OtherProgram>(db->path());
        ASSERT_TRUE(other->lockExclusive());
        window.resize(200, 100);
        button.setParent(&window);
        box.setParent(&window);
        box.move(0, 50);
        window.show();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        other.reset();
        Database::setBusyTimeout(m_timeout);
    }
    // A read of the held file, as a handler makes it; true when refused.
    bool readRefused()
    {
        try {
            db->scalar(QStringLiteral("select count(*) from alap"));
        } catch (const DbError&) {
            return true;
        }
        return false;
    }
    quint64 waitsOf(const std::function<void()>& input)
    {
        const quint64 before = Database::waitsRunOut();
        input();
        QApplication::processEvents();
        return Database::waitsRunOut() - before;
    }

    QTemporaryDir dir;
    std::shared_ptr<Database> db;
    std::unique_ptr<testsupport::OtherProgram> other;
    QWidget window;
    QPushButton button{QStringLiteral("Hozzáad")};
    QLineEdit box;
    int refused = 0;

private:
    int m_timeout = 5000;
};

} // namespace

TEST_F(ClickScope, a_click_waits_once_from_its_press_to_its_release_and_the_next_click_again)
{
    // The press reads (a grid moving to the row clicked), the release's
    // Click reads and writes.
    QObject::connect(&button, &QPushButton::pressed, [this] { refused += readRefused(); });
    QObject::connect(&button, &QPushButton::clicked, [this] {
        refused += readRefused();
        refused += readRefused();
    });
    EXPECT_EQ(waitsOf([&] { QTest::mouseClick(&button, Qt::LeftButton); }), 1u);
    EXPECT_EQ(refused, 3);
    // However soon it comes, the next click is an input of its own.
    EXPECT_EQ(waitsOf([&] { QTest::mouseClick(&button, Qt::LeftButton); }), 1u);
    EXPECT_EQ(refused, 6);
    // Press and release apart, with a read between them outside any handler
    // (the window repainting): still one click.
    EXPECT_EQ(waitsOf([&] {
                  QTest::mousePress(&button, Qt::LeftButton);
                  refused += readRefused();
                  QTest::mouseRelease(&button, Qt::LeftButton);
              }),
              1u);
    EXPECT_EQ(refused, 10);
}

TEST_F(ClickScope, a_key_is_one_input)
{
    QObject::connect(&box, &QLineEdit::returnPressed, [this] {
        refused += readRefused();
        refused += readRefused();
    });
    box.setFocus();
    EXPECT_EQ(waitsOf([&] { QTest::keyClick(&box, Qt::Key_Return); }), 1u);
    EXPECT_EQ(waitsOf([&] { QTest::keyClick(&box, Qt::Key_Return); }), 1u);
    EXPECT_EQ(refused, 4);
}

TEST_F(ClickScope, the_answer_to_a_question_may_wait_once_more_and_a_notice_ends_nothing)
{
    testsupport::ScriptedBoxes boxes;
    QObject::connect(&button, &QPushButton::clicked, [this] {
        refused += readRefused();
        platform::msgBox(QStringLiteral("Biztos?"), platform::Question | platform::YesNo);
        refused += readRefused();
        platform::msgBox(QStringLiteral("Nem sikerült."), platform::Critical);
        refused += readRefused();
    });
    EXPECT_EQ(waitsOf([&] { QTest::mouseClick(&button, Qt::LeftButton); }), 2u);
    EXPECT_EQ(refused, 3);
}
