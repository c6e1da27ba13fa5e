// Expenditure items and surgeries in the database, through the main window's
// data connections: narrowing and looking up codes, adding an item with its
// checks and questions, deleting an item, deleting a surgery with its items.
//
// The functions take the connections and plain form values, so they are
// tested over a data folder without a window; the window's handlers
// (kezdo_items.cpp) pass their own connections and controls' texts.
#pragma once

#include "app/common/entryitem.h"
#include "app/common/episodeonshow.h"
#include "app/common/stepgate.h"
#include "app/entry/itemrules.h"
#include "app/entry/slots.h"

#include <QDate>
#include <QString>

#include <array>
#include <functional>
#include <memory>

namespace platform::db {
class DataConnection;
class Database;
class Recordset;
}

namespace entry {

class SlotView;

// Gives the tab's connection the record source for the code box's text and
// refreshes it.
void narrowCodes(platform::db::DataConnection& codes, const ItemTabInfo& tab, const QString& typed);
void setQuery(platform::db::DataConnection& connection, const BoundQuery& query);

// Finds the code in the connection's current record set, as the engine
// compares text; when found its row becomes the current row.
bool lookUpCode(platform::db::DataConnection& codes, const ItemTabInfo& tab, const QString& code);
// The same for a surgery code among the rows Data12 holds.
bool lookUpSurgeryCode(platform::db::DataConnection& surgeryCodes, const QString& code);

// The code-table row of exactly this code, wherever the tab's connection stands.
std::optional<CodeRow> findCodeRow(const std::shared_ptr<platform::db::Database>& codeTables, const ItemTabInfo& tab,
                                   const QString& code);
// The code of the current row of a record set in the given column; empty
// when there is no current row.
QString currentText(platform::db::Recordset& recordset, const QString& column);

// Points the items connection at the items of an episode, or of one surgery.
void showEpisodeItems(platform::db::DataConnection& items, const QString& azonosito);
void showSurgeryItems(platform::db::DataConnection& items, const QString& azonosito, const QString& mkod);

// What the form holds for an add, besides the slots.
struct AddForm {
    QString azonosito;    // Label1
    QString codeText;     // the tab's code box
    QString quantityText; // the tab's quantity text
    // The item is of a converted record on show in processing (its date
    // and surgery time come as the record's), not of an episode typed by
    // hand or reviewed.
    bool convertedRecord = false;
    QString admissionDate; // MaskEdBox1
    QDate today;
    // The form holds a new episode being entered, not a stored one: its
    // items go under an identifier that no stored episode has yet.
    bool newEpisode = true;
    // The stored surgery row each slot of a stored episode stands for, 0
    // where none: an item booked to the slot is that row's.
    std::array<qint64, kSlotCount> slotRows{};
    // The new episode's first item: it reserves the identifier it goes
    // under, which is the one on show only while no other entry or episode
    // has taken it (EpisodeStore::reserveIdentifier).
    bool reservesIdentifier = false;
    // The stored episode on show, as it was put on show: an item for a
    // stored episode goes under it only while it is still the episode
    // stored under the identifier (episode::stillOnShow).
    std::optional<episode::EpisodeOnShow> onShow;
    // The item rows the new entry stored, as it stored them: its duplicate
    // question counts these only, never what another program booked under
    // the identifier the entry goes under.
    episode::EntryItems entryItems;
};

enum class AddOutcome {
    Stored,            // a row was written
    SlotRefused,       // a slot has a code and no duration (drug tab)
    DuplicateDeclined, // No to the duplicate question
    Refused,           // quantity, code or unknown code refused, or the episode gone
    Failed,            // the engine failed (a file held); nothing written
};

// How an add ended, and what the clerk is to be told of it (nothing for a
// row stored or a duplicate declined): the window tells it.
struct AddResult {
    AddOutcome outcome = AddOutcome::Refused;
    std::optional<gate::Told> told;
};

// The add of one tab, in the order the clerk sees its checks: whether the
// identifier on show may take items at all (a stored episode, or a new one
// whose identifier no stored episode has taken), the current
// slot from the highlight (aktell), the drug tab's duration check of all ten
// slots, the duplicate question, then quantity and code. `hibajel` receives
// the result of the duration check. Whether the identifier may take items is
// asked again where the item is written, after the questions: an episode
// deleted or replaced while a question was open takes nothing. On Stored the items connection shows
// the episode's items with the new row as its last, and `added` (when
// given) receives that row as written: for a new episode the form keeps it,
// as the item belongs to the entry whatever becomes of the identifier. A
// first item that reserves its identifier is written under the one
// reserved, which `added` names. An item of a stored episode booked to a
// slot that stands for no stored row of its code gives that slot in
// `waitingSlot` (otherwise -1): the form keeps it for the save that stores
// the slot's row. It runs through the gate: the duplicate question is the
// window's `ask` (true for yes), and no box is shown here; the result says
// what to tell.
AddResult addItem(const ItemTabInfo& tab, const SlotView& slotView, QString& aktmutet, bool& hibajel,
                  platform::db::DataConnection& items, const std::shared_ptr<platform::db::Database>& codeTables,
                  const AddForm& shownForm, const std::function<bool(const QString&)>& ask,
                  episode::EntryItem* added = nullptr, int* waitingSlot = nullptr);

// Deletes the selected item of the items connection through the gate, once
// `ask` (the window's question) said yes; the selection then stands on the
// row that followed it, or on the new last row. Nothing to delete, nothing
// selected: refused, nothing asked. Given the stored episode whose items the
// connection shows (`stored`, none inside when none is known), the item goes
// only while that episode is still the one on show, looked at before asking
// and checked again inside the delete; otherwise gone. An item no longer
// stored as one of the connection's rows (another program deleted it, or its
// key now names another episode's item) is gone too, and nothing is asked:
// nothing is deleted and the connection shows what it showed. Shows no box:
// the window tells the outcome.
gate::Outcome deleteSelectedItem(platform::db::DataConnection& items,
                                 const std::optional<episode::EpisodeOnShow>* stored,
                                 const std::function<bool()>& ask);

// Deletes the selected surgery of the surgeries connection together with the
// items booked to its row, through the gate, once `ask` said yes. Surgery and
// items go in one transaction, in which the items of the surgeries stored
// after it are given their surgeries' new places. Declined, nothing asked,
// when there is no selected surgery or the selected one is not of the
// episode `azonosito`. A selected row that is no longer stored as a surgery
// of the set is gone, as is the episode when `stored` (the stored episode on
// show, none inside when none is known) is no longer the one stored under
// `azonosito`, looked at before asking and checked again inside the delete.
// Once committed the items connection shows the surgery's items, as far as
// the file can be read then. Shows no box: the window tells the outcome.
gate::Outcome deleteSelectedSurgery(platform::db::DataConnection& surgeries, platform::db::DataConnection& items,
                                    const QString& azonosito, const std::optional<episode::EpisodeOnShow>* stored,
                                    const std::function<bool()>& ask);

// Runs a code search on the kind's connection: true when it found rows (the
// connection then holds them); otherwise the connection is left on the empty
// result for the caller to restore.
bool runSearch(platform::db::DataConnection& connection, const SearchKind& kind, bool byCode,
               const QString& text);

} // namespace entry
