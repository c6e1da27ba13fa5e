// The clerk's steps on the entry session, each taken from each state the
// clerk can be in: what it leaves (mode, open frame, stored mark, identifier,
// the entry's items, the converted record, the stored episode on show, the
// walk) follows from the step alone, and the window is told every part that
// changed.
#include "app/common/entrysession.h"

#include "app/common/episodestore.h"
#include "app/common/konvmapping.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

namespace {

using episode::EntryItem;
using episode::EpisodeOnShow;
using episode::KonvRecord;
using Mode = episode::Mode;

// One field per piece of session state the test checks, so that a single EXPECT_EQ on the
// defaulted == compares all of them at once. Any state the session gains that is not listed here
// goes unchecked by every case below.
struct Snapshot {
    Mode mode = Mode::Other;
    bool open = false;
    bool stored = false;
    qint64 identifier = 0;
    QList<qint64> items; // rowids of the entry's items
    qint64 reserved = 0;
    bool entryStored = false;
    QVariant konvKey; // of the converted record on show
    std::optional<qint64> onShow; // identifier of the stored episode on show
    bool loaded = false;
    int position = 0;
    int count = 0;
    QString slotLabel;
    QString highlighted;
    QString surgeries;
    bool pickerOpen = false;
    QString pickerSlot;
    QString searchKind;
    bool operator==(const Snapshot&) const = default;
};

// Gives gtest a readable print of a Snapshot when EXPECT_EQ fails. Without it, gtest would fall
// back to dumping the struct's bytes.
std::ostream& operator<<(std::ostream& out, const Snapshot& s)
{
    out << "mode " << int(s.mode) << (s.open ? " open" : " closed") << (s.stored ? " stored" : " unstored")
        << " id " << s.identifier << " items [";
    for (qint64 rowid : s.items)
        out << rowid << ' ';
    out << "] reserved " << s.reserved << (s.entryStored ? " entry-stored" : "") << " konv "
        << s.konvKey.toString().toStdString() << " on show "
        << (s.onShow ? QString::number(*s.onShow).toStdString() : "none") << (s.loaded ? " loaded" : "") << " walk "
        << s.position << '/' << s.count << " slot label " << s.slotLabel.toStdString() << " highlighted "
        << s.highlighted.toStdString() << " surgeries "
        << s.surgeries.toStdString() << (s.pickerOpen ? " picker open" : "") << " picker slot "
        << s.pickerSlot.toStdString() << " search " << s.searchKind.toStdString();
    return out;
}

// Reads each accessor into its field. The converted record's key is taken only while the session
// says one is on show, so a key kept outside that case compares equal to none. The episode on show
// is reduced to its azonosito, and the loaded episode to whether there is one.
Snapshot snapshot(const EntrySession& s)
{
    Snapshot out;
    out.mode = s.mode();
    out.open = s.entryOpen();
    out.stored = s.stored();
    out.identifier = s.identifier();
    for (const EntryItem& item : s.entryItems())
        out.items << item.rowid;
    out.reserved = s.entryReserved();
    out.entryStored = s.entryStored();
    out.konvKey = s.showsConvertedRecord() ? s.konvKey() : QVariant();
    if (const auto onShow = s.episodeOnShow())
        out.onShow = onShow->azonosito;
    out.loaded = s.loaded() != nullptr;
    out.position = s.walkPosition();
    out.count = s.walkCount();
    out.slotLabel = s.slotLabel();
    out.highlighted = s.highlightedSlot();
    out.surgeries = s.surgeryCount();
    out.pickerOpen = s.pickerOpen();
    out.pickerSlot = s.pickerSlot();
    out.searchKind = s.searchKind();
    return out;
}

// What the window shows of the session, changed only by the parts it is
// told of.
struct Shown {
    Mode mode = Mode::Other;
    QString identifier;
    bool stored = false;
    int position = 0;
    int count = 0;
    QString slotLabel;
    bool pickerOpen = false;
    QString pickerSlot;
    QString searchKind;
    bool operator==(const Shown&) const = default;
};

// Reads the same accessors that the changed handler below reads. A Shown kept up to date from the
// signal must therefore equal a fresh shownNow, unless some part changed without being signalled.
// The identifier is taken here as its text, not as the number the Snapshot keeps.
Shown shownNow(const EntrySession& s)
{
    return {s.mode(),         s.identifierText(), s.stored(),     s.walkPosition(), s.walkCount(),
            s.slotLabel(),    s.pickerOpen(),     s.pickerSlot(), s.searchKind()};
}

// Only the processed flag varies between records. The takeKonv steps rely on it to choose between
// an unstored and a stored new entry.
std::shared_ptr<const KonvRecord> record(bool processed)
{
    auto r = std::make_shared<KonvRecord>();
    r->torzsszam = QStringLiteral("123456789");
    r->feldolgozva = processed;
    return r;
}

// The given id becomes the azonosito that snapshot reads back. The second field is id*10, so 3
// gives 30, which keeps the two values apart.
EpisodeOnShow episodeOnShow(qint64 id)
{
    return {id, id * 10, QStringLiteral("111"), QStringLiteral("2005.08.24."), QStringLiteral("08:00:00")};
}

// The rowid and the identifier are kept different, so that the rowids collected by snapshot cannot
// be confused with identifiers.
EntryItem item(qint64 rowid, qint64 id)
{
    return {rowid, QString::number(id), QStringLiteral("R1"), QStringLiteral("1,00")};
}

// A named starting point, plus the calls that reach it from a freshly built session.
struct State {
    const char* name;
    std::function<void(EntrySession&)> reach;
};

// Eight starting points, covering every mode, stored and unstored entries, kept items, a running
// walk, and the slots with the picker and search open. Each of them is crossed with each step.
const State kStates[] = {
    {"nothing open yet", [](EntrySession&) {}},
    {"manual entry with an item",
     [](EntrySession& s) {
         s.enterManual(5);
         // True marks the entry's first item, which reserves its identifier, as the step
         // expectations below show (item 201 under 11 gives reserved 11).
         s.keepEntryItem(item(101, 5), true);
     }},
    {"processing a record already processed",
     [](EntrySession& s) {
         s.enterProcessing();
         s.startWalk(1, 3);
         // Key 7 with 6 as the next identifier. Because the record is already processed, the new
         // entry starts out marked stored.
         s.takeKonv(7, record(true), 6);
     }},
    {"processing a record with an item",
     [](EntrySession& s) {
         s.enterProcessing();
         s.startWalk(2, 3);
         s.takeKonv(8, record(false), 6);
         s.keepEntryItem(item(102, 6), true);
     }},
    {"review of a loaded episode",
     [](EntrySession& s) {
         s.enterReview();
         s.startWalk(2, 4);
         s.loadEpisode(episodeOnShow(3));
         // The load itself leaves the stored mark untouched. The separate lookup is what marks
         // this episode stored.
         s.identifierLookedUp(true);
     }},
    {"manual entry stored",
     [](EntrySession& s) {
         s.enterManual(8);
         s.keepEntryItem(item(103, 8), true);
         // Storing sets the identifier, the stored and entry-stored marks and the episode on show,
         // and clears the kept item.
         s.storeEntry(episodeOnShow(8), 8);
     }},
    {"surgeries entered, the picker and the search open",
     [](EntrySession& s) {
         s.enterManual(5);
         s.enterSlot("2");
         s.countSurgery();
         s.enterSlot("3");
         // The highlight is put on slot 2 while the slot label reads 3, so that a step mixing up
         // the two fields shows up.
         s.highlightSlot("2");
         // Opened while the label is 3, so the picker's slot starts out as 3.
         s.openPicker();
         s.openSearch("MAP");
     }},
    {"after Vissza from a stored entry",
     [](EntrySession& s) {
         s.enterManual(8);
         s.storeEntry(episodeOnShow(8), 8);
         // Leaving keeps the stored mark and the identifier. This gives a closed session that is
         // still marked stored, without the entry-stored mark.
         s.leave();
     }},
};

// The expectation is a pure function of the snapshot taken before the step. A field that a step
// does not touch must come out exactly as it went in.
struct Step {
    const char* name;
    std::function<void(EntrySession&)> take;
    // What the step leaves, from what there was before it.
    std::function<Snapshot(Snapshot)> leaves;
};

// A new episode under `id`, typed by hand: nothing of the one before stays.
Snapshot newEntry(Snapshot s, qint64 id)
{
    // Mode, open frame, walk, slots, picker and search are not touched here. Each step that uses
    // this sets those itself, or leaves them as they were.
    s.identifier = id;
    s.stored = false;
    s.items.clear();
    s.reserved = 0;
    s.entryStored = false;
    s.konvKey = QVariant();
    s.onShow.reset();
    s.loaded = false;
    return s;
}

// Twenty-seven steps, each run from each of the eight states, for 216 cases in the test below.
const Step kSteps[] = {
    {"enter manual entry", [](EntrySession& s) { s.enterManual(9); },
     [](Snapshot s) {
         s = newEntry(s, 9);
         s.mode = Mode::Manual;
         s.open = true;
         return s;
     }},
    {"enter processing", [](EntrySession& s) { s.enterProcessing(); },
     [](Snapshot s) {
         s.mode = Mode::Processing;
         s.open = true;
         // Entering processing keeps the identifier, the items and the stored mark. Only the mode,
         // the open frame and the record key change.
         s.konvKey = QVariant(); // no record taken yet
         return s;
     }},
    {"enter review", [](EntrySession& s) { s.enterReview(); },
     [](Snapshot s) {
         s.mode = Mode::Review;
         s.open = true;
         s.konvKey = QVariant();
         return s;
     }},
    {"begin a new entry (Új)", [](EntrySession& s) { s.beginEntry(9); },
     [](Snapshot s) { return newEntry(s, 9); }},
    {"take a record not yet processed", [](EntrySession& s) { s.takeKonv(12, record(false), 9); },
     [](Snapshot s) {
         s = newEntry(s, 9);
         s.konvKey = 12;
         return s;
     }},
    {"take a record already processed", [](EntrySession& s) { s.takeKonv(13, record(true), 9); },
     [](Snapshot s) {
         s = newEntry(s, 9);
         // An already processed record makes even the new entry count as stored. A record not yet
         // processed leaves it unstored, as newEntry sets.
         s.stored = true;
         s.konvKey = 13;
         return s;
     }},
    {"load a stored episode", [](EntrySession& s) { s.loadEpisode(episodeOnShow(4)); },
     [](Snapshot s) {
         // Whether it counts as stored is what the files say of its
         // identifier, looked up apart: the mark stays as it was.
         const bool stored = s.stored;
         s = newEntry(s, 4);
         s.stored = stored;
         s.onShow = 4;
         s.loaded = true;
         return s;
     }},
    {"the load finds nothing", [](EntrySession& s) { s.loadFoundNothing(); },
     [](Snapshot s) {
         s.onShow.reset();
         s.loaded = false;
         return s;
     }},
    {"the identifier is found not stored", [](EntrySession& s) { s.identifierLookedUp(false); },
     [](Snapshot s) {
         // The mark falls back to whether this session stored the entry. From "manual entry
         // stored" it stays true, while from the loaded review it drops to false.
         s.stored = s.entryStored;
         return s;
     }},
    {"keep the entry's first item", [](EntrySession& s) { s.keepEntryItem(item(201, 11), true); },
     [](Snapshot s) {
         s.items << 201;
         s.reserved = 11;
         // The first item moves the entry onto the reserved identifier 11. The form no longer
         // shows the loaded episode's number.
         s.identifier = 11;
         // The form shows another identifier than the stored episode's.
         s.onShow.reset();
         return s;
     }},
    {"keep a further item", [](EntrySession& s) { s.keepEntryItem(item(202, 5), false); },
     [](Snapshot s) {
         // A further item changes neither the reserved identifier nor the entry's identifier; its
         // 5 is ignored.
         s.items << 202;
         return s;
     }},
    {"the entry's items are gone", [](EntrySession& s) { s.forgetEntryItems(); },
     [](Snapshot s) {
         s.items.clear();
         s.reserved = 0;
         return s;
     }},
    {"store the entry", [](EntrySession& s) { s.storeEntry(episodeOnShow(9), 9); },
     [](Snapshot s) {
         s.identifier = 9;
         s.stored = true;
         s.entryStored = true;
         s.items.clear();
         s.reserved = 0;
         s.onShow = 9;
         s.loaded = true;
         return s;
     }},
    {"leave (Vissza)", [](EntrySession& s) { s.leave(); },
     [](Snapshot s) {
         // Leaving keeps the stored mark, the identifier, the episode on show and the walk. The
         // record key is masked afterwards, because the mode is no longer processing.
         s.mode = Mode::Other;
         s.open = false;
         s.items.clear();
         s.reserved = 0;
         s.entryStored = false;
         return s;
     }},
    {"processing finds nothing to take", [](EntrySession& s) { s.findNothingToProcess(); },
     [](Snapshot s) {
         // Only the frame closes; the mode stays as it was.
         s.open = false;
         return s;
     }},
    {"open the import", [](EntrySession& s) { s.enterImport(); },
     [](Snapshot s) {
         s.stored = s.entryStored;
         return s;
     }},
    {"enter a slot's code box", [](EntrySession& s) { s.enterSlot("4"); },
     [](Snapshot s) {
         s.slotLabel = "4";
         return s;
     }},
    {"the highlight marks a slot", [](EntrySession& s) { s.highlightSlot("6"); },
     [](Snapshot s) {
         s.highlighted = "6";
         return s;
     }},
    {"a surgery's duration accepted", [](EntrySession& s) { s.countSurgery(); },
     [](Snapshot s) {
         // An empty count reads as 0, so "" becomes "1" and "1" becomes "2". The slot label
         // follows the new count.
         s.surgeries = QString::number(s.surgeries.toInt() + 1);
         s.slotLabel = s.surgeries;
         return s;
     }},
    {"no surgery counted yet (Új)", [](EntrySession& s) { s.countSurgeriesAfresh(); },
     [](Snapshot s) {
         s.surgeries = "0";
         s.slotLabel = "0";
         return s;
     }},
    {"F1 opens the picker", [](EntrySession& s) { s.openPicker(); },
     [](Snapshot s) {
         s.pickerOpen = true;
         // The picker takes the slot label current at the moment it opens.
         s.pickerSlot = s.slotLabel;
         return s;
     }},
    {"the picker closes", [](EntrySession& s) { s.closePicker(); },
     [](Snapshot s) {
         s.pickerOpen = false;
         return s;
     }},
    {"the drug search opens", [](EntrySession& s) { s.openSearch("G"); },
     [](Snapshot s) {
         s.searchKind = "G";
         return s;
     }},
    {"the search closes", [](EntrySession& s) { s.closeSearch(); },
     [](Snapshot s) {
         s.searchKind.clear();
         return s;
     }},
    {"start a walk", [](EntrySession& s) { s.startWalk(1, 5); },
     [](Snapshot s) {
         s.position = 1;
         s.count = 5;
         return s;
     }},
    {"step the walk", [](EntrySession& s) { s.walkTo(3); },
     [](Snapshot s) {
         s.position = 3;
         return s;
     }},
    {"count the walk again", [](EntrySession& s) { s.walkCounts(2); },
     [](Snapshot s) {
         s.count = 2;
         return s;
     }},
};

TEST(EntrySessionSteps, eachStepFromEachStateLeavesWhatTheStepSaysAndTellsTheWindow)
{
    for (const State& state : kStates) {
        for (const Step& step : kSteps) {
            SCOPED_TRACE(std::string(step.name) + " from " + state.name);
            // A fresh session for every pair, so that no case inherits state from an earlier one.
            EntrySession session;
            state.reach(session);
            const Snapshot before = snapshot(session);
            Shown shown = shownNow(session);
            // Copies into shown only the parts flagged in each signal. The picker flag updates
            // both picker fields.
            QObject::connect(&session, &EntrySession::changed, [&](EntrySession::Parts parts) {
                if (parts & EntrySession::ModePart)
                    shown.mode = session.mode();
                if (parts & EntrySession::IdentifierPart)
                    shown.identifier = session.identifierText();
                if (parts & EntrySession::StoredPart)
                    shown.stored = session.stored();
                if (parts & EntrySession::PositionPart)
                    shown.position = session.walkPosition();
                if (parts & EntrySession::CountPart)
                    shown.count = session.walkCount();
                if (parts & EntrySession::SlotPart)
                    shown.slotLabel = session.slotLabel();
                if (parts & EntrySession::PickerPart) {
                    shown.pickerOpen = session.pickerOpen();
                    shown.pickerSlot = session.pickerSlot();
                }
                if (parts & EntrySession::SearchPart)
                    shown.searchKind = session.searchKind();
            });

            step.take(session);

            // Computed from before, not from the session, so the expectation cannot be shaped by
            // what the step actually did.
            Snapshot expected = step.leaves(before);
            // A converted record is on show in processing only.
            if (expected.mode != Mode::Processing)
                expected.konvKey = QVariant();
            EXPECT_EQ(snapshot(session), expected);
            // Shown began equal to shownNow before the step. A part that changed without its flag
            // keeps its old value, and this comparison then fails.
            EXPECT_EQ(shown, shownNow(session)) << "the window was not told a part that changed";
        }
    }
}

// After a save, the next record taken is a new entry: the save, the items
// and the certificate act on it, never on the episode just stored.
TEST(EntrySessionSteps, aRecordTakenAfterASaveIsANewEntryUnderTheNextIdentifier)
{
    EntrySession s;
    s.enterProcessing();
    s.takeKonv(1, record(false), 5);
    s.keepEntryItem(item(301, 5), true);
    EXPECT_TRUE(s.entersNewEpisode());
    EXPECT_TRUE(s.showsConvertedRecord());
    s.storeEntry(episodeOnShow(5), 5);
    // Once stored, the entry stops counting as a new episode, so another save would not insert it
    // again.
    EXPECT_FALSE(s.entersNewEpisode()) << "the stored entry is never stored again";
    EXPECT_EQ(s.episodeOnShow()->azonosito, 5);

    // Key 2 with 6 as the next identifier. The new entry drops the stored episode, its item and
    // the old key.
    s.takeKonv(2, record(false), 6);
    EXPECT_TRUE(s.entersNewEpisode());
    EXPECT_EQ(s.identifier(), 6);
    EXPECT_FALSE(s.episodeOnShow()) << "the episode just stored is no longer on show";
    EXPECT_TRUE(s.entryItems().isEmpty());
    EXPECT_EQ(s.konvKey(), QVariant(2));
}

} // namespace
