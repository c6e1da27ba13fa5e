// Storing, modifying and reading episodes on a fresh data folder per test.
#include "app/common/episodestore.h"
#include "tests/app/episode/episodefixture.h"

#include "platform/db/dataconnection.h"

#include <gtest/gtest.h>

#include <functional>

using namespace episode;
using platform::db::DbError;

namespace {

class EpisodeStoreTest : public EpisodeDataFolder {};

EpisodeForm manualForm(const QString& id)
{
    EpisodeForm f;
    f.mode = Mode::Manual;
    f.identifier = id;
    f.institutionCode = "1234";
    f.careTypeCaption = "A = ápolási otthon";
    f.registerNumber = "123456789";
    f.taj = "123456788";
    f.admissionDate = "2005.08.24.";
    f.admissionTime = "08:30";
    f.dischargeDate = "2005.08.26.";
    f.dischargeTime = "10:05";
    f.wardCombo = "0101";
    f.wardSign = "1 - Intézeten belüli osztály";
    f.sequence = "";
    f.outcome = " ";
    f.durations.fill(kEmptyTime);
    f.codes[0] = "11111";
    f.durations[0] = "01:30";
    f.codes[1] = "     "; // blank code: no row
    f.durations[1] = "00:20";
    f.codes[4] = "22222";
    f.durations[4] = "02:00";
    return f;
}

TEST_F(EpisodeStoreTest, manualEpisodeIsStoredInItsTextForms)
{
    EpisodeStore store(entered(), converted());
    ASSERT_EQ(store.lastIdentifier(), 0);
    ASSERT_EQ(store.nextIdentifier(), 1);

    const EpisodeForm form = manualForm("1");
    store.saveNew(rowFromForm(form), surgeriesFromForm(form));

    const auto row = store.load(1);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->intKod, "1234");
    EXPECT_EQ(row->intTipus, "A");
    EXPECT_EQ(row->tSzam, "123456789");
    EXPECT_EQ(row->fdat, "2005.08.24.");
    EXPECT_EQ(row->fido, "08:30:00");
    EXPECT_EQ(row->tido, "10:05:00");
    EXPECT_EQ(row->okod, "0101");
    EXPECT_EQ(row->ojele, "1");
    EXPECT_EQ(row->tsor, "0");
    EXPECT_EQ(row->tovsors, "0");
    EXPECT_TRUE(row->manualis);
    EXPECT_FALSE(row->vjel);

    EXPECT_EQ(store.surgeries("1"), (QList<SurgeryRow>{{"11111", "01:30:00"}, {"22222", "02:00:00"}}));
    EXPECT_EQ(entered()->scalar("select count(*) from műtétek where AzonB = '1'").toInt(), 2);
    EXPECT_EQ(store.lastIdentifier(), 1);
    EXPECT_EQ(entered()->scalar("select UTOLSO from \"Utolso azonosito\"").toString(), "1");

    // A lower identifier stored later (one its entry reserved before) does
    // not move the last identifier back.
    store.saveNew(rowFromForm(manualForm("5")), {});
    EXPECT_EQ(store.saveNew(rowFromForm(manualForm("3")), {}, std::nullopt, {}, 3), 3);
    EXPECT_EQ(store.nextIdentifier(), 6);
}

TEST_F(EpisodeStoreTest, processingSaveMarksTheConvertedRecordWithTheAnswer)
{
    const QString beav = QString(24, ' ') + "55555" + QString(320 - 29, ' ');
    const QVariant first = addKonv("111111111", beav, false);
    const QVariant second = addKonv("222222222", QVariant(), false);

    EpisodeStore store(entered(), converted());
    KonvRecord k;
    k.betegseg = QString("I2100");
    k.beavatkoz = beav;
    EpisodeForm form = manualForm("1");
    form.mode = Mode::Processing;
    form.konvCareType = "E";
    form.wardBox = "0707";
    form.wardCombo = "";

    // "Yes, record it for another ward too": stays unprocessed.
    store.saveNew(rowFromForm(form, &k), surgeriesFromForm(form), KonvMark{first, false});
    // "No": marked processed.
    form.identifier = "2";
    store.saveNew(rowFromForm(form, &k), surgeriesFromForm(form), KonvMark{second, true});

    EXPECT_FALSE(converted()->scalar("select Feldolgozva from konv where rowid = ?", {first}).toBool());
    EXPECT_TRUE(converted()->scalar("select Feldolgozva from konv where rowid = ?", {second}).toBool());
    const auto row = store.load(2);
    ASSERT_TRUE(row);
    EXPECT_FALSE(row->manualis);
    EXPECT_EQ(row->intTipus, "E");
    EXPECT_EQ(row->okod, "0707");
    EXPECT_EQ(row->betegseg.toString(), "I2100");
    EXPECT_EQ(row->beavatkoz.toString(), beav);
    EXPECT_EQ(store.lastIdentifier(), 2);
}

TEST_F(EpisodeStoreTest, aFailedSaveLeavesNothingHalfWritten)
{
    EpisodeStore store(entered(), converted());
    const EpisodeForm form = manualForm("1");
    // An item added before its surgery's duration was typed.
    entered()->exec("insert into Ráfkódok (Azonosito, Rkod, Rmen, Mkod, AzonB, Mido) "
                    "values ('1', 'G1', '1,00', '22222', '4', '  :  :00')");
    const auto itemDuration = [&] { return entered()->scalar("select Mido from Ráfkódok").toString(); };
    const EntryItems entryItems{
        EntryItem{entered()->scalar("select max(rowid) from Ráfkódok").toLongLong(), "1", "G1", "1,00"}};

    // The converted record vanished: the episode, its surgeries, the items'
    // durations and the last identifier must not stay behind.
    EXPECT_THROW(store.saveNew(rowFromForm(form), surgeriesFromForm(form), KonvMark{QVariant(4711), true}, entryItems),
                 SaveError);
    EXPECT_EQ(entered()->scalar("select count(*) from alap").toInt(), 0);
    EXPECT_EQ(entered()->scalar("select count(*) from műtétek").toInt(), 0);
    EXPECT_EQ(itemDuration(), "  :  :00");
    EXPECT_EQ(store.lastIdentifier(), 0);

    // The store still works afterwards (the converted file was let go), and
    // the item takes its surgery's stored duration with the save.
    const QVariant k = addKonv("111111111", QVariant(), false);
    EXPECT_EQ(store.saveNew(rowFromForm(form), surgeriesFromForm(form), KonvMark{k, true}, entryItems), 1);
    EXPECT_TRUE(converted()->scalar("select Feldolgozva from konv where rowid = ?", {k}).toBool());
    EXPECT_EQ(itemDuration(), "02:00:00");
}

TEST_F(EpisodeStoreTest, aConvertedRecordAlreadyProcessedIsNeverStoredAgain)
{
    // Marked processed by an earlier save, here or in another program, after
    // the form took it.
    const QVariant k = addKonv("111111111", QVariant(), true);
    EpisodeStore store(entered(), converted());
    KonvRecord konv;
    konv.betegseg = QString("I2100");
    EpisodeForm form = manualForm("1");
    form.mode = Mode::Processing;
    for (const bool processed : {true, false}) {
        try {
            store.saveNew(rowFromForm(form, &konv), surgeriesFromForm(form), KonvMark{k, processed});
            ADD_FAILURE() << "stored again";
        } catch (const SaveError& e) {
            EXPECT_EQ(e.message(), "Már feldolgozott rekord!");
        }
        EXPECT_EQ(entered()->scalar("select count(*) from alap").toInt(), 0);
        EXPECT_EQ(entered()->scalar("select count(*) from műtétek").toInt(), 0);
        EXPECT_EQ(store.lastIdentifier(), 0);
        EXPECT_TRUE(converted()->scalar("select Feldolgozva from konv where rowid = ?", {k}).toBool());
    }
    EXPECT_EQ(store.convertedRecord(k)->torzsszam, "111111111");
    EXPECT_FALSE(store.convertedRecord(QVariant(4711)));
}

TEST_F(EpisodeStoreTest, modifyRewritesTheEpisodeOfItsIdentifierAndKeepsSurgeriesTakenOutOfTheSlots)
{
    EpisodeStore store(entered(), converted());
    KonvRecord k;
    k.betegseg = QString("B1");
    k.beavatkoz = QString(320, 'x');
    EpisodeForm imported = manualForm("1");
    imported.mode = Mode::Processing;
    imported.konvCareType = "E";
    imported.wardBox = "0707";
    store.saveNew(rowFromForm(imported, &k), surgeriesFromForm(imported));
    store.saveNew(rowFromForm(manualForm("2")), surgeriesFromForm(manualForm("2")));

    // As review shows episode 1: its surgeries in slots 0 and 1.
    LoadedEpisode loaded;
    loaded.form = manualForm("1");
    loaded.form.mode = Mode::Review;
    loaded.form.careTypeCaption = "E = egynapos ellátás";
    loaded.form.wardCombo = "0707";
    loaded.form.wardSign = "1";
    loaded.form.codes = {"11111", "22222"};
    loaded.form.durations.fill(kEmptyTime);
    loaded.form.durations[0] = "01:30";
    loaded.form.durations[1] = "02:00";
    loaded.slotRows = {1, 2};

    EpisodeForm edited = loaded.form;
    edited.registerNumber = "111111111";
    edited.careTypeCaption = "K = kúraszerű ellátás";
    edited.codes[0] = "33333"; // changed code: a row of its own, the old one stays
    edited.durations[0] = "00:45";
    edited.codes[1] = "";      // taken out of its slot: stays as stored, and the slot's own
    const std::array<qint64, kSlotCount> rows = store.modify(store.changesSinceLoad(loaded, edited));
    EXPECT_EQ(rows, (std::array<qint64, kSlotCount>{5, 2}));

    const auto one = store.load(1);
    EXPECT_EQ(one->tSzam, "111111111");
    EXPECT_EQ(one->intTipus, "K");
    EXPECT_EQ(one->okod, "0707");
    EXPECT_TRUE(one->manualis);                    // kept: modify stores a typed-in episode
    EXPECT_EQ(one->betegseg.toString(), "B1");     // import fields stay as stored
    EXPECT_EQ(store.surgeries("1"),
              (QList<SurgeryRow>{{"11111", "01:30:00"}, {"22222", "02:00:00"}, {"33333", "00:45:00"}}));
    EXPECT_EQ(store.load(2)->tSzam, "123456789");  // the other episode is untouched
    EXPECT_EQ(store.surgeries("2").size(), 2);
    EXPECT_EQ(store.lastIdentifier(), 2);

    LoadedEpisode missing;
    missing.form = manualForm("9");
    EpisodeForm changed = missing.form;
    changed.taj = "000000000";
    EXPECT_THROW(store.modify(store.changesSinceLoad(missing, changed)), SaveError);
    EXPECT_FALSE(store.load(9));
}

// Another program stored another patient's row under the identifier of the
// episode on show, beside it: a modification writes the row on show and no
// other, whichever way it is called.
TEST_F(EpisodeStoreTest, aModificationWritesOnlyTheRowOnShowUnderAnIdentifierTwoRowsShare)
{
    using Modify = std::function<bool(EpisodeStore&, EpisodeOnShow&, const EpisodeChanges&)>;
    const struct {
        const char* name;
        Modify modify;
    } roads[] = {
        {"modifyOnShow",
         [](EpisodeStore& store, EpisodeOnShow& onShow, const EpisodeChanges& c) {
             return store.modifyOnShow(onShow, c).has_value();
         }},
        {"modify", [](EpisodeStore& store, EpisodeOnShow&, const EpisodeChanges& c) {
             store.modify(c);
             return true;
         }},
    };
    for (const auto& road : roads) {
        SCOPED_TRACE(road.name);
        entered()->exec("delete from alap");
        EpisodeStore store(entered(), converted());
        store.saveNew(rowFromForm(manualForm("3")), {}, std::nullopt, {}, 3);
        std::optional<EpisodeOnShow> onShow = storedEpisode(*entered(), 3);
        ASSERT_TRUE(onShow);
        entered()->exec("insert into alap (Azonosito, T_szam, Taj, Fdat, Fido, Tsor) values "
                        "(3, '799999991', '111111110', '2005.04.20.', '08:00:00', '7')");
        const qint64 other = entered()->scalar("select max(rowid) from alap").toLongLong();

        LoadedEpisode loaded;
        loaded.form = manualForm("3");
        loaded.form.mode = Mode::Review;
        loaded.form.codes = {};
        loaded.form.durations.fill(kEmptyTime);
        EpisodeForm edited = loaded.form;
        edited.sequence = "5";
        edited.taj = "000000000";
        ASSERT_TRUE(road.modify(store, *onShow, store.changesSinceLoad(loaded, edited)));

        const auto column = [&](const char* name, qint64 rowid) {
            return entered()->scalar(QString("select %1 from alap where rowid = ?").arg(name), {rowid}).toString();
        };
        EXPECT_EQ(column("Tsor", onShow->rowid), "5");
        EXPECT_EQ(column("Taj", onShow->rowid), "000000000");
        EXPECT_EQ(column("Tsor", other), "7");
        EXPECT_EQ(column("Taj", other), "111111110");
        EXPECT_EQ(column("T_szam", other), "799999991");
    }
}

// An entry's items and what another program does to the file meanwhile.
class EntryItemsTest : public EpisodeStoreTest {
protected:
    // An item as the entry adds it, kept as the form keeps it.
    EntryItem entryItem(const QString& azonosito, const QString& rkod)
    {
        addItem(azonosito, rkod);
        return EntryItem{entered()->scalar("select max(rowid) from Ráfkódok").toLongLong(), azonosito, rkod, "1"};
    }
    // Every item as "identifier/code", in key order.
    QString items()
    {
        return entered()->scalar("select group_concat(Azonosito || '/' || Rkod) from "
                                 "(select * from Ráfkódok order by rowid)")
            .toString();
    }
    // Another program's episode, with no items of its own.
    void otherEpisode(qint64 id, const char* lastIdentifier = nullptr)
    {
        entered()->exec("insert into alap (Azonosito, T_szam) values (?, '999999999')", {id});
        if (lastIdentifier)
            setLastIdentifier(lastIdentifier);
    }
    void setLastIdentifier(const char* lastIdentifier)
    {
        entered()->exec("delete from \"Utolso azonosito\"");
        entered()->exec("insert into \"Utolso azonosito\" (UTOLSO) values (?)", {lastIdentifier});
    }
};

TEST_F(EntryItemsTest, theEntrysItemsGoWithTheEpisodeStoredWhateverIdentifierItIsGiven)
{
    struct Case {
        const char* name;
        std::function<void(EntryItems&)> meanwhile; // after the entry added G1 and G2 under 1
        qint64 given;
        const char* itemsAfter;
    };
    const Case cases[] = {
        {"nothing happened", [](EntryItems&) {}, 1, "1/G1,1/G2"},
        {"another program stored episode 1 and its item",
         [this](EntryItems&) {
             otherEpisode(1, "1");
             addItem("1", "X9");
         },
         2, "2/G1,2/G2,1/X9"},
        {"another program stored episode 1 and set the last identifier to 5",
         [this](EntryItems&) { otherEpisode(1, "5"); }, 6, "6/G1,6/G2"},
        {"another program's open entry booked an item under 1",
         [this](EntryItems&) { addItem("1", "X9"); }, 2, "2/G1,2/G2,1/X9"},
        {"another program's open entries hold 1 and 2",
         [this](EntryItems&) {
             addItem("1", "X9");
             addItem("2", "X8");
         },
         3, "3/G1,3/G2,1/X9,2/X8"},
        {"the clerk deleted G2", [this](EntryItems&) {
             entered()->exec("delete from Ráfkódok where Rkod = 'G2'");
         }, 1, "1/G1"},
        // G2's row goes and an item of another program's episode 1 takes its
        // key: it is neither moved nor a reason to keep the entry's G1 back.
        {"G2's key taken by another program's item under 1",
         [this](EntryItems& own) {
             otherEpisode(1, "1");
             entered()->exec("delete from Ráfkódok where Rkod = 'G2'");
             entered()->exec("insert into Ráfkódok (rowid, Azonosito, Rkod, Rmen) values (?, '1', 'X9', '1')",
                               {own[1].rowid});
         },
         2, "2/G1,1/X9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EpisodeStore store(entered(), converted());
        ASSERT_EQ(store.nextIdentifier(), 1);
        EntryItems own{entryItem("1", "G1"), entryItem("1", "G2")};
        c.meanwhile(own);

        const int othersBefore = entered()->scalar("select count(*) from alap").toInt();
        EpisodeForm form = manualForm("1");
        form.registerNumber = "111111111";
        EXPECT_EQ(store.saveNew(rowFromForm(form), surgeriesFromForm(form), std::nullopt, own), c.given);
        EXPECT_EQ(items(), c.itemsAfter);
        EXPECT_EQ(store.load(c.given)->tSzam, "111111111");
        EXPECT_EQ(entered()->scalar("select group_concat(Mkod) from műtétek where Azonosito = ?", {c.given})
                      .toString(),
                  "11111,22222");
        EXPECT_EQ(store.lastIdentifier(), std::max<qint64>(c.given, 1));
        // Another program's episode stays, with its own items only (above).
        EXPECT_EQ(entered()->scalar("select count(*) from alap where T_szam = '999999999'").toInt(), othersBefore);

        for (const char* table : {"alap", "Ráfkódok", "műtétek", "\"Utolso azonosito\""})
            entered()->exec(QStringLiteral("delete from %1").arg(table));
    }
}

TEST_F(EntryItemsTest, aNewEntryIsGivenAnIdentifierNoEpisodeAndNoItemHolds)
{
    EpisodeStore store(entered(), converted());
    ASSERT_EQ(store.nextIdentifier(), 1);
    // Items left by an entry that never ended (killed between an add and
    // the save) are no new episode's.
    addItem("1", "G1");
    EXPECT_EQ(store.nextIdentifier(), 2);
    addItem("2", "G1");
    EXPECT_EQ(store.nextIdentifier(), 3);
    // Episodes stored above a last identifier left behind.
    otherEpisode(3);
    otherEpisode(7);
    EXPECT_EQ(store.nextIdentifier(), 8);
    // Below the last identifier nothing is given again.
    setLastIdentifier("10");
    EXPECT_EQ(store.nextIdentifier(), 11);
    // The items stay where they were.
    EXPECT_EQ(items(), "1/G1,2/G1");
}

TEST_F(EntryItemsTest, abandoningAnEntryRemovesOnlyItsOwnItems)
{
    EpisodeStore store(entered(), converted());
    EntryItems own{entryItem("2", "G1"), entryItem("2", "G2"), entryItem("2", "G3")};
    // Another program stored episode 2 with an item, and an item of its own
    // took the key of G3 after G3 was deleted.
    otherEpisode(2, "2");
    addItem("2", "X9");
    entered()->exec("delete from Ráfkódok where Rkod = 'G3'");
    entered()->exec("insert into Ráfkódok (rowid, Azonosito, Rkod, Rmen) values (?, '2', 'X8', '1')", {own[2].rowid});
    addItem("12", "G1");

    EXPECT_EQ(store.deleteEntryItems(own), 2);
    EXPECT_EQ(items(), "2/X8,2/X9,12/G1");
    EXPECT_EQ(store.deleteEntryItems({}), 0);
}

} // namespace
