/*
 * Keeps the ward-code table of the entered-data file through one window. The constructor opens
 * that file, binds Data1 and the hidden grid to the table, and wires the handlers. Each change of
 * the code box looks the code up and fills the name and care type. Adding writes a new row through
 * gate::run. Correcting and deleting go through onTheCodeShown, which looks the code up again
 * inside the gate's write and turns a vanished row into Gone. After a stored change, changeStored
 * tells the opener and may empty the boxes. Each option is selected alone while its action runs
 * and is cleared when it ends.
 */
#include "app/windows/okodkarbform.h"

#include "app/common/dataaction.h"
#include "app/common/stepgate.h"
#include "app/common/programinfo.h"
#include "platform/db/dataconnection.h"
#include "platform/ui/controls.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/msgbox.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QShowEvent>
#include <QSignalBlocker>

using platform::db::Database;
using platform::db::DataConnection;

namespace wardcodes {

const QStringList& careTypeEntries()
{
    // Built once on the first call; each entry starts with the character that storedCareType
    // keeps, so the list order only affects what the combo shows.
    static const QStringList entries = {
        QStringLiteral("1=- aktív fekvőbeteg ellátás"),
        QStringLiteral("2 = járóbeteg szakellátás, központi diagnosztika, terápia"),
        QStringLiteral("3 = nappali kórház"),
        QStringLiteral("4 = szanatórium"),
        QStringLiteral("5 = egyéb egészségügyi szolgálat"),
        QStringLiteral("A = ápolási otthon"),
        QStringLiteral("C = krónikus fekvőbeteg-ellátás"),
        QStringLiteral("E = egynapos ellátás"),
        QStringLiteral("G = gondozás"),
        QStringLiteral("K = kúraszerű ellátás"),
        QStringLiteral("R = rehabilitáció (fekvő)"),
        QStringLiteral("M = mátrix"),
    };
    return entries;
}

QString storedCareType(const QString& careTypeText)
{
    // "A = ápolási otthon" gives "A"; a blank text gives an empty string, but missingData has
    // already refused that before any write.
    return careTypeText.left(1);
}

bool codeLengthRefused(const QString& code)
{
    // With Text1 limited to 4 characters, only a blank code or one of exactly 4 passes: "12" and
    // "12 " are refused, "1 2 " passes because blanks are counted.
    return !code.trimmed().isEmpty() && code.size() < 4;
}

bool missingData(const QString& code, const QString& name, const QString& careType)
{
    // Each field is trimmed before the test, so a field holding only spaces counts as missing.
    return code.trimmed().isEmpty() || name.trimmed().isEmpty() || careType.trimmed().isEmpty();
}

} // namespace wardcodes

namespace {

// The record source at start and after the grid is closed; viewing replaces it with an ordered
// query.
const QString kTable = QStringLiteral("Osztálykódok");
// The code is always bound, so a quote in it is just a character.
const QString kCriterion = QStringLiteral("Okod= ?");

template <typename W>
W* named(W* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

void plainBox(const QString& text)
{
    platform::msgBox(text, platform::OkOnly);
}

} // namespace

okodkarbform::okodkarbform(const ProgramInfo& info, okodkarbLink link, QWidget* parent)
    : platform::LegacyForm(parent), m_link(std::move(link))
{
    setObjectName(QStringLiteral("okodkarbform"));
    setWindowTitle(QStringLiteral("Osztálykódok karbantartása"));
    setAttribute(Qt::WA_DeleteOnClose);
    // The controls must exist before the event wiring below, because the handler lambdas use them.
    setupUi();

    // The entered-data file of the working folder, by its plain name.
    m_entered = Database::open(QDir::current().filePath(info.enteredDataFile));
    Data1 = new DataConnection(QStringLiteral("Data1"), this);
    Data1->setDatabase(m_entered);
    Data1->setRecordSource(kTable);
    Data1->refresh();
    DBGrid1->setDataSource(Data1, {{QStringLiteral("Osztálykód"), QStringLiteral("Okod")},
                                   {QStringLiteral("Megnevezés"), QStringLiteral("Megnevezés")},
                                   {QStringLiteral("Osztályjelleg"), QStringLiteral("Ojelleg")}});
    DBGrid1->setColumnWidth(1, 260);
    // Cells of existing rows can be corrected in place, with no check.
    DBGrid1->setAllowUpdate(true);

    // Text1_Change fires on every edit, not only on leaving the box, so the boxes follow each
    // keystroke.
    events().onChange(Text1, [this] { Text1_Change(); });
    events().onLostFocus(Text1, [this] { Text1_LostFocus(); });
    events().onClick(SSOption1, [this] { SSOption1_Click(); });
    events().onClick(SSOption2, [this] { SSOption2_Click(); });
    events().onClick(SSOption3, [this] { SSOption3_Click(); });
    events().onClick(SSOption4, [this] { SSOption4_Click(); });
    events().onDblClick(DBGrid1, [this] { DBGrid1_DblClick(); });
}

okodkarbform::~okodkarbform() = default;

void okodkarbform::setupUi()
{
    resize(560, 420);
    auto panel = [this](const char* name, const QString& text, const QRect& g) {
        auto* p = named(new platform::SSPanel(text, this), name);
        p->setGeometry(g);
        return p;
    };
    SSPanel1 = panel("SSPanel1", QStringLiteral("Osztálykód:"), QRect(16, 16, 130, 26));
    Text1 = named(new QLineEdit(this), "Text1");
    Text1->setGeometry(156, 16, 80, 26);
    Text1->setMaxLength(4);
    SSPanel2 = panel("SSPanel2", QStringLiteral("Megnevezés:"), QRect(16, 52, 130, 26));
    Text2 = named(new QLineEdit(this), "Text2");
    Text2->setGeometry(156, 52, 388, 26);
    Text2->setMaxLength(90);
    SSPanel3 = panel("SSPanel3", QStringLiteral("Osztály jellege:"), QRect(16, 88, 130, 26));
    Combo1 = named(new QComboBox(this), "Combo1");
    Combo1->setGeometry(156, 88, 388, 26);
    // The combo is editable with NoInsert, so a typed care type is accepted without being added to
    // the list.
    Combo1->setEditable(true);
    Combo1->setInsertPolicy(QComboBox::NoInsert);
    Combo1->addItems(wardcodes::careTypeEntries());
    // No index and an empty edit text mean no care type is preselected, so missingData refuses
    // storing until one is picked or typed.
    Combo1->setCurrentIndex(-1);
    Combo1->setEditText(QString());
    SSPanel4 = panel("SSPanel4", QStringLiteral("Teljes kód:"), QRect(16, 124, 130, 26));
    Label1 = named(new QLabel(this), "Label1");
    Label1->setGeometry(156, 124, 160, 26);

    // The options act as push buttons: each is cleared again when its action
    // ends, so none may clear another by itself.
    auto option = [this](const char* name, const QString& text, int x) {
        auto* o = named(new QRadioButton(text, this), name);
        o->setAutoExclusive(false);
        o->setGeometry(x, 166, 120, 26);
        return o;
    };
    SSOption1 = option("SSOption1", QStringLiteral("Felvitel"), 16);
    SSOption2 = option("SSOption2", QStringLiteral("Javítás"), 146);
    SSOption3 = option("SSOption3", QStringLiteral("Törlés"), 276);
    SSOption4 = option("SSOption4", QStringLiteral("Megtekint"), 406);

    DBGrid1 = named(new platform::DBGrid(this), "DBGrid1");
    DBGrid1->setGeometry(16, 204, 528, 200);
    DBGrid1->hide();
}

void okodkarbform::showEvent(QShowEvent* event)
{
    platform::LegacyForm::showEvent(event);
    // Loading centres the window on the screen, once.
    if (!m_centred && !event->spontaneous()) {
        m_centred = true;
        centre();
    }
}

void okodkarbform::Form_QueryUnload(int& cancel, int unloadMode)
{
    Q_UNUSED(cancel);
    Q_UNUSED(unloadMode);
    // Closing is never cancelled; the opener is told only if it supplied a callback.
    if (m_link.closed)
        m_link.closed();
}

// ---- the code box ----

bool okodkarbform::findCode()
{
    // On a match this makes the found row current, and writeRow, edit and deleteCurrent then act
    // on that row; it returns false when nothing matches.
    return Data1->recordset().findFirst(kCriterion, {Text1->text()});
}

void okodkarbform::Text1_Change()
{
    // No match: the boxes are emptied and adding is enabled; a match fills the boxes and leaves
    // the Felvitel option's enabled state as it was.
    if (!findCode()) {
        Text2->clear();
        Combo1->setEditText(QString());
        SSOption1->setEnabled(true);
        return;
    }
    const auto& rs = Data1->recordset();
    Text2->setText(rs.text(QStringLiteral("Megnevezés")));
    // The stored character alone, not its list entry.
    Combo1->setEditText(rs.text(QStringLiteral("Ojelleg")));
}

void okodkarbform::Text1_LostFocus()
{
    if (wardcodes::codeLengthRefused(Text1->text())) {
        plainBox(wardcodes::kCodeLengthMessage);
        // Focus goes back so the clerk corrects the code before moving on.
        Text1->setFocus();
    }
}

// ---- the four actions ----

void okodkarbform::ssoptiontrl()
{
    for (QRadioButton* o : {SSOption1, SSOption2, SSOption3, SSOption4})
        o->setChecked(false);
}

void okodkarbform::selectOnly(QRadioButton* option)
{
    for (QRadioButton* o : {SSOption1, SSOption2, SSOption3, SSOption4})
        o->setChecked(o == option);
}

bool okodkarbform::refusedForStoring()
{
    if (wardcodes::missingData(Text1->text(), Text2->text(), Combo1->currentText())) {
        platform::msgBox(QStringLiteral("Hiányzó adatok"), platform::Critical, QStringLiteral("Hiba!"));
        return true;
    }
    // The code box's own check runs only when it loses the focus; a click on
    // an option may come first, so storing checks the length again.
    if (wardcodes::codeLengthRefused(Text1->text())) {
        plainBox(wardcodes::kCodeLengthMessage);
        Text1->setFocus();
        return true;
    }
    return false;
}

void okodkarbform::writeRow()
{
    // Writes into the current record, so the caller must have called addNew or edit first; update
    // then saves the row.
    auto& rs = Data1->recordset();
    rs.setValue(QStringLiteral("Okod"), Text1->text());
    rs.setValue(QStringLiteral("Megnevezés"), Text2->text());
    rs.setValue(QStringLiteral("Ojelleg"), wardcodes::storedCareType(Combo1->currentText()));
    rs.update();
}

void okodkarbform::SSOption1_Click()
{
    if (refusedForStoring()) {
        // A refusal unchecks the option the click just selected, so nothing stays selected.
        SSOption1->setChecked(false);
        return;
    }
    selectOnly(SSOption1);
    auto& rs = Data1->recordset();
    gate::Step step;
    // rs is captured by reference; the step is only invoked within gate::run below, while rs is
    // still in scope.
    step.write = [this, &rs] {
        rs.addNew();
        writeRow();
        return gate::Outcome::stored(gate::Told{QStringLiteral("Az adatok felvitele sikeres!"), QString(), platform::OkOnly});
    };
    const gate::Outcome outcome = gate::run(*m_entered, step);
    if (!outcome.done()) {
        // Discards the new row started by addNew when the gate did not store it.
        rs.cancelUpdate();
        ssoptiontrl();
        return;
    }
    // After an add the boxes are emptied, ready for the next code.
    changeStored(true);
    ssoptiontrl();
}

gate::Outcome okodkarbform::onTheCodeShown(const std::function<void()>& write, const QString& done,
                                           std::function<void()> selection)
{
    gate::Step step;
    step.shows = Data1;
    step.showsPart = QStringLiteral("selection");
    step.afterCommit = std::move(selection);
    // Captures by reference; write and done are used only while gate::run executes inside this
    // method.
    step.write = [&]() -> gate::Outcome {
        // The lookup is repeated inside the write so that the row edited or deleted is the one
        // stored at the moment of writing.
        if (!findCode())
            return gate::Outcome::refused(
                gate::Told{QStringLiteral("Ilyen osztálykód nincs regisztrálva!"), QString(), platform::OkOnly});
        try {
            write();
        } catch (const platform::db::DbError& e) {
            Data1->recordset().cancelUpdate();
            // Another program deleted or changed the code shown since it
            // was read: nothing is written, and once the transaction has
            // ended the boxes show what is stored now.
            if (!e.isRowGone())
                throw;
            return gate::Outcome{gate::Outcome::Kind::Gone,
                                 gate::Told{kDataActionFailed + QLatin1Char('\n') + e.clerkText(), QStringLiteral("Hiba"),
                                            platform::Critical}};
        }
        return gate::Outcome::stored(gate::Told{done, QString(), platform::OkOnly});
    };
    const gate::Outcome outcome = gate::run(*m_entered, step);
    // For Gone, the boxes are refilled from the stored row once the transaction has ended, by
    // running the code box's lookup again.
    if (outcome.kind == gate::Outcome::Kind::Gone)
        gate::afterCommit(this, {}, [this] { Text1_Change(); });
    return outcome;
}

void okodkarbform::SSOption2_Click()
{
    // A refusal leaves "Javítás" selected.
    if (refusedForStoring())
        return;
    selectOnly(SSOption2);
    const gate::Outcome outcome = onTheCodeShown(
        [this] {
            Data1->recordset().edit();
            writeRow();
        },
        QStringLiteral("A javítás sikeres volt!"));
    // A correction keeps the boxes filled, so they show the values just stored.
    if (outcome.done())
        changeStored(false);
    ssoptiontrl();
}

void okodkarbform::changeStored(bool emptyBoxes)
{
    // The change is stored and told: what follows only shows it. A file
    // another program took meanwhile is neither waited for nor told (it
    // would read as if nothing had changed); the main window reads its list
    // once the file is free.
    if (m_link.wardCodesChanged)
        m_link.wardCodesChanged();
    if (!emptyBoxes)
        return;
    // Emptying the code box finds no row, which empties the care type too.
    bool emptied = false;
    // When the file can be read, clearing Text1 fires Text1_Change, whose failed lookup empties
    // the care type and enables adding.
    if (m_entered->readableNow()) {
        try {
            Text1->clear();
            emptied = true;
        } catch (const platform::db::DbError&) {
        }
    }
    if (!emptied) {
        // The file is busy or the lookup threw: Text1 is cleared with its signals blocked, and the
        // no-match branch of Text1_Change is repeated by hand.
        const QSignalBlocker quiet(Text1);
        Text1->clear();
        Combo1->setEditText(QString());
        SSOption1->setEnabled(true);
    }
    Text2->clear();
}

void okodkarbform::SSOption3_Click()
{
    selectOnly(SSOption3);
    const QString code = Text1->text();
    if (code.trimmed().isEmpty()) {
        plainBox(QStringLiteral("Adjon meg osztálykódot!"));
        ssoptiontrl();
        return;
    }
    // Read before the delete, while the code's row is still current, and handed to the selection
    // step that runs after the commit.
    const int position = Data1->recordset().absolutePosition();
    const gate::Outcome outcome = onTheCodeShown(
        [this] { Data1->recordset().deleteCurrent(); },
        QStringLiteral("Az ") + code + QStringLiteral(" osztálykód törölve a regisztrációból!"),
        [rs = &Data1->recordset(), position] {
            // The selection stands on the code that followed, or on the new last.
            const int remaining = rs->recordCount();
            if (remaining > 0) {
                // With 4 rows left, a position of 4 or a negative one moves to the last row; a
                // position of 2 stays at 2, which is now the row that followed the deleted one.
                if (position < 0 || position >= remaining)
                    rs->moveLast();
                else
                    rs->setAbsolutePosition(position);
            }
        });
    if (outcome.done())
        changeStored(true);
    ssoptiontrl();
}

void okodkarbform::SSOption4_Click()
{
    // Rows are shown ordered by code; the option is cleared again right away, so it only marks the
    // click.
    Data1->setRecordSource(QStringLiteral("select * from Osztálykódok order by Okod"));
    Data1->refresh();
    selectOnly(SSOption4);
    DBGrid1->show();
    ssoptiontrl();
}

void okodkarbform::DBGrid1_DblClick()
{
    DBGrid1->hide();
    // Switches back to the unordered table query, so later lookups and writes run against the
    // whole table as at start.
    Data1->setRecordSource(QStringLiteral("select * from Osztálykódok"));
    Data1->refresh();
}
