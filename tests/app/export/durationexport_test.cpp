// The duration piece of the surgical export is the duration of the item's
// surgery: byte for byte what the surgery stores, after "Felvitel" and after
// a "Módosít" that changed it, whatever copy the item keeps.
#include "tests/app/export/exportfixture.h"

#include "app/common/episodestore.h"
#include "platform/db/dataconnection.h"
#include "platform/ui/msgbox.h"

#include <QDir>

using namespace episode;
using platform::MsgResult;

namespace {

// Pieces 1 to 11 of the episode stored below, and its first five surgeries.
const QByteArray kHead = "1234" "1" "123456789" "987654321" " 1" "20050801" "0830" "0101" "20050805" "1405" "0";
const QByteArray kSurgeries = QByteArray("51000") + "  620" + "51000" + QByteArray(10, ' ');

class DurationExport : public ExportFixture {
protected:
    static EpisodeRow header(qint64 id)
    {
        EpisodeRow r;
        r.azonosito = id;
        r.intKod = "1234";
        r.intTipus = "1";
        r.tSzam = "123456789";
        r.taj = "987654321";
        r.tsor = "1";
        r.fdat = "2005.08.01.";
        r.fido = "08:30:00";
        r.okod = "0101";
        r.tdat = "2005.08.05.";
        r.tido = "14:05:00";
        r.ojele = "0";
        r.vjel = true;
        r.tovsors = "2";
        return r;
    }

    // An item as the add leaves it before its surgery is stored; the entry
    // keeps it as one of its own.
    void addedItem(const char* rkod, const char* mkod, const char* slot, const char* mido)
    {
        db().exec("insert into Ráfkódok (Azonosito, Rkod, Rmen, Mkod, AzonB, Mido) values ('1', ?, '1,00', ?, ?, ?)",
                  {rkod, mkod, slot, mido});
        entryItems.append(
            EntryItem{db().scalar("select max(rowid) from Ráfkódok").toLongLong(), "1", rkod, QStringLiteral("1,00")});
    }
    EntryItems entryItems;

    // The month's file, exported as the clerk does it.
    QByteArray exported()
    {
        boxes->clear();
        boxes->answer(MsgResult::No); // no printed list
        boxes->answer(MsgResult::No); // no diskette
        EXPECT_TRUE(run(monthRequest()).completed) << boxes.texts().join('|').toStdString();
        return read(QDir(folder()).filePath("tlakt123408.txt"));
    }

    static QByteArray lines(const QList<std::pair<const char*, const char*>>& items)
    {
        QByteArray out;
        for (const auto& [rkod, duration] : items)
            out += kHead + rkod + "      1,00" + kSurgeries + duration + "1" + "2" + "\r\n";
        return out;
    }

    // "Módosít" of the stored episode 1 with the slots' durations typed over.
    void modifyDurations(const std::map<int, QString>& typed)
    {
        EpisodeStore store(data->entered(), nullptr, program());
        const SlotContents shown = slotsFromSurgeries(store.surgeries("1"));
        LoadedEpisode loaded;
        loaded.form.mode = Mode::Review;
        loaded.form.identifier = "1";
        loaded.form.codes = shown.codes;
        loaded.form.durations = shown.durations;
        platform::db::DataConnection rows(QStringLiteral("rows"));
        rows.setDatabase(data->entered());
        rows.setRecordSource(QStringLiteral("select rowid from műtétek where Azonosito = '1' order by rowid"));
        rows.refresh();
        for (int k = 0; k < rows.recordset().recordCount() && k < kSlotCount; ++k)
            loaded.slotRows[k] = rows.recordset().valueAt(k, 0).toLongLong();
        EpisodeForm now = loaded.form;
        for (const auto& [slot, duration] : typed)
            now.durations[slot] = duration;
        store.modify(store.changesSinceLoad(loaded, now));
    }
};

} // namespace

TEST_F(DurationExport, the_exported_duration_is_the_surgerys_stored_one_after_felvitel_and_modositas)
{
    // Items added before their durations were typed, or with a duration
    // typed over afterwards; two surgeries of one code.
    addedItem("G1", "51000", "0", "  :  :00");
    addedItem("G2", "620", "1", "00:30:00");
    addedItem("G3", "51000", "2", "  :  :00");
    EpisodeStore(data->entered(), nullptr, program())
        .saveNew(header(1), {{"51000", "01:30:00"}, {"620", "00:45:00"}, {"51000", "02:10:00"}}, std::nullopt,
                 entryItems);
    EXPECT_EQ(exported(), lines({{"G1", "0130"}, {"G2", "0045"}, {"G3", "0210"}}));

    const struct {
        const char* name;
        std::map<int, QString> typed;
        const char* meanwhile; // another program's write before the clerk's
        QByteArray expected;
    } cases[] = {
        {"one duration changed", {{1, "00:50"}}, nullptr, lines({{"G1", "0130"}, {"G2", "0050"}, {"G3", "0210"}})},
        {"the second surgery of a code", {{2, "03:05"}}, nullptr, lines({{"G1", "0130"}, {"G2", "0050"}, {"G3", "0305"}})},
        {"two at once", {{0, "12:00"}, {1, "00:05"}}, nullptr, lines({{"G1", "1200"}, {"G2", "0005"}, {"G3", "0305"}})},
        {"another program changed one, the clerk another", {{1, "00:15"}},
         "update műtétek set Mido = '09:09:00' where Azonosito = '1' and rowid = (select min(rowid) from műtétek)",
         lines({{"G1", "0909"}, {"G2", "0015"}, {"G3", "0305"}})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.meanwhile)
            db().exec(QString::fromUtf8(c.meanwhile));
        modifyDurations(c.typed);
        const QByteArray file = exported();
        EXPECT_EQ(file, c.expected);
        // Piece 19 of every line against the items' stored copies and
        // their surgeries' stored durations.
        const QList<QByteArray> written = file.split('\n');
        for (const char* rkod : {"G1", "G2", "G3"}) {
            const QString mido = db().scalar("select Mido from Ráfkódok where Rkod = ?", {rkod}).toString();
            const QByteArray piece = (mido.left(2) + mido.mid(3, 2)).toLatin1();
            bool found = false;
            for (const QByteArray& line : written)
                if (line.mid(54, 2) == rkod) {
                    found = true;
                    EXPECT_EQ(line.mid(54 + 2 + 10 + 25, 4), piece) << rkod;
                }
            EXPECT_TRUE(found) << rkod;
        }
    }
}

// Whatever copy an item keeps, its line carries the duration of the surgery
// it is booked to as stored: of its code, at its place when that row has the
// code, else the first of its code. An item of a code no surgery has sends
// its own copy. A save leaves every copy equal to what is sent.
TEST_F(DurationExport, each_line_sends_the_stored_duration_of_its_items_surgery_whatever_its_copy)
{
    EpisodeStore store(data->entered(), nullptr, program());
    store.saveNew(header(1), {{"51000", "01:30:00"}, {"620", "00:45:00"}, {"51000", "02:10:00"}});
    db().exec("insert into műtétek (Azonosito, Mkod, Mido, AzonB) values ('1', '888', null, '1')");
    // Places beyond the ten slots: surgeries 5 to 12, the last of them the
    // third 51000.
    for (int n = 5; n <= 11; ++n)
        db().exec("insert into műtétek (Azonosito, Mkod, Mido, AzonB) values ('1', ?, '00:01:00', '1')",
                  {QString("T%1").arg(n, 2, 10, QChar('0'))});
    db().exec("insert into műtétek (Azonosito, Mkod, Mido, AzonB) values ('1', '51000', '00:12:00', '1')");
    const struct {
        const char* rkod;
        QVariant mkod, azonB, copy;
        const char* sent;
    } cases[] = {
        {"G1", "51000", "0", "09:09:00", "0130"},          // a stale copy
        {"G2", "51000", "2", "00:00:00", "0210"},          // the second of its code, at its place
        {"G3", "51000", "1", QVariant(), "0130"},          // its place holds another code: the first of its code
        {"G4", " 620 ", "1", "01:00:00", "0045"},          // blanks around the code
        {"G5", "51000", "x", "00:05:00", "0130"},          // a place that is no number
        {"G6", "999", "0", "00:20:00", "0020"},            // no surgery of its code: its copy
        {"G7", QVariant(), QVariant(), "00:30:00", "0030"}, // booked to no surgery
        {"G8", "888", "3", "01:00:00", "    "},            // a surgery stored without a duration
        {"G9", "51000", "11", "01:00:00", "0012"},         // a place beyond the slots
    };
    QByteArray expected;
    for (const auto& c : cases) {
        db().exec("insert into Ráfkódok (Azonosito, Rkod, Rmen, Mkod, AzonB, Mido) values ('1', ?, '1,00', ?, ?, ?)",
                  {c.rkod, c.mkod, c.azonB, c.copy});
        expected += kHead + c.rkod + "      1,00" + "51000" + "  620" + "51000" + "  888" + "  T05" + c.sent + "12\r\n";
    }
    EXPECT_EQ(exported(), expected);

    // "Módosít" with nothing changed.
    EpisodeChanges nothing;
    nothing.azonosito = 1;
    store.modify(nothing);
    for (const auto& c : cases) {
        const QString copy = db().scalar("select Mido from Ráfkódok where Rkod = ?", {c.rkod}).toString();
        EXPECT_EQ((copy.left(2) + copy.mid(3, 2)).leftJustified(4, ' ').toLatin1(), QByteArray(c.sent)) << c.rkod;
    }
    EXPECT_EQ(exported(), expected);
}
