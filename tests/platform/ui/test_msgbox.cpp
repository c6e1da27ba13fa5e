/*
 * Checks the message-box layer: how a style number splits into icon, buttons and default button,
 * which title an untitled box gets, and how a scripted service answers. Tests swap the
 * process-wide box service, either through the ScriptedBoxes guard or by setting it directly, and
 * restore the previous one before returning. The last test also checks that boxes asked for during
 * database transactions are recorded as violations.
 */
#include "platform/ui/msgbox.h"
#include "platform/db/dataconnection.h"
#include "tests/support/qtprinters.h"
#include "tests/support/scriptedboxes.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace platform;

TEST(MsgBox, style_numbers_decode_into_icon_buttons_and_default)
{
    struct Case { int style; MsgIcon icon; MsgButtons buttons; int def; };
    // The style is flags ORed together. For example, Critical | YesNo | DefaultButton2 gives the
    // Critical icon, Yes/No buttons and default 2; with no DefaultButton flag the default is 1.
    const Case cases[] = {
        {OkOnly, MsgIcon::None, MsgButtons::Ok, 1},
        {Critical, MsgIcon::Critical, MsgButtons::Ok, 1},
        {Critical | YesNo | DefaultButton2, MsgIcon::Critical, MsgButtons::YesNo, 2},
        {Question | YesNo, MsgIcon::Question, MsgButtons::YesNo, 1},
        {Exclamation | OkCancel, MsgIcon::Exclamation, MsgButtons::OkCancel, 1},
        {Information | YesNoCancel | DefaultButton3, MsgIcon::Information, MsgButtons::YesNoCancel, 3},
        {AbortRetryIgnore, MsgIcon::None, MsgButtons::AbortRetryIgnore, 1},
        {RetryCancel | Critical, MsgIcon::Critical, MsgButtons::RetryCancel, 1},
    };
    for (const Case& c : cases) {
        const MsgBoxRequest r = MsgBoxRequest::fromStyle("t", c.style, "Hiba");
        EXPECT_EQ(r.icon, c.icon) << c.style;
        EXPECT_EQ(r.buttons, c.buttons) << c.style;
        EXPECT_EQ(r.defaultButton, c.def) << c.style;
    }
}

TEST(MsgBox, untitled_box_carries_the_program_name)
{
    testsupport::ScriptedBoxes boxes;
    // The default title is global, so it is cleared again after the two boxes. A box given its own
    // title keeps it.
    setDefaultMsgBoxTitle("Zorivozure");
    msgBox("Bye,Bye");
    msgBox(QString::fromUtf8("Biztos ki akar lépni?"), Question | YesNo, QString::fromUtf8("Kérdés"));
    setDefaultMsgBoxTitle(QString());
    ASSERT_EQ(boxes.shown().size(), 2);
    EXPECT_EQ(boxes.shown()[0].title, "Zorivozure");
    EXPECT_EQ(boxes.shown()[0].text, "Bye,Bye");
    EXPECT_EQ(boxes.shown()[1].title, QString::fromUtf8("Kérdés"));
}

TEST(MsgBox, scripted_answers_in_order_then_the_default_button)
{
    testsupport::ScriptedBoxes boxes;
    // Only one answer is queued. After it is used, each box returns its default button: "b" gets
    // No (DefaultButton2), "c" gets Cancel (DefaultButton3) and "d" gets Ok.
    boxes->answer(MsgResult::Yes);
    EXPECT_EQ(msgBox("a", Question | YesNo | DefaultButton2), MsgResult::Yes);
    EXPECT_EQ(msgBox("b", Question | YesNo | DefaultButton2), MsgResult::No);
    EXPECT_EQ(msgBox("c", YesNoCancel | DefaultButton3), MsgResult::Cancel);
    EXPECT_EQ(msgBox("d", Critical), MsgResult::Ok);
    EXPECT_EQ(boxes.texts(), (QStringList{"a", "b", "c", "d"}));
}

TEST(MsgBox, guard_puts_the_previous_service_back)
{
    ScriptedMsgBoxService outer;
    setMsgBoxService(&outer);
    {
        // The guard replaces outer for this scope and puts it back on exit, so "outer" reaches
        // outer alone.
        testsupport::ScriptedBoxes boxes;
        msgBox("inner");
        EXPECT_EQ(boxes.texts(), QStringList{"inner"});
    }
    msgBox("outer");
    EXPECT_EQ(outer.texts(), QStringList{"outer"});
    setMsgBoxService(nullptr);
}

// A clerk reading a box holds no file: a box asked for while any file is
// inside a transaction, written or read, is recorded as a violation; one
// asked for once every transaction has ended is not.
TEST(MsgBox, a_box_asked_for_inside_a_transaction_on_any_file_is_a_violation)
{
    QTemporaryDir dir;
    auto first = db::Database::create(dir.filePath("first.mdb"));
    auto second = db::Database::create(dir.filePath("second.mdb"));
    first->exec("create table t (a integer)");
    ScriptedMsgBoxService service;
    MsgBoxService* previous = &msgBoxService();
    setMsgBoxService(&service);
    QStringList handed;
    // The previous handler is returned and set back afterwards, so this test's handler does not
    // outlive it.
    auto failing = ScriptedMsgBoxService::setViolationHandler(
        [&](const MsgBoxRequest& request) { handed << request.text; });
    msgBox("before");
    {
        db::Database::Transaction write(*second);
        second->exec("create table u (a integer)");
        msgBox("inside a write");
        write.commit();
    }
    msgBox("after the commit");
    {
        db::Database::ReadTransaction read(*first);
        msgBox("inside a read");
    }
    {
        // There is no commit, so the transaction rolls back at scope end, and the box after it is
        // not a violation.
        db::Database::Transaction write(*first);
        first->exec("insert into t values (1)");
        // Rolled back as it ends.
    }
    msgBox("after the rollback");
    setMsgBoxService(previous);
    ScriptedMsgBoxService::setViolationHandler(std::move(failing));
    EXPECT_EQ(service.violations(), (QStringList{"inside a write", "inside a read"}));
    EXPECT_EQ(handed, service.violations());
    // All five boxes are recorded as shown, including the two violations.
    EXPECT_EQ(service.shown().size(), 5);
}
