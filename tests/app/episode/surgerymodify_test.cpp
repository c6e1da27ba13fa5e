// What "Módosít" does to the stored surgeries of an episode: each slot the
// clerk changed edits the row it was loaded from in place, or adds a row when
// it showed none or its code was typed over; every other row stays as
// stored, and the items keep their surgeries' durations as now stored.
#include "tests/app/episode/episodewindow.h"

#include "app/common/episoderules.h"
#include "app/common/episodestore.h"
#include "app/entry/itemrules.h"
#include "app/exchange/institution.h"
#include "app/exchange/monthlyexport.h"
#include "platform/db/dataconnection.h"
#include "platform/db/sqlitestatement.h"
#include "platform/sys/files.h"
#include "platform/ui/controls.h"
#include "platform/ui/dbcombo.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/msgbox.h"
#include "tests/support/otherprogram.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>

#include <functional>
#include <map>

using namespace episode;
using platform::MsgResult;

namespace {

// Episode 1 of ward 0101 with surgeries 12 (named) and 13, each with an item;
// episode 2 owns a surgery 14 stored before them and an item of its own.
class SurgeryModify : public EpisodeWindowTest {
protected:
    void SetUp() override
    {
        EpisodeWindowTest::SetUp();
        setInstitution("1234", "Próba Kórház");
        addWard("0101", "E");
        EpisodeStore store(entered(), converted());
        store.saveNew(storedHeader(1), {});
        store.saveNew(storedHeader(2), {});
        addSurgery(2, "14", "Másik epizódé", "01:00:00");
        addSurgery(1, "12", "Első beavatkozás", "01:30:00");
        addSurgery(1, "13", QVariant(), "00:45:00");
        addItem("1", "G100", "12");
        addItem("1", "G200", "13");
        addItem("2", "G100", "14");
    }

    static EpisodeRow storedHeader(qint64 azonosito)
    {
        EpisodeRow r;
        r.azonosito = azonosito;
        r.intKod = "1234";
        r.intTipus = "E";
        r.tSzam = "111111111";
        r.taj = "123456788";
        r.fdat = "2005.08.24.";
        r.fido = "08:05:00";
        r.tdat = "2005.08.30.";
        r.tido = "12:40:00";
        r.okod = "0101";
        r.ojele = "1";
        r.tsor = "02";
        r.tovsors = "4";
        return r;
    }

    void addSurgery(int azonosito, const QString& code, const QVariant& name, const char* duration)
    {
        entered()->exec("insert into műtétek (Azonosito, Mkod, Mmegnevezés, Mido, AzonB) values (?, ?, ?, ?, '1')",
                        {QString::number(azonosito), code, name, duration});
    }

    // Every surgery row as "rowid|Azonosito|Mkod|Mmegnevezés|Mido|AzonB".
    QStringList surgeryTable()
    {
        QStringList rows = tableRows("műtétek");
        for (QString& row : rows) {
            QStringList values;
            for (const QString& field : row.split('|'))
                values << field.section(':', 1);
            row = values.join('|');
        }
        return rows;
    }

    // The form review shows of a stored header.
    static EpisodeForm reviewForm(const EpisodeRow& r)
    {
        EpisodeForm f;
        f.mode = Mode::Review;
        f.identifier = QString::number(r.azonosito);
        f.institutionCode = r.intKod;
        f.careTypeCaption = careTypeText(r.intTipus);
        f.registerNumber = r.tSzam;
        f.taj = r.taj;
        f.admissionDate = r.fdat;
        f.admissionTime = shownTime(r.fido);
        f.dischargeDate = r.tdat;
        f.dischargeTime = shownTime(r.tido);
        f.wardCombo = r.okod;
        f.wardSign = r.ojele;
        f.sequence = r.tsor;
        f.outcome = r.tovsors;
        f.durations.fill(kEmptyTime);
        return f;
    }

    QString everyRow() { return (tableRows("alap") + tableRows("műtétek") + tableRows("Ráfkódok")).join('\n'); }

    // The duration of episode 1's first stored surgery of a code.
    QString storedDuration(const QString& code)
    {
        return entered()
            ->scalar("select Mido from műtétek where Azonosito = '1' and Mkod = ? order by rowid limit 1", {code})
            .toString();
    }

    // Every item as "rowid|Azonosito|Rkod|Mkod|Mido".
    QStringList itemTable()
    {
        QStringList rows;
        platform::db::Statement s(*entered(), "select rowid, Azonosito, Rkod, Mkod, coalesce(Mido, 'NULL') "
                                              "from Ráfkódok order by rowid");
        while (s.step())
            rows << QStringList{s.columnText(0), s.columnText(1), s.columnText(2), s.columnText(3), s.columnText(4)}
                        .join('|');
        return rows;
    }

    // "Módosít" of the episode on show, its question answered Yes.
    void modifyAnsweredYes(kezdo& w)
    {
        boxes->clear();
        boxes->answer(MsgResult::Yes);
        w.SSCommand30->click();
        EXPECT_EQ(boxes.texts(), QStringList{"Biztos fe akarja venni?"});
    }
};

TEST_F(SurgeryModify, slotsEditTheirOwnRowsAndLeaveEveryOtherRowAndItem)
{
    struct Case {
        const char* name;
        int extraSurgeries; // T03, T04, … stored after 13, ten minutes each
        // What another program does after the load.
        const char* meanwhile;
        std::function<void(EpisodeRow&, EpisodeForm&)> edit;
        std::map<int, QString> changed; // rowid: the row afterwards
        QStringList added;
    };
    const Case cases[] = {
        {"nothing changed", 0, nullptr, [](EpisodeRow&, EpisodeForm&) {}, {}, {}},
        {"only the admission time changed", 0, nullptr, [](EpisodeRow& r, EpisodeForm&) { r.fido = "09:10:00"; }, {},
         {}},
        {"a duration changed", 0, nullptr, [](EpisodeRow&, EpisodeForm& f) { f.durations[0] = "02:00"; },
         {{2, "2|1|12|Első beavatkozás|02:00:00|1"}}, {}},
        {"a code typed over with another episode's code", 0, nullptr,
         [](EpisodeRow&, EpisodeForm& f) { f.codes[1] = "14"; }, {}, {"4|1|14|NULL|00:45:00|1"}},
        {"a code blanked", 0, nullptr, [](EpisodeRow&, EpisodeForm& f) { f.codes[1] = "  "; }, {}, {}},
        {"a second slot with a stored code", 0, nullptr,
         [](EpisodeRow&, EpisodeForm& f) {
             f.codes[2] = "12";
             f.durations[2] = "00:20";
         },
         {}, {"4|1|12|NULL|00:20:00|1"}},
        {"two new slots with one code", 0, nullptr,
         [](EpisodeRow&, EpisodeForm& f) {
             f.codes[2] = "15";
             f.durations[2] = "00:10";
             f.codes[3] = "15";
             f.durations[3] = "00:20";
         },
         {}, {"4|1|15|NULL|00:10:00|1", "5|1|15|NULL|00:20:00|1"}},
        {"twelve stored surgeries, the last shown one changed", 10, nullptr,
         [](EpisodeRow&, EpisodeForm& f) { f.durations[9] = "00:25"; }, {{11, "11|1|T10|NULL|00:25:00|1"}}, {}},
        {"a slot's own code in other letters", 10, nullptr, [](EpisodeRow&, EpisodeForm& f) { f.codes[3] = "t04"; },
         {{5, "5|1|t04|NULL|00:10:00|1"}}, {}},
        {"another stored code typed over a slot's", 10, nullptr,
         [](EpisodeRow&, EpisodeForm& f) {
             f.codes[1] = "t11";
             f.durations[1] = "00:05";
         },
         {}, {"14|1|t11|NULL|00:05:00|1"}},
        {"another program changed a duration, the clerk another", 0,
         "update műtétek set Mido = '03:00:00' where rowid = 2",
         [](EpisodeRow&, EpisodeForm& f) { f.durations[1] = "00:50"; },
         {{2, "2|1|12|Első beavatkozás|03:00:00|1"}, {3, "3|1|13|NULL|00:50:00|1"}}, {}},
        {"another program deleted a surgery, its slot untouched", 0, "delete from műtétek where rowid = 3",
         [](EpisodeRow& r, EpisodeForm&) { r.fido = "09:10:00"; }, {}, {}},
        {"another program deleted a surgery, the clerk changed its slot", 0, "delete from műtétek where rowid = 3",
         [](EpisodeRow&, EpisodeForm& f) { f.durations[1] = "00:50"; }, {}, {"3|1|13|NULL|00:50:00|1"}},
        {"another program put another surgery under the slot's row id", 0,
         "delete from műtétek where rowid = 3; "
         "insert into műtétek (rowid, Azonosito, Mkod, Mido, AzonB) values (3, '1', '99', '00:05:00', '1')",
         [](EpisodeRow&, EpisodeForm& f) { f.durations[1] = "00:50"; }, {}, {"4|1|13|NULL|00:50:00|1"}},
        {"the slot's row went to another episode", 0, "update műtétek set Azonosito = '2' where rowid = 3",
         [](EpisodeRow&, EpisodeForm& f) { f.durations[1] = "00:50"; }, {{3, "3|2|13|NULL|00:45:00|1"}},
         {"4|1|13|NULL|00:50:00|1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        entered()->exec("delete from műtétek where rowid > 1");
        addSurgery(1, "12", "Első beavatkozás", "01:30:00");
        addSurgery(1, "13", QVariant(), "00:45:00");
        entered()->exec("update alap set Fido = '08:05:00' where Azonosito = 1");
        for (int n = 0; n < c.extraSurgeries; ++n)
            addSurgery(1, QString("T%1").arg(n + 3, 2, 10, QChar('0')), QVariant(), "00:10:00");

        // The slots as review shows them, each with the row it was given.
        EpisodeStore store(entered(), converted());
        const SlotContents shown = slotsFromSurgeries(store.surgeries("1"));
        LoadedEpisode loaded;
        loaded.form = reviewForm(storedHeader(1));
        loaded.form.codes = shown.codes;
        loaded.form.durations = shown.durations;
        for (int k = 0; k < std::min(shown.rowsRead, kSlotCount); ++k)
            loaded.slotRows[k] = k + 2;
        if (c.meanwhile)
            entered()->execScript(c.meanwhile);

        EpisodeRow row = storedHeader(1);
        EpisodeForm form = loaded.form;
        c.edit(row, form);
        form.admissionTime = shownTime(row.fido);

        const QStringList before = surgeryTable();
        QStringList expected = before;
        for (const auto& [rowid, after] : c.changed) {
            const qsizetype at = expected.indexOf(QRegularExpression(QString("%1\\|.*").arg(rowid)));
            ASSERT_GE(at, 0) << rowid;
            expected[at] = after;
        }
        expected += c.added;
        const QStringList items = itemTable();
        const QStringList otherEpisode = tableRows("alap", "Azonosito = 2");

        const EpisodeChanges changes = store.changesSinceLoad(loaded, form);
        EXPECT_EQ(changes.isEmpty(), expected == before && row.fido == "08:05:00");
        const std::array<qint64, kSlotCount> rows = store.modify(changes);
        EXPECT_EQ(surgeryTable(), expected);
        // Every save, one that writes nothing else too, gives each item of
        // the episode its surgery's duration as stored now (whoever stored
        // it); an item whose surgery is gone keeps its copy, and the other
        // episode's item stays as it was.
        QStringList expectedItems = items;
        for (QString& item : expectedItems) {
            QStringList fields = item.split('|');
            if (fields[1] == "1" && !storedDuration(fields[3]).isNull())
                fields[4] = storedDuration(fields[3]);
            item = fields.join('|');
        }
        EXPECT_EQ(itemTable(), expectedItems);
        EXPECT_EQ(tableRows("alap", "Azonosito = 2"), otherEpisode);
        EXPECT_EQ(store.load(1)->fido, row.fido);
        // Every slot the clerk changed now stands for a row of the episode
        // that holds what it shows, so the next modification edits that row.
        for (int k = 0; k < kSlotCount; ++k) {
            if (isBlank(form.codes[k]) || (form.codes[k] == loaded.form.codes[k]
                                           && form.durations[k] == loaded.form.durations[k]))
                continue;
            EXPECT_EQ(entered()->scalar("select Azonosito || '|' || Mkod || '|' || Mido from műtétek where rowid = ?",
                                        {rows[k]}).toString(),
                      "1|" + form.codes[k] + "|" + storedTime(form.durations[k]))
                << "slot " << k;
        }
    }
}

// A slot blanked and saved still stands for its row, which stays stored: a
// later save of that slot, blank still or with the code typed back, adds no
// row, and a duration typed into it goes to that row. A slot typed over
// adds a row for the new code; typed back, it stands for its old row again.
TEST_F(SurgeryModify, aBlankedSlotKeepsItsRowThroughLaterModifications)
{
    struct Step {
        const char* name;
        std::function<void(EpisodeRow&, EpisodeForm&)> edit;
        QStringList surgeriesAfter; // rows of episode 1
    };
    const QStringList asStored = {"2|1|12|Első beavatkozás|01:30:00|1", "3|1|13|NULL|00:45:00|1"};
    struct Case {
        const char* name;
        QList<Step> steps;
        const char* secondCode = "13"; // as stored
    };
    const Case cases[] = {
        {"stored padded to its field's width, as processing stores a converted record's code",
         {{"typed over with the code without its blanks, duration changed",
           [](EpisodeRow&, EpisodeForm& f) {
               f.codes[1] = "13";
               f.durations[1] = "00:50";
           },
           {"2|1|12|Első beavatkozás|01:30:00|1", "3|1|13   |NULL|00:50:00|1"}},
          {"blanked, admission time changed", [](EpisodeRow& r, EpisodeForm& f) { r.fido = "09:10:00"; f.codes[1] = ""; },
           {"2|1|12|Első beavatkozás|01:30:00|1", "3|1|13   |NULL|00:50:00|1"}},
          {"typed back, discharge time changed",
           [](EpisodeRow& r, EpisodeForm& f) {
               r.tido = "13:00:00";
               f.codes[1] = "13";
           },
           {"2|1|12|Első beavatkozás|01:30:00|1", "3|1|13   |NULL|00:50:00|1"}},
          {"its duration changed", [](EpisodeRow&, EpisodeForm& f) { f.durations[1] = "00:40"; },
           {"2|1|12|Első beavatkozás|01:30:00|1", "3|1|13   |NULL|00:40:00|1"}}},
         "13   "},
        {"blanked, then typed back",
         {{"blanked, admission time changed", [](EpisodeRow& r, EpisodeForm& f) { r.fido = "09:10:00"; f.codes[1] = ""; },
           asStored},
          {"typed back, discharge time changed",
           [](EpisodeRow& r, EpisodeForm& f) {
               r.tido = "13:00:00";
               f.codes[1] = "13";
           },
           asStored},
          {"its duration changed", [](EpisodeRow&, EpisodeForm& f) { f.durations[1] = "00:50"; },
           {"2|1|12|Első beavatkozás|01:30:00|1", "3|1|13|NULL|00:50:00|1"}}}},
        {"blanked, saved twice, then typed back in other letters with a duration",
         {{"blanked", [](EpisodeRow& r, EpisodeForm& f) { r.fido = "09:10:00"; f.codes[0] = " "; }, asStored},
          {"still blank", [](EpisodeRow& r, EpisodeForm&) { r.tido = "13:00:00"; }, asStored},
          {"typed back",
           [](EpisodeRow&, EpisodeForm& f) {
               f.codes[0] = "12";
               f.durations[0] = "01:00";
           },
           {"2|1|12|Első beavatkozás|01:00:00|1", "3|1|13|NULL|00:45:00|1"}}}},
        {"blanked together with its duration, then both typed back",
         {{"blanked",
           [](EpisodeRow& r, EpisodeForm& f) {
               r.fido = "09:10:00";
               f.codes[1] = "";
               f.durations[1] = kEmptyTime;
           },
           asStored},
          {"typed back",
           [](EpisodeRow& r, EpisodeForm& f) {
               r.tido = "13:00:00";
               f.codes[1] = "13";
               f.durations[1] = "00:45";
           },
           asStored}}},
        {"typed over, typed back, typed over again",
         {{"typed over", [](EpisodeRow&, EpisodeForm& f) { f.codes[1] = "16"; f.durations[1] = "00:50"; },
           asStored + QStringList{"4|1|16|NULL|00:50:00|1"}},
          {"typed back with its old duration",
           [](EpisodeRow& r, EpisodeForm& f) {
               r.fido = "09:10:00";
               f.codes[1] = "13";
               f.durations[1] = "00:45";
           },
           asStored + QStringList{"4|1|16|NULL|00:50:00|1"}},
          {"typed over again, with another duration",
           [](EpisodeRow&, EpisodeForm& f) {
               f.codes[1] = "16";
               f.durations[1] = "00:55";
           },
           asStored + QStringList{"4|1|16|NULL|00:55:00|1"}},
          {"typed back, with a duration of its own",
           [](EpisodeRow&, EpisodeForm& f) {
               f.codes[1] = "13";
               f.durations[1] = "00:40";
           },
           {"2|1|12|Első beavatkozás|01:30:00|1", "3|1|13|NULL|00:40:00|1", "4|1|16|NULL|00:55:00|1"}},
          {"a code of its own", [](EpisodeRow&, EpisodeForm& f) { f.codes[1] = "17"; },
           {"2|1|12|Első beavatkozás|01:30:00|1", "3|1|13|NULL|00:40:00|1", "4|1|16|NULL|00:55:00|1",
            "5|1|17|NULL|00:40:00|1"}}}},
        {"an added surgery blanked, then typed back",
         {{"added", [](EpisodeRow&, EpisodeForm& f) { f.codes[2] = "15"; f.durations[2] = "00:10"; },
           asStored + QStringList{"4|1|15|NULL|00:10:00|1"}},
          {"blanked", [](EpisodeRow& r, EpisodeForm& f) { r.fido = "09:10:00"; f.codes[2] = ""; },
           asStored + QStringList{"4|1|15|NULL|00:10:00|1"}},
          {"typed back", [](EpisodeRow& r, EpisodeForm& f) { r.tido = "13:00:00"; f.codes[2] = "15"; },
           asStored + QStringList{"4|1|15|NULL|00:10:00|1"}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        entered()->exec("delete from műtétek where rowid > 1");
        addSurgery(1, "12", "Első beavatkozás", "01:30:00");
        addSurgery(1, c.secondCode, QVariant(), "00:45:00");
        entered()->exec("update alap set Fido = '08:05:00', Tido = '12:40:00' where Azonosito = 1");

        EpisodeStore store(entered(), converted());
        const SlotContents shown = slotsFromSurgeries(store.surgeries("1"));
        LoadedEpisode loaded;
        loaded.form = reviewForm(storedHeader(1));
        loaded.form.codes = shown.codes;
        loaded.form.durations = shown.durations;
        loaded.slotRows[0] = 2;
        loaded.slotRows[1] = 3;
        EpisodeRow row = storedHeader(1);
        EpisodeForm form = loaded.form;
        for (const Step& step : c.steps) {
            SCOPED_TRACE(step.name);
            step.edit(row, form);
            form.admissionTime = shownTime(row.fido);
            form.dischargeTime = shownTime(row.tido);
            const std::array<qint64, kSlotCount> rows = store.modify(store.changesSinceLoad(loaded, form));
            loaded = EpisodeStore::loadedAfterModify(loaded, form, rows);
            EXPECT_EQ(surgeryTable().mid(1), step.surgeriesAfter);
            EXPECT_EQ(store.load(1)->fido, row.fido);
            EXPECT_EQ(store.load(1)->tido, row.tido);
        }
    }
}

// The filed case, through the window: "Tételesen", a slot emptied or typed
// over, "Módosít" and Yes.
TEST_F(SurgeryModify, modifyButtonKeepsTheSurgeryTakenOutOfItsSlotWithItsItems)
{
    kezdo& w = open();
    w.tete->trigger();
    ASSERT_EQ(w.Label1->text(), "1");
    ASSERT_EQ(w.Text23->text(), "12");
    ASSERT_EQ(w.Text9->text(), "13");
    auto modify = [&] { modifyAnsweredYes(w); };
    // The items keep their surgeries' durations, as the saves leave them.
    entered()->exec("update Ráfkódok set Mido = (select Mido from műtétek m where m.Azonosito = Ráfkódok.Azonosito "
                    "and m.Mkod = Ráfkódok.Mkod)");

    // Emptied: nothing to write at all.
    const QString asStored = everyRow();
    const quint64 writes = entered()->changeCount();
    w.Text9->setText("");
    modify();
    EXPECT_EQ(everyRow(), asStored);
    EXPECT_EQ(entered()->changeCount(), writes);

    // Typed over, with the admission time and a duration changed: the new
    // code gets a row, the others are edited where they are.
    w.Text9->setText("16");
    w.MaskEdBox11->setText("00:50");
    w.MaskEdBox7->setText("02:00");
    w.MaskEdBox2->setText("09:10");
    modify();
    EXPECT_EQ(surgeryTable(), (QStringList{"1|2|14|Másik epizódé|01:00:00|1", "2|1|12|Első beavatkozás|02:00:00|1",
                                           "3|1|13|NULL|00:45:00|1", "4|1|16|NULL|00:50:00|1"}));
    // The items keep their surgeries' durations as now stored.
    EXPECT_EQ(itemTable(), (QStringList{"1|1|G100|12|02:00:00", "2|1|G200|13|00:45:00", "3|2|G100|14|01:00:00"}));
    EXPECT_EQ(stored(1, "Fido").toString(), "09:10:00");

    // Typed back, the slot is its old row again: no row of either code is
    // added, and the new one stays.
    const QStringList typedOver = surgeryTable();
    w.Text9->setText("13");
    w.MaskEdBox11->setText("00:45");
    w.MaskEdBox4->setText("13:00");
    modify();
    EXPECT_EQ(surgeryTable(), typedOver);
    EXPECT_EQ(stored(1, "Tido").toString(), "13:00:00");
    w.Text9->setText("16");
    w.MaskEdBox11->setText("00:50");
    w.MaskEdBox2->setText("09:20");
    modify();
    EXPECT_EQ(surgeryTable(), typedOver);
    EXPECT_EQ(stored(1, "Fido").toString(), "09:20:00");

    // Shown again, the kept surgery has its slot back.
    w.tete->trigger();
    EXPECT_EQ(w.Text23->text(), "12");
    EXPECT_EQ(w.Text9->text(), "13");
    EXPECT_EQ(w.Text29->text(), "16");
}

// Through the window: a slot emptied and saved with another change, then
// its code typed back and saved with a further change, stores no second row
// of that code; a duration typed into it then edits its own row.
TEST_F(SurgeryModify, aCodeTypedBackIntoItsBlankedSlotIsItsOwnRowAgain)
{
    kezdo& w = open();
    w.tete->trigger();
    ASSERT_EQ(w.Text9->text(), "13");
    auto modify = [&] { modifyAnsweredYes(w); };
    const QStringList asStored = surgeryTable();
    const QStringList items = itemTable();

    w.Text9->setText("");
    w.MaskEdBox2->setText("09:10");
    modify();
    EXPECT_EQ(surgeryTable(), asStored);
    EXPECT_EQ(stored(1, "Fido").toString(), "09:10:00");

    w.Text9->setText("13");
    w.MaskEdBox4->setText("13:00");
    modify();
    EXPECT_EQ(surgeryTable(), asStored);
    EXPECT_EQ(stored(1, "Tido").toString(), "13:00:00");

    w.MaskEdBox11->setText("00:50");
    modify();
    EXPECT_EQ(surgeryTable(), (QStringList{"1|2|14|Másik epizódé|01:00:00|1", "2|1|12|Első beavatkozás|01:30:00|1",
                                           "3|1|13|NULL|00:50:00|1"}));
    // The items keep their rows; the episode's take their surgeries' stored
    // durations, the other episode's stay as they were.
    EXPECT_EQ(items, (QStringList{"1|1|G100|12|NULL", "2|1|G200|13|NULL", "3|2|G100|14|NULL"}));
    EXPECT_EQ(itemTable(), (QStringList{"1|1|G100|12|01:30:00", "2|1|G200|13|00:50:00", "3|2|G100|14|NULL"}));
}

} // namespace

// Processing stores a converted record's surgery code padded to its field's
// width; the clerk types the same code without the blanks and adds an item
// under it. Both the item added before and the one added after belong to
// that surgery: they take its duration, they are its items, and they go
// with it.
TEST_F(SurgeryModify, itemsBelongToTheirSurgeryWhateverBlanksSurroundTheCode)
{
    entered()->exec("update műtétek set Mkod = '13   ' where Mkod = '13'");
    entered()->exec("update Ráfkódok set Mkod = '13   ' where Mkod = '13'");
    addItem("1", "G300", "13");
    const auto itemsOfSurgery = [&](const char* code) {
        const entry::BoundQuery q = entry::surgeryItemsQuery("1", code);
        platform::db::Statement s(*entered(), "select count(*) from (" + q.sql + ")");
        s.bindAll(q.params);
        s.step();
        return s.columnText(0).toInt();
    };
    EXPECT_EQ(itemsOfSurgery("13"), 2);
    EXPECT_EQ(itemsOfSurgery("13   "), 2);

    kezdo& w = open();
    w.tete->trigger();
    ASSERT_EQ(w.Label1->text(), "1");
    w.Text9->setText("13");
    w.MaskEdBox11->setText("00:50");
    modifyAnsweredYes(w);
    EXPECT_EQ(itemTable(), (QStringList{"1|1|G100|12|01:30:00", "2|1|G200|13   |00:50:00", "3|2|G100|14|NULL",
                                        "4|1|G300|13|00:50:00"}));

    // F8 on the surgery takes both items along.
    w.SSCommand23->click();
    ASSERT_TRUE(w.Data6->recordset().findFirst("Mkod = ?", {"13   "}));
    boxes->clear();
    boxes->answer(MsgResult::Yes);
    int f8 = 119;
    w.DBGrid4_KeyDown(f8, 0);
    EXPECT_EQ(boxes.texts(), QStringList{"Biztos törli?"});
    EXPECT_EQ(itemTable(), (QStringList{"1|1|G100|12|01:30:00", "3|2|G100|14|NULL"}));
}

namespace {

// The clerk's roads by which an item's copy of its surgery's duration used
// to part from the surgery it was booked to, each ending in the month's
// export and in the stored copies.
class SurgeryTie : public SurgeryModify {
protected:
    // Every line of the August export as its item code and the duration it
    // sends ("G100 0130"), in the file's order.
    QStringList exportedDurations()
    {
        QDir(folder()).mkpath("c/export");
        platform::setDriveFolder(u'c', QDir(folder()).filePath("c"));
        exchange::ExportRequest r;
        r.selection = exchange::Selection::Month;
        r.datum = "2005.08";
        r.datum2 = "0.";
        r.startYear = "2005";
        r.startMonth = "08";
        r.elpath = "c:\\export\\mtlvraf123408.txt";
        r.targetFolder = "c:\\export";
        r.freeKb = 100000;
        r.workingFolder = folder();
        r.today = "2005.08.24.";
        boxes->clear();
        boxes->answer(MsgResult::No); // no printed list
        boxes->answer(MsgResult::No); // no diskette
        const auto institution = exchange::readInstitution(*entered());
        const bool completed = exchange::talvironfloppy(program(), *entered(), *institution, r, {}, {1, 0}).completed;
        platform::resetDrives();
        EXPECT_TRUE(completed) << boxes.texts().join('|').toStdString();
        QFile file(QDir(folder()).filePath("tlakt123408.txt"));
        if (!file.open(QIODevice::ReadOnly))
            return {"<missing>"};
        // Pieces 1 to 11 take 54 characters; the code, the quantity (10),
        // the surgeries (25), the duration (4), two signs and the line end
        // follow.
        QStringList lines;
        for (const QByteArray& line : file.readAll().split('\n'))
            if (!line.isEmpty())
                lines << QString::fromLatin1(line.mid(54, line.size() - 54 - 10 - 25 - 7) + ' '
                                             + line.mid(line.size() - 7, 4));
        return lines;
    }

    // The drug added in the slot, the clerk having stepped into its code box.
    void addDrugInSlot(kezdo& w, int slot, const char* drug = "12")
    {
        w.slotCode_GotFocus(slot);
        w.Text1->setText(drug);
        w.Text2->setText("1,00");
        boxes->clear();
        w.addItem(0);
        EXPECT_EQ(boxes.texts(), QStringList{});
    }
};

// Another program changes a surgery's duration: the export sends it at once,
// and "Módosít", untouched or with the duration typed again as shown, gives
// it to the items.
TEST_F(SurgeryTie, aDurationAnotherProgramStoredIsSentAndTheNextSaveCopiesIt)
{
    kezdo& w = open();
    for (const bool typedAgain : {false, true}) {
        SCOPED_TRACE(typedAgain ? "typed again" : "untouched");
        entered()->exec("update műtétek set Mido = '01:30:00' where Azonosito = '1' and Mkod = '12'");
        entered()->exec("update Ráfkódok set Mido = (select Mido from műtétek m where m.Azonosito = "
                        "Ráfkódok.Azonosito and m.Mkod = Ráfkódok.Mkod)");
        ASSERT_EQ(exportedDurations(), (QStringList{"G100 0130", "G200 0045", "G100 0100"}));

        testsupport::OtherProgram(entered()->path())
            .run("update műtétek set Mido = '02:15:00' where Azonosito = '1' and Mkod = '12'");
        EXPECT_EQ(exportedDurations(), (QStringList{"G100 0215", "G200 0045", "G100 0100"}));
        w.tete->trigger();
        ASSERT_EQ(w.MaskEdBox7->text(), "02:15");
        if (typedAgain)
            typeInto(w.MaskEdBox7, "0215");
        modifyAnsweredYes(w);
        EXPECT_EQ(itemTable(), (QStringList{"1|1|G100|12|02:15:00", "2|1|G200|13|00:45:00", "3|2|G100|14|01:00:00"}));
        EXPECT_EQ(exportedDurations(), (QStringList{"G100 0215", "G200 0045", "G100 0100"}));
    }
}

// Two slots of one code, each with an item; F8 on the surgery before them
// moves both up a place. Each item stays with its own row, whose duration
// the clerk then changes.
TEST_F(SurgeryTie, itemsStayWithTheirSurgeryWhenF8MovesTheSlotsUp)
{
    kezdo& w = open();
    w.tete->trigger();
    w.MaskEdBox11->setText("00:50");
    w.Text29->setText("13");
    w.MaskEdBox14->setText("01:10");
    modifyAnsweredYes(w);
    addDrugInSlot(w, 1);
    addDrugInSlot(w, 2);
    EXPECT_EQ(itemTable(), (QStringList{"1|1|G100|12|01:30:00", "2|1|G200|13|00:50:00", "3|2|G100|14|NULL",
                                        "4|1|12|13|00:50:00", "5|1|12|13|01:10:00"}));

    w.SSCommand23->click();
    ASSERT_TRUE(w.Data6->recordset().findFirst("Mkod = ?", {"12"}));
    boxes->clear();
    boxes->answer(MsgResult::Yes);
    int f8 = 119;
    w.DBGrid4_KeyDown(f8, 0);
    ASSERT_EQ(boxes.texts(), QStringList{"Biztos törli?"});
    ASSERT_EQ(w.Text23->text(), "13");
    ASSERT_EQ(w.MaskEdBox7->text(), "00:50");
    ASSERT_EQ(w.Text9->text(), "13");
    ASSERT_EQ(w.MaskEdBox11->text(), "01:10");

    w.MaskEdBox7->setText("00:55");
    modifyAnsweredYes(w);
    EXPECT_EQ(itemTable(), (QStringList{"2|1|G200|13|00:55:00", "3|2|G100|14|NULL", "4|1|12|13|00:55:00",
                                        "5|1|12|13|01:10:00"}));
    EXPECT_EQ(exportedDurations(), (QStringList{"G200 0055", "12 0055", "12 0110", "G100 0100"}));
}

// A code typed over keeps its row stored, in no slot; the same code typed
// into another slot is another row. The item added there is that row's,
// as shown then and after the episode is shown again.
TEST_F(SurgeryTie, anItemIsTheRowItsSlotShowsAfterATypeOverAndTheCodeAddedAgain)
{
    kezdo& w = open();
    w.tete->trigger();
    w.Text9->setText("21");
    w.MaskEdBox11->setText("00:50");
    modifyAnsweredYes(w);
    w.Text29->setText("13");
    w.MaskEdBox14->setText("01:10");
    modifyAnsweredYes(w);
    ASSERT_EQ(surgeryTable(), (QStringList{"1|2|14|Másik epizódé|01:00:00|1", "2|1|12|Első beavatkozás|01:30:00|1",
                                           "3|1|13|NULL|00:45:00|1", "4|1|21|NULL|00:50:00|1", "5|1|13|NULL|01:10:00|1"}));
    addDrugInSlot(w, 2);
    EXPECT_EQ(itemTable().last(), "4|1|12|13|01:10:00");

    w.MaskEdBox14->setText("01:20");
    modifyAnsweredYes(w);
    EXPECT_EQ(itemTable(), (QStringList{"1|1|G100|12|01:30:00", "2|1|G200|13|00:45:00", "3|2|G100|14|NULL",
                                        "4|1|12|13|01:20:00"}));
    EXPECT_EQ(exportedDurations(), (QStringList{"G100 0130", "G200 0045", "12 0120", "G100 0100"}));

    // Shown again, the rows take the slots in stored order: the item's is
    // the fourth.
    w.tete->trigger();
    ASSERT_EQ(w.Text21->text(), "13");
    w.MaskEdBox12->setText("01:25");
    modifyAnsweredYes(w);
    EXPECT_EQ(itemTable(), (QStringList{"1|1|G100|12|01:30:00", "2|1|G200|13|00:45:00", "3|2|G100|14|NULL",
                                        "4|1|12|13|01:25:00"}));
    EXPECT_EQ(exportedDurations(), (QStringList{"G100 0130", "G200 0045", "12 0125", "G100 0100"}));
}

// The item added in that slot before "Módosít" stores its surgery: the
// save books it to the row it stores.
TEST_F(SurgeryTie, anItemAddedBeforeItsSlotsSurgeryIsStoredIsThatSurgerysOnceStored)
{
    kezdo& w = open();
    w.tete->trigger();
    w.Text9->setText("21");
    w.MaskEdBox11->setText("00:50");
    modifyAnsweredYes(w);
    w.Text29->setText("13");
    w.MaskEdBox14->setText("01:10");
    addDrugInSlot(w, 2);
    modifyAnsweredYes(w);
    EXPECT_EQ(itemTable().last(), "4|1|12|13|01:10:00");
    EXPECT_EQ(exportedDurations(), (QStringList{"G100 0130", "G200 0045", "12 0110", "G100 0100"}));

    w.MaskEdBox14->setText("01:20");
    modifyAnsweredYes(w);
    EXPECT_EQ(itemTable().last(), "4|1|12|13|01:20:00");
    EXPECT_EQ(exportedDurations(), (QStringList{"G100 0130", "G200 0045", "12 0120", "G100 0100"}));
}

// Two surgeries of one code with a blank slot before them, each with an
// item, stored by the first save: typed in by hand, or taken from a
// converted record whose surgeries are 13, blank, 13. Each item keeps the
// duration of the surgery whose slot it was added in, stored and sent.
TEST_F(SurgeryTie, aBlankSlotBeforeTwoSurgeriesOfOneCodeLeavesEachItemWithItsOwn)
{
    kezdo& w = open();
    for (const bool fromRecord : {false, true}) {
        SCOPED_TRACE(fromRecord ? "processing" : "manual entry");
        entered()->exec("delete from Ráfkódok where Azonosito = '3'");
        entered()->exec("delete from műtétek where Azonosito = '3'");
        entered()->exec("delete from alap where Azonosito = '3'");
        entered()->exec("update \"Utolso azonosito\" set UTOLSO = '2'");
        if (fromRecord) {
            const QString blank(32, ' ');
            const QString thirteen = "13   " + QString(27, ' ');
            addKonv("987654321", QString(24, ' ') + thirteen + blank + thirteen, false, "1234E0101");
            w.feldolg->trigger();
            ASSERT_EQ(w.Text23->text().trimmed(), "13");
            ASSERT_EQ(w.Text9->text().trimmed(), "");
            ASSERT_EQ(w.Text29->text().trimmed(), "13");
            w.MaskEdBox7->setText("00:50");
            w.MaskEdBox14->setText("01:10");
            w.Combo2->setEditText("0 - Saját osztály");
            addDrugInSlot(w, 0, "12");
            addDrugInSlot(w, 2, "123");
        } else {
            w.fel->trigger();
            fillManualHeader(w, "987654321");
            w.Text23->setText("12");
            w.MaskEdBox7->setText("01:30");
            w.Text9->setText("12345");
            w.MaskEdBox11->setText("03:33");
            w.Text29->setText("13");
            w.MaskEdBox14->setText("00:50");
            w.Text21->setText("13");
            w.MaskEdBox12->setText("01:10");
            w.Text9->clear();
            w.MaskEdBox11->setText("");
            addDrugInSlot(w, 2, "12");
            addDrugInSlot(w, 3, "123");
        }
        ASSERT_EQ(w.Label1->text(), "3");
        boxes->clear();
        boxes->answer(MsgResult::Yes);
        boxes->answer(MsgResult::No);
        w.SSCommand1->click();
        ASSERT_EQ(boxes.texts().last(), "Az adatfelvitel sikeresen lezajlott!");

        // One more item in the second surgery's slot, added after the save.
        addDrugInSlot(w, fromRecord ? 2 : 3, "1234");
        EXPECT_EQ(entered()->scalar("select group_concat(Rkod || ' ' || Mido, ', ') from (select * from Ráfkódok "
                                    "where Azonosito = '3' order by rowid)").toString().toStdString(),
                  "12 00:50:00, 123 01:10:00, 1234 01:10:00");
        const QStringList sent = exportedDurations();
        EXPECT_TRUE(sent.contains("12 0050") && sent.contains("123 0110") && sent.contains("1234 0110"))
            << sent.join(", ").toStdString();
        EXPECT_FALSE(sent.contains("12 0110") || sent.contains("123 0050") || sent.contains("1234 0050"))
            << sent.join(", ").toStdString();
        if (fromRecord)
            converted()->exec("delete from konv");
    }
}

// Two surgeries of one code, each with its own item; F8 on either takes
// only the items booked to it. The other keeps its items and their
// duration, stored and sent.
class SurgeryTieF8 : public SurgeryTie, public ::testing::WithParamInterface<bool> {};

TEST_P(SurgeryTieF8, f8OfOneOfTwoSurgeriesOfOneCodeLeavesTheOthersItems)
{
    const bool first = GetParam();
    kezdo& w = open();
    w.tete->trigger();
    ASSERT_EQ(w.Label1->text(), "1");
    w.Text29->setText("13");
    w.MaskEdBox14->setText("01:10");
    modifyAnsweredYes(w);
    addDrugInSlot(w, 1, "12");
    addDrugInSlot(w, 2, "123");
    ASSERT_EQ(itemTable(), (QStringList{"1|1|G100|12|01:30:00", "2|1|G200|13|00:45:00", "3|2|G100|14|NULL",
                                        "4|1|12|13|00:45:00", "5|1|123|13|01:10:00"}));

    w.SSCommand23->click();
    ASSERT_TRUE(w.Data6->recordset().findFirst("Mkod = ?", {"13"}));
    if (!first)
        ASSERT_TRUE(w.Data6->recordset().findNext("Mkod = ?", {"13"}));
    boxes->clear();
    boxes->answer(MsgResult::Yes);
    int f8 = 119;
    w.DBGrid4_KeyDown(f8, 0);
    ASSERT_EQ(boxes.texts(), QStringList{"Biztos törli?"});

    if (first) {
        EXPECT_EQ(itemTable(), (QStringList{"1|1|G100|12|01:30:00", "3|2|G100|14|NULL", "5|1|123|13|01:10:00"}));
        EXPECT_EQ(exportedDurations(), (QStringList{"G100 0130", "123 0110", "G100 0100"}));
    } else {
        EXPECT_EQ(itemTable(), (QStringList{"1|1|G100|12|01:30:00", "2|1|G200|13|00:45:00", "3|2|G100|14|NULL",
                                            "4|1|12|13|00:45:00"}));
        EXPECT_EQ(exportedDurations(), (QStringList{"G100 0130", "G200 0045", "12 0045", "G100 0100"}));
    }
}

INSTANTIATE_TEST_SUITE_P(EitherRow, SurgeryTieF8, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "first" : "second");
                         });

} // namespace
