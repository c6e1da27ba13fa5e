// Every step of the review acts on the episode it loaded: while another
// program deletes that episode, or stores another patient under its
// identifier (in a new row or in the same row), or enters the same register
// number again there with another admission, the save, the item add and
// delete, the surgery delete and the certificate are refused as for an
// episode that is gone, and nothing is written or printed; before the
// click, and while the step's question is open. A change of the episode's
// other fields leaves it the same episode.
#include "tests/app/shell/shellfixture.h"

#include "app/common/episodeonshow.h"
#include "app/common/episoderules.h"
#include "app/ward/wardmain.h"
#include "platform/db/dataconnection.h"
#include "platform/print/printer.h"
#include "platform/print/recordingdevice.h"
#include "platform/ui/controls.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/msgbox.h"
#include "tests/support/otherprogram.h"

#include <QApplication>
#include <QLineEdit>

#include <functional>
#include <utility>

namespace {

using platform::MsgResult;

// Episodes 1-3 (register numbers 700000001-700000003), each with an item of
// drug 12 booked to its surgery 12 in the first slot.
void storeThreeEpisodes(platform::db::Database& entered, bool surgical)
{
    entered.execScript(QStringLiteral("delete from alap; delete from Ráfkódok; delete from intadatok;")
                       + (surgical ? "delete from műtétek;" : "")
                       + "insert into intadatok (int_kod, Int_neve) values ('1234', 'Városi Kórház');");
    for (int id = 1; id <= 3; ++id) {
        const QString azonosito = QString::number(id);
        entered.exec(QStringLiteral("insert into alap (Azonosito, Int_kod, Int_tipus, T_szam, Taj, Tsor, Fdat, Fido,"
                                    " Okod, Tdat, Tido, Ojele, Vjel, Manuális) values (?, '1234', '1', ?,"
                                    " '123456788', '1', '2005.08.01.', '08:00:00', '0211', '2005.08.05.',"
                                    " '10:00:00', '0', 0, 1)"),
                     {id, QString::number(700000000 + id)});
        entered.exec(QStringLiteral("insert into Ráfkódok (Azonosito, Rkod, Rmen, Rmegnevezés, Tipus, Me)"
                                    " values (?, '12', '1,00', 'Amoxil kapszula', 'G', 'db')"),
                     {azonosito});
        if (surgical) {
            entered.exec(QStringLiteral("update Ráfkódok set Mkod = '12', AzonB = '0' where Azonosito = ?"), {azonosito});
            entered.exec(QStringLiteral("insert into műtétek (Azonosito, Mkod, Mmegnevezés, Mido, AzonB)"
                                        " values (?, '12', 'Műtét', '01:30:00', '1')"),
                         {azonosito});
        }
    }
    if (surgical)
        entered.exec(QStringLiteral("update alap set tovsors = '3'"));
}

// Answers as scripted, after running what happens while the first box is
// open.
class BoxesWithWhileOpen : public platform::ScriptedMsgBoxService {
public:
    std::function<void()> whileOpen;
    MsgResult show(const platform::MsgBoxRequest& request) override
    {
        if (whileOpen)
            std::exchange(whileOpen, {})();
        return ScriptedMsgBoxService::show(request);
    }
};

// What another program does to episode 1 on show.
struct Move {
    const char* name;
    // Runs on the entered data, given whether the file keeps surgeries.
    std::function<void(testsupport::OtherProgram&, bool)> run;
    bool sameEpisode; // the step still acts
};

void deleteEpisodeOne(testsupport::OtherProgram& other, bool surgical)
{
    other.run("delete from alap where Azonosito = 1");
    other.run("delete from Ráfkódok where Azonosito = '1'");
    if (surgical)
        other.run("delete from műtétek where Azonosito = '1'");
}

// Another episode under identifier 1, in the row given (0: a new row), with
// a surgery and an item of its own: another patient, or the same register
// number entered again with another TAJ, ward and admission.
void storeOtherPatient(testsupport::OtherProgram& other, bool surgical, const QString& rowid,
                       const QString& registerNumber = QStringLiteral("799999991"))
{
    other.run("insert into alap (Azonosito, Int_kod, Int_tipus, T_szam, Taj, Tsor, Fdat, Fido, Okod, Tdat, Tido,"
              " Ojele, Vjel, Manuális) values (1, '1234', '1', ?, '111111110', '1', '2005.04.20.',"
              " '07:00:00', '0111', '2005.04.25.', '09:00:00', '0', 0, 1)",
              {registerNumber});
    if (!rowid.isEmpty())
        other.run("update alap set rowid = cast(? as integer) where Azonosito = 1", {rowid});
    other.run("insert into Ráfkódok (Azonosito, Rkod, Rmen, Rmegnevezés, Tipus, Me)"
              " values ('1', '123', '1,00', 'Betaloc injekció', 'G', 'amp')");
    if (surgical) {
        other.run("update Ráfkódok set Mkod = '13', AzonB = '0' where Azonosito = '1'");
        other.run("insert into műtétek (Azonosito, Mkod, Mmegnevezés, Mido, AzonB) values ('1', '13', 'Másik', "
                  "'02:00:00', '1')");
    }
}

const Move kMoves[] = {
    {"episode 1 deleted", deleteEpisodeOne, false},
    {"another patient stored under identifier 1",
     [](testsupport::OtherProgram& other, bool surgical) {
         deleteEpisodeOne(other, surgical);
         storeOtherPatient(other, surgical, QString());
     },
     false},
    {"another patient stored under identifier 1 in the same row",
     [](testsupport::OtherProgram& other, bool surgical) {
         const QString rowid = other.run("select rowid from alap where Azonosito = 1").value(0);
         deleteEpisodeOne(other, surgical);
         storeOtherPatient(other, surgical, rowid);
     },
     false},
    {"the same register number entered again under identifier 1 in the same row, admitted another day",
     [](testsupport::OtherProgram& other, bool surgical) {
         const QString rowid = other.run("select rowid from alap where Azonosito = 1").value(0);
         deleteEpisodeOne(other, surgical);
         storeOtherPatient(other, surgical, rowid, QStringLiteral("700000001"));
     },
     false},
    {"the same register number entered again under identifier 1 in the same row, admitted another hour",
     [](testsupport::OtherProgram& other, bool surgical) {
         const QString rowid = other.run("select rowid from alap where Azonosito = 1").value(0);
         deleteEpisodeOne(other, surgical);
         storeOtherPatient(other, surgical, rowid, QStringLiteral("700000001"));
         other.run("update alap set Fdat = '2005.08.01.' where Azonosito = 1");
     },
     false},
    {"the TAJ of episode 1 changed",
     [](testsupport::OtherProgram& other, bool) { other.run("update alap set Taj = '111111110' where Azonosito = 1"); },
     true},
};

// One step of the review, as the clerk takes it.
// Adds drug 12, quantity 2, to the episode on show (slot 0's surgery in the
// surgical program).
void addDrug12(kezdo& w)
{
    w.Text1->setText("12");
    w.Text2->setText("2,00");
    if (w.ward) {
        w.ward->addItem(0);
    } else {
        w.session.highlightSlot("0");
        w.addItem(0);
    }
}

struct Step {
    const char* name;
    bool surgicalOnly;
    bool asks; // a question comes before the step acts
    std::function<void(kezdo&)> take;
    QString refusal;
};

const Step kSteps[] = {
    {"Módosít / Módosítás of a typed register number", false, true,
     [](kezdo& w) {
         w.Text3->setText("555555555");
         (w.ward ? w.SSCommand1.get() : w.SSCommand30.get())->click();
     },
     episode::kModifiedEpisodeGone},
    {"an item of a drug already on the episode", false, true,
     addDrug12,
     episode::kItemAddEpisodeGone},
    {"Törlés a tételekből", false, true,
     [](kezdo& w) {
         w.DBGrid1->selectRow(0);
         w.SSCommand24->click();
     },
     episode::kItemDeleteEpisodeGone},
    {"F8 on a surgery", true, true,
     [](kezdo& w) {
         w.SSCommand23->click();
         w.DBGrid4->selectRow(0);
         int key = 119;
         w.DBGrid4_KeyDown(key, 0);
     },
     episode::kSurgeryDeleteEpisodeGone},
    {"the certificate", false, false, [](kezdo& w) { w.certificateButton()->click(); },
     episode::kCertificateEpisodeGone},
};

// Every stored row of the three tables, row ids included.
QStringList everyRow(testsupport::OtherProgram& other, bool surgical)
{
    QStringList rows = other.run("select 'alap ' || rowid || ' ' || Azonosito || ' ' || T_szam || ' ' || Taj || ' ' ||"
                                 " Fdat from alap order by rowid");
    rows += other.run("select 'item ' || rowid || ' ' || Azonosito || ' ' || Rkod || ' ' || Rmen || ' ' ||"
                      " coalesce(Fdat, '-') from Ráfkódok order by rowid");
    if (surgical)
        rows += other.run("select 'surgery ' || rowid || ' ' || Azonosito || ' ' || Mkod from műtétek order by rowid");
    return rows;
}

} // namespace

TEST_F(ShellTest, every_review_step_acts_only_on_the_episode_it_loaded)
{
    auto device = std::make_unique<platform::RecordingDevice>(600);
    platform::RecordingDevice* printed = device.get();
    platform::installPrintDevice(std::move(device));
    for (const ProgramInfo* info : {&ProgramInfo::sebrix(), &ProgramInfo::zorivozure()}) {
        const bool surgical = !info->isWard();
        for (const Step& step : kSteps) {
            if (step.surgicalOnly && !surgical)
                continue;
            for (const Move& move : kMoves) {
                for (const bool whileAsked : {false, true}) {
                    if (whileAsked && !step.asks)
                        continue;
                    SCOPED_TRACE(info->name.toStdString() + ", " + step.name + ", " + move.name
                                 + (whileAsked ? ", while asked" : ", before the click"));
                    kezdo& w = reviewStored(*info, [&](platform::db::Database& db) { storeThreeEpisodes(db, surgical); });
                    ASSERT_EQ(w.Text3->text(), "700000001");
                    testsupport::OtherProgram other(w.enteredData()->path());
                    const std::size_t documents = printed->documents().size();

                    BoxesWithWhileOpen service;
                    platform::setMsgBoxService(&service);
                    for (int i = 0; i < 3; ++i)
                        service.answer(MsgResult::Yes);
                    QStringList afterMove;
                    const auto moveNow = [&] {
                        move.run(other, surgical);
                        afterMove = everyRow(other, surgical);
                    };
                    if (whileAsked)
                        service.whileOpen = moveNow;
                    else
                        moveNow();
                    step.take(w);
                    QApplication::processEvents();
                    platform::setMsgBoxService(&boxes.service());

                    ASSERT_FALSE(afterMove.isEmpty()) << "the move was made";
                    const QStringList texts = service.texts();
                    if (move.sameEpisode) {
                        EXPECT_FALSE(texts.contains(step.refusal)) << texts.join(u'|').toStdString();
                        if (step.asks)
                            EXPECT_NE(everyRow(other, surgical), afterMove) << "the step acted";
                        else
                            EXPECT_EQ(printed->documents().size(), documents + 1);
                        continue;
                    }
                    ASSERT_FALSE(texts.isEmpty());
                    EXPECT_EQ(texts.last(), step.refusal) << texts.join(u'|').toStdString();
                    EXPECT_FALSE(texts.contains(episode::kSaveSucceeded)) << texts.join(u'|').toStdString();
                    EXPECT_EQ(everyRow(other, surgical), afterMove) << "nothing written";
                    EXPECT_EQ(printed->documents().size(), documents) << "nothing printed";
                }
            }
        }
    }
}

// The admission the clerk writes with "Módosít" / "Módosítás" is the one the
// episode on show is known by from then on: the next step acts on it.
TEST_F(ShellTest, the_admission_the_clerk_modifies_stays_the_episode_on_show)
{
    for (const ProgramInfo* info : {&ProgramInfo::sebrix(), &ProgramInfo::zorivozure()}) {
        const bool surgical = !info->isWard();
        SCOPED_TRACE(info->name.toStdString());
        kezdo& w = reviewStored(*info, [&](platform::db::Database& db) { storeThreeEpisodes(db, surgical); });
        testsupport::OtherProgram other(w.enteredData()->path());
        w.MaskEdBox1->setText("2005.07.30.");
        w.MaskEdBox2->setText("06:15");
        boxes->clear();
        boxes->answer(MsgResult::Yes);
        (w.ward ? w.SSCommand1.get() : w.SSCommand30.get())->click();
        ASSERT_EQ(other.run("select Fdat || ' ' || Fido from alap where Azonosito = 1"),
                  QStringList{"2005.07.30. 06:15:00"})
            << boxes.texts().join(u'|').toStdString();

        boxes->clear();
        boxes->answer(MsgResult::Yes); // the drug is on the episode already
        addDrug12(w);
        EXPECT_FALSE(boxes.texts().contains(episode::kItemAddEpisodeGone)) << boxes.texts().join(u'|').toStdString();
        EXPECT_EQ(other.run("select count(*) from Ráfkódok where Azonosito = '1'"), QStringList{"2"});
    }
}
