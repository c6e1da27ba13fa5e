// Where one input of the clerk's begins and ends, as the application object
// dispatches it: a click from its press to its release, a key, and the
// answers given to the questions its handlers ask. Inside one input the first
// statement that meets a held file waits; the others give up at once.
#include "platform/db/dataconnection.h"
#include "platform/ui/events.h"
#include "platform/ui/msgbox.h"
#include "tests/support/otherprogram.h"
#include "tests/support/scriptedboxes.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>
#include <utility>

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
    // Answers the box about to open from inside its own loop.
    static void answerNextBox(const std::function<void(QWidget*)>& answer)
    {
        QTimer::singleShot(0, [answer] {
            QWidget* shown = QApplication::activeModalWidget();
            ASSERT_NE(shown, nullptr);
            answer(shown);
        });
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
    // The same as the window system delivers them: the press returns with
    // the button still held, so its release is still to come.
    QWindow* const native = window.windowHandle();
    ASSERT_NE(native, nullptr);
    EXPECT_EQ(waitsOf([&] {
                  QTest::mousePress(native, Qt::LeftButton, {}, button.geometry().center());
                  refused += readRefused();
                  QTest::mouseRelease(native, Qt::LeftButton, {}, button.geometry().center());
              }),
              1u);
    EXPECT_EQ(refused, 14);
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

// The press's own handlers take its release: they deliver it themselves, or
// open a box, over which the clerk lets go of the button and then answers.
// The click ends when the press returns; what comes after is input of its
// own and waits for the held file again.
TEST_F(ClickScope, a_release_taken_inside_the_press_ends_the_click_when_the_press_returns)
{
    QWindow* const native = window.windowHandle();
    ASSERT_NE(native, nullptr);
    const QPoint onButton = button.geometry().center();
    // Answers the box the press opened from inside its own loop.
    const auto answerBox = [](const std::function<void(QWidget*)>& answer) {
        answerNextBox(answer);
        platform::msgBox(QStringLiteral("Hibás TAJ szám!"), platform::Exclamation);
    };
    const auto okOf = [](QWidget* box) {
        auto* ok = box->findChild<QPushButton*>();
        EXPECT_NE(ok, nullptr);
        return ok;
    };
    const struct {
        const char* name;
        // The press as the window system delivers it, or straight to the button.
        bool throughWindow;
        std::function<void()> insidePress;
    } cases[] = {
        {"the press's handler delivers the release itself", false,
         [&] { QTest::mouseRelease(&button, Qt::LeftButton); }},
        {"a box opens; the release goes to the window it blocks, the answer is a click", true,
         [&] {
             answerBox([&](QWidget* box) {
                 QTest::mouseRelease(native, Qt::LeftButton, {}, onButton);
                 QTest::mouseClick(okOf(box), Qt::LeftButton);
             });
         }},
        {"a box opens; the release goes to the window it blocks, the answer is a key", true,
         [&] {
             answerBox([&](QWidget* box) {
                 QTest::mouseRelease(native, Qt::LeftButton, {}, onButton);
                 QTest::keyClick(box, Qt::Key_Return);
             });
         }},
        {"a box opens and is answered by a click on it, the release taken by the box", false,
         [&] { answerBox([&](QWidget* box) { QTest::mouseClick(okOf(box), Qt::LeftButton); }); }},
    };
    std::function<void()> insidePress;
    QObject::connect(&button, &QPushButton::pressed, [&] {
        refused += readRefused();
        if (insidePress)
            std::exchange(insidePress, {})();
    });
    QObject::connect(&box, &QLineEdit::returnPressed, [this] { refused += readRefused(); });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        insidePress = c.insidePress;
        EXPECT_EQ(waitsOf([&] {
                      if (c.throughWindow)
                          QTest::mousePress(native, Qt::LeftButton, {}, onButton);
                      else
                          QTest::mousePress(&button, Qt::LeftButton);
                  }),
                  1u);
        // A key after it is no part of that click.
        box.setFocus();
        EXPECT_EQ(waitsOf([&] { QTest::keyClick(&box, Qt::Key_Return); }), 1u);
        // Nor is the next click: its press begins with no wait spent.
        EXPECT_EQ(waitsOf([&] { QTest::mouseClick(&button, Qt::LeftButton); }), 1u);
    }
    EXPECT_EQ(refused, 12);
}

// The clerk leaves a box holding a wrong value by a click on a button: the
// box's check reads, finds it wrong and says so while the press is being
// dispatched, and the press itself is dropped. The clerk lets go of the
// button over the window the box blocks and answers it.
TEST_F(ClickScope, a_box_from_a_focus_leave_check_during_a_press_ends_that_click)
{
    QWindow* const native = window.windowHandle();
    ASSERT_NE(native, nullptr);
    const QPoint onButton = button.geometry().center();
    platform::Events events(&window);
    const struct {
        const char* name;
        std::function<void(QWidget*)> answer;
    } cases[] = {
        {"answered by a click", [](QWidget* shown) { QTest::mouseClick(shown->findChild<QPushButton*>(), Qt::LeftButton); }},
        {"answered by a key", [](QWidget* shown) { QTest::keyClick(shown, Qt::Key_Return); }},
    };
    std::function<void(QWidget*)> answer;
    events.onLostFocus(&box, [&] {
        refused += readRefused();
        answerNextBox([&](QWidget* shown) {
            QTest::mouseRelease(native, Qt::LeftButton, {}, onButton);
            answer(shown);
        });
        platform::msgBox(QStringLiteral("Hibás TAJ szám!"), platform::Exclamation);
        box.setFocus();
    });
    QObject::connect(&box, &QLineEdit::returnPressed, [this] { refused += readRefused(); });
    QObject::connect(&button, &QPushButton::clicked, [this] { refused += readRefused(); });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        answer = c.answer;
        box.setFocus();
        QApplication::processEvents();
        EXPECT_EQ(waitsOf([&] { QTest::mousePress(native, Qt::LeftButton, {}, onButton); }), 1u);
        EXPECT_TRUE(box.hasFocus());
        EXPECT_EQ(waitsOf([&] { QTest::keyClick(&box, Qt::Key_Return); }), 1u);
    }
    EXPECT_EQ(refused, 4);
}

// The press's handler fails and the program tells the error once the press
// has returned, the button still held: the clerk lets go over the window the
// box blocks and answers it by a key. The click is over; the keys after it
// wait again.
TEST_F(ClickScope, a_box_shown_after_the_press_returned_takes_its_release_and_ends_the_click)
{
    QWindow* const native = window.windowHandle();
    ASSERT_NE(native, nullptr);
    const QPoint onButton = button.geometry().center();
    QObject::connect(&button, &QPushButton::pressed, [this] { refused += readRefused(); });
    QObject::connect(&box, &QLineEdit::returnPressed, [this] { refused += readRefused(); });
    EXPECT_EQ(waitsOf([&] {
                  QTest::mousePress(native, Qt::LeftButton, {}, onButton);
                  answerNextBox([&](QWidget* shown) {
                      QTest::mouseRelease(native, Qt::LeftButton, {}, onButton);
                      QTest::keyClick(shown, Qt::Key_Return);
                  });
                  platform::msgBox(QStringLiteral("A művelet nem sikerült, semmi nem változott!"), platform::Critical);
              }),
              1u);
    box.setFocus();
    EXPECT_EQ(waitsOf([&] { QTest::keyClick(&box, Qt::Key_Return); }), 1u);
    EXPECT_EQ(waitsOf([&] { QTest::keyClick(&box, Qt::Key_Return); }), 1u);
    EXPECT_EQ(refused, 3);
}
