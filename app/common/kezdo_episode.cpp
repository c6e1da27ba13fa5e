// The episode record on the main window: setting up manual entry,
// processing of converted records and review; clearing the form; the
// institution data; the header fields' checks; taking converted records into
// the form; saving, modifying, loading, browsing and finding episodes.
//
// The rules live in episoderules / konvmapping, the writes in EpisodeStore;
// the handlers here read the controls, ask those, and show the answers.
#include "app/common/kezdo.h"

#include "app/common/dataaction.h"
#include "app/common/stepgate.h"
#include "app/common/episoderules.h"
#include "app/common/episodestore.h"
#include "app/common/konvmapping.h"
#include "app/common/programinfo.h"
#include "app/entry/itemstore.h"
#include "app/entry/slots.h"
#include "app/ward/wardmain.h"
#include "platform/db/dataconnection.h"
#include "platform/sys/regional.h"
#include "platform/ui/controls.h"
#include "platform/ui/dbcombo.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/msgbox.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QSignalBlocker>
#include <QTabWidget>

#include <algorithm>
#include <cmath>
#include <utility>

using namespace episode;
using platform::MsgResult;

namespace {

// Colour of the kept patient fields and of a ticked keep box: dark red &HC0.
QColor keptColour()
{
    return platform::legacyColor(0xC0);
}

// Paints a control's text; an invalid colour gives back the system's
// window-text colour. Only the enabled look is painted: a control disabled
// (the entry frame while the code search or the picker is open) shows the
// system's disabled text, whatever colour it has when enabled.
void paintText(QWidget* w, const QColor& colour)
{
    if (!w)
        return;
    QPalette p = w->palette();
    const QPalette system = QApplication::palette(w);
    for (auto role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText}) {
        for (auto group : {QPalette::Active, QPalette::Inactive})
            p.setColor(group, role, colour.isValid() ? colour : system.color(group, role));
        p.setColor(QPalette::Disabled, role, system.color(QPalette::Disabled, role));
    }
    w->setPalette(p);
}

MsgResult showBox(const Message& m)
{
    return platform::msgBox(m.text, m.style, m.title);
}

// A combo's shown text: an editable combo takes any text, a list-only one
// shows the matching entry or none.
void setComboText(QComboBox* combo, const QString& text)
{
    if (combo->isEditable()) {
        combo->setEditText(text);
        return;
    }
    combo->setCurrentIndex(combo->findText(text));
}

// The numeric value of a text the way the old platform read one: leading
// blanks skipped, then an optional sign, digits and a decimal point; a text
// that does not begin with a number is 0. Rounded half to even.
long long leadingNumber(const QString& text)
{
    int i = 0;
    while (i < text.size() && (text[i] == QLatin1Char(' ') || text[i] == QLatin1Char('\t')))
        ++i;
    QString number;
    if (i < text.size() && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+')))
        number += text[i++];
    bool point = false;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isDigit() && c.unicode() < 128)
            number += c;
        else if (c == QLatin1Char('.') && !point) {
            point = true;
            number += c;
        } else
            break;
    }
    bool ok = false;
    const double value = number.toDouble(&ok);
    return ok ? static_cast<long long>(std::nearbyint(value)) : 0;
}

const QString kNoKonv = QStringLiteral("Nincs konvertált adat!");

// The care-type text of an episode's own care-type character; a character
// without a text shows bare, so that the header still names it and a
// modification stores it back unchanged.
QString shownCareType(const QString& careType)
{
    const QString text = careTypeText(careType);
    return text.isEmpty() ? careType : text;
}

// The ward code and the ward sign are picked from their lists, never typed;
// the Tab key still leaves the box, or the clerk is trapped in it.
void refuseTyping(int& keyAscii)
{
    if (keyAscii != 9)
        keyAscii = 0;
}

} // namespace

// ---- wiring ---------------------------------------------------------------

void kezdo::connectEpisodeHandlers()
{
    ev.onClick(SSCheck4, [this] { SSCheck4_Click(); });
    ev.onClick(SSCheck6, [this] { SSCheck6_Click(); });
    ev.onClick(SSCommand2, [this] { SSCommand2_Click(); });
    ev.onClick(SSCommand6, [this] { SSCommand6_Click(); });
    ev.onClick(SSCommand7, [this] { SSCommand7_Click(); });

    ev.onChange(DBCombo1, [this] { DBCombo1_Change(); });
    connect(DBCombo1, &platform::DBCombo::Click, this, [this](int) { DBCombo1_Click(); });
    ev.onKeyPress(DBCombo1, refuseTyping);
    ev.onChange(Text11, [this] { Text11_Change(); });
    ev.onKeyPress(Combo2, refuseTyping);

    ev.onLostFocus(MaskEdBox1, [this] { MaskEdBox1_LostFocus(); });
    ev.onLostFocus(MaskEdBox3, [this] { MaskEdBox3_LostFocus(); });
    ev.onLostFocus(MaskEdBox4, [this] { MaskEdBox4_LostFocus(); });
    ev.onLostFocus(Text3, [this] { Text3_LostFocus(); });
    ev.onLostFocus(Text4, [this] { Text4_LostFocus(); });
    ev.onLostFocus(Text14, [this] { Text14_LostFocus(); });
    ev.onChange(Text3, [this] { Text3_Change(); });

    ev.onClick(SSCommand14, [this] { SSCommand14_Click(); });
    ev.onClick(SSCommand10, [this] { SSCommand10_Click(); });
    ev.onKeyPress(Text12, [this](int& keyAscii) { Text12_KeyPress(keyAscii); });
    ev.onClick(SSCommand8, [this] { SSCommand8_Click(); });
    ev.onClick(SSCommand9, [this] { SSCommand9_Click(); });

    ev.onClick(SSCommand1, [this] { SSCommand1_Click(); });

    ev.onClick(SSCommand15, [this] { SSCommand15_Click(); });
    ev.onClick(SSCommand16, [this] { SSCommand16_Click(); });
    ev.onClick(SSCommand25, [this] { SSCommand25_Click(); });
    ev.onClick(SSCommand26, [this] { SSCommand26_Click(); });
    ev.onClick(SSCommand27, [this] { SSCommand27_Click(); });
    ev.onKeyPress(Text19, [this](int& keyAscii) { Text19_KeyPress(keyAscii); });

    // The outcome and the separate modify button are the surgical form's.
    if (ward)
        return;
    ev.onChange(Combo3, [this] { Combo3_Change(); });
    // Only a pick from the list is a Click: the editable box would also take
    // the entry matching its text as picked on Enter or on leaving it.
    disconnect(Combo3->lineEdit(), &QLineEdit::editingFinished, Combo3.get(), nullptr);
    connect(Combo3, &QComboBox::activated, this, [this](int) { Combo3_Click(); });
    ev.onLostFocus(Text25, [this] { Text25_LostFocus(); });
    ev.onClick(SSCommand30, [this] { SSCommand30_Click(); });
}

namespace {

episode::EpisodeStore episodeStore(const kezdo& w)
{
    return episode::EpisodeStore(w.enteredData(), w.convertedData());
}


// The two files a processing save writes, each waited for until another
// program lets a write through (see Database::checkWritable).
void checkSaveWritable(const kezdo& w)
{
    w.enteredData()->checkWritable();
    if (w.convertedData())
        w.convertedData()->checkWritable();
}

// The form as its boxes show it, read from nothing but the boxes.
episode::EpisodeForm episodeFormAsShown(const kezdo& w)
{
    EpisodeForm f;
    f.mode = w.session.mode();
    // With no converted record on show (none was left to take) the clerk
    // types the episode by hand, and it is stored as one typed by hand.
    if (f.mode == Mode::Processing && !w.session.showsConvertedRecord())
        f.mode = Mode::Manual;
    f.identifier = w.session.identifierText();
    f.institutionCode = w.Text6->text();
    f.careTypeCaption = w.Label4->text();
    f.konvCareType = w.Label6->text();
    f.registerNumber = w.Text3->text();
    f.taj = w.Text4->text();
    f.admissionDate = w.MaskEdBox1->text();
    f.admissionTime = w.MaskEdBox2->text();
    f.dischargeDate = w.MaskEdBox3->text();
    f.dischargeTime = w.MaskEdBox4->text();
    f.wardCombo = w.DBCombo1->text();
    f.wardBox = w.Text11->text();
    f.wardSign = w.Combo2->currentText();
    f.sequence = w.Text14->text();
    f.examination = w.SSCheck2->isChecked();
    f.outcome = w.Text25 ? w.Text25->text() : QString();
    // An entry this window stored stays stored, whatever the box shows.
    f.stored = w.session.stored();
    for (int k = 0; k < kSlotCount; ++k) {
        if (QLineEdit* code = w.slotCode(k))
            f.codes[k] = code->text();
        f.durations[k] = w.slotDuration(k) ? w.slotDuration(k)->text() : kEmptyTime;
    }
    return f;
}

episode::EpisodeForm episodeForm(const kezdo& w)
{
    EpisodeForm f = episodeFormAsShown(w);
    // The record on show as the file holds it now, wherever the walk stands;
    // another record under its key is not it.
    if (f.mode == Mode::Processing) {
        const std::optional<KonvRecord> konv = episodeStore(w).convertedRecord(w.session.konvKey());
        const bool same = konv && w.session.konvRecord() && sameRecord(*konv, *w.session.konvRecord());
        f.konvRowPresent = same;
        f.konvProcessed = same && konv->feldolgozva;
    }
    return f;
}

void focusControl(kezdo& w, const QString& name)
{
    if (name.isEmpty())
        return;
    if (auto* control = w.findChild<QWidget*>(name))
        control->setFocus();
}

// The outcome code and, in the list, the entry it names (none for a code
// that names none), so the list never shows an outcome of the episode
// shown before. Putting the entry there is no choice of the clerk's.
void showOutcome(kezdo& w, const QString& code)
{
    if (!w.Text25)
        return;
    w.Text25->setText(code);
    const QSignalBlocker quiet(w.Combo3.get());
    w.Combo3->setCurrentIndex(outcomeEntry(code));
    if (w.Combo3->currentIndex() < 0)
        w.Combo3->setEditText(QString());
}

void showKonvRecord(kezdo& w, const episode::KonvFormFields& f)
{
    w.showKonvHeader(f);
    showOutcome(w, f.text25);
    for (int k = 0; k < kSlotCount; ++k)
        w.slotCode(k)->setText(f.codes[k]);
}

} // namespace

episode::EpisodeForm kezdo::currentEpisodeForm() const
{
    return episodeForm(*this);
}

void kezdo::showItemsOf(const QString& azonosito)
{
    Data8->setRecordSource(kItemsOfEpisode, {azonosito});
    Data8->refresh();
}

void kezdo::showEntryItems()
{
    entry::setQuery(*Data8, entry::entryItemsQuery(session.entryItems()));
}

void kezdo::showOnShowItems()
{
    if (session.entersNewEpisode())
        showEntryItems();
    else
        showItemsOf(session.identifierText());
}

// ---- what the session holds, on show ----------------------------------------

void kezdo::showSession(EntrySession::Parts parts)
{
    if (parts & EntrySession::ModePart) {
        // A closed frame keeps the caption it had.
        if (session.mode() != Mode::Other)
            SSFrame1->setCaption(captionOf(session.mode()));
        SSCheck5->setChecked(session.saveModifies());
        SSCommand1->setCaption(session.saveModifies() ? QStringLiteral("Módosítás") : QStringLiteral("Felvitel"));
        // The surgeries' delete belongs to review. The ward form gives the
        // name to its own search button.
        if (!ward)
            SSCommand23->setVisible(session.reviews());
    }
    if (parts & EntrySession::IdentifierPart)
        Label1->setText(session.identifierText());
    if (parts & EntrySession::StoredPart)
        SSCheck1->setChecked(session.stored());
    if (parts & EntrySession::PositionPart)
        Label7->setText(QString::number(session.walkPosition()));
    if (parts & EntrySession::CountPart)
        Label8->setText(QString::number(session.walkCount()));
    if (parts & EntrySession::SearchPart)
        Label18->setText(session.searchKind());
    // The ward form has no surgery slots: its Label19 is a caption of its own.
    if (ward)
        return;
    if (parts & EntrySession::SlotPart)
        Label19->setText(session.slotLabel());
    if (parts & EntrySession::PickerPart) {
        SSCheck8->setChecked(session.pickerOpen());
        Label2->setText(session.pickerSlot());
    }
}

// ---- the new entry's own items and identifier ------------------------------

void kezdo::describeEntry(entry::AddForm& form) const
{
    form.azonosito = session.identifierText();
    form.convertedRecord = session.showsConvertedRecord();
    form.newEpisode = session.entersNewEpisode();
    form.reservesIdentifier = form.newEpisode && session.entryReserved() == 0;
    form.onShow = session.episodeOnShow();
    if (form.newEpisode)
        form.entryItems = session.entryItems();
}

void kezdo::keepEntryItem(const entry::AddForm& form, const EntryItem& added)
{
    if (form.newEpisode)
        session.keepEntryItem(added, form.reservesIdentifier);
}

// ---- manual entry and clearing ------------------------------------------

void kezdo::fel_Click()
{
    if (ward)
        return ward->fel_Click();
    Data9->refresh();
    if (Data9->recordset().recordCount() == 0) {
        platform::msgBox(QStringLiteral("Ki kell töltenie az intézeti adatokat"), platform::Critical,
                         QStringLiteral("Figyelmeztetés!"));
        SSFrame1->hide();
        return;
    }
    SSPanel22->setCaption(QString());
    Data3->setRecordSource(kAllEpisodes);
    Data3->refresh();
    Data7->setRecordSource(QStringLiteral("select * from sgyogy order by skod"));
    Data7->refresh();
    Data5->setRecordSource(QStringLiteral("select * from gyogyszm order by kod"));
    Data5->refresh();

    Text23->clear();
    Text24->clear();
    showOutcome(*this, QStringLiteral("3"));

    // Every set-up starts clean: saving adds a new episode. The next
    // identifier is one under which no item is booked either: items left by
    // an entry that never ended (a kill, a power cut) or booked by another
    // program's entry still open are no part of this episode.
    session.enterManual(episodeStore(*this).nextIdentifier());
    SSCommand30->hide();
    SSCommand1->show();
    SSCheck3->setChecked(false);

    DBCombo1->show();
    Text11->hide();
    Label6->hide();
    // The items grid first shows with the frame: pointed at the new
    // episode's items before, it never counts the whole item table.
    showEntryItems();
    SSFrame1->show();
    for (QWidget* w : std::initializer_list<QWidget*>{Text12, SSCommand10, SSCommand8, SSCommand9, SSCommand15,
                                                      SSCommand16, SSCommand25})
        w->hide();
    SSFrame7->hide();
    setMenusEnabled(false);

    hideSurgeryDelete();
    setComboText(Combo4, QString());
    Data2->refresh();
    entry::feherit(*this);
    Label7->hide();
    Label8->hide();

    SSPanel22->setCaption(institutionIdentifier(Text6->text(), Label4->text(), DBCombo1->text()));
    uresit();

    Data9->recordset().moveFirst();
    Text6->setText(Data9->recordset().text(QStringLiteral("int_kod")));
    showOnShowItems();

    SSCommand14->show();
    Text31->clear();
}

void kezdo::uresit()
{
    // A cleared form is a new episode under the next free identifier.
    session.beginEntry(episodeStore(*this).nextIdentifier());

    if (!SSCheck4->isChecked()) {
        Text11->clear();
        DBCombo1->setText(QString());
        setComboText(Combo2, QString());
    }

    const std::initializer_list<QWidget*> patient = {Text3, Text4, MaskEdBox1, MaskEdBox2, MaskEdBox3, MaskEdBox4};
    if (SSCheck6->isChecked()) {
        for (QWidget* w : patient)
            paintText(w, keptColour());
        paintText(SSCheck6, keptColour());
    } else {
        Text3->clear();
        Text4->clear();
        paintText(Text3, QColor());
        paintText(Text4, QColor());
        paintText(SSCheck6, QColor());
        const QDateTime now = platform::Clock::now();
        const QString today = platform::shortDateText(now.date());
        const QString time = platform::timeText(now.time()).left(5);
        MaskEdBox1->setText(today);
        MaskEdBox3->setText(today);
        MaskEdBox2->setText(time);
        MaskEdBox4->setText(time);
        for (QWidget* w : {static_cast<QWidget*>(MaskEdBox1), static_cast<QWidget*>(MaskEdBox2),
                           static_cast<QWidget*>(MaskEdBox3), static_cast<QWidget*>(MaskEdBox4)})
            paintText(w, QColor());
    }

    Text14->clear();
    SSCheck2->setChecked(false);
    // A cleared form shows no stored mark: the box shows only a ticked one.
    SSCheck1->hide();

    if (ward)
        return; // no surgery slots
    for (int k = 0; k < kSlotCount; ++k) {
        slotCode(k)->clear();
        slotDuration(k)->setText(QString());
    }
}

void kezdo::SSCheck4_Click()
{
    paintText(SSCheck4, SSCheck4->isChecked() ? keptColour() : QColor());
}

void kezdo::SSCheck6_Click()
{
    paintText(SSCheck6, SSCheck6->isChecked() ? keptColour() : QColor());
}

void kezdo::SSCommand2_Click()
{
    // Items added to an episode never stored go with it. Items that cannot
    // go (another program holds the file) keep the entry up as it was, for
    // another try or a save, and the clerk is told why.
    if (!forgetUnsavedItems(QStringLiteral("A tárolatlan adatlap tételeit nem sikerült törölni, "
                                           "az adatlap nyitva marad!")))
        return;
    SSFrame1->hide();
    session.leave();
    hideSurgeryDelete();
    // The next mode finds the save button it expects.
    SSCommand1->show();
    if (SSCommand30)
        SSCommand30->hide();
    setMenusEnabled(true);
    for (QWidget* w : std::initializer_list<QWidget*>{SSCommand15, SSCommand16, SSCommand8, SSCommand9, SSCommand10,
                                                      Text12})
        w->hide();
}

// ---- institution data -----------------------------------------------------

void kezdo::alapad_Click()
{
    SSFrame2->show();
    Data9->refresh();
    auto& rs = Data9->recordset();
    if (rs.recordCount() > 0) {
        rs.moveFirst();
        Text10->setText(rs.text(QStringLiteral("int_kod")));
        Text15->setText(rs.text(QStringLiteral("Int_neve")));
    }
    Text10->setFocus();
}

void kezdo::SSCommand6_Click()
{
    auto& rs = Data9->recordset();
    gate::Step store;
    store.write = [&] {
        if (rs.recordCount() > 0) {
            rs.moveFirst();
            rs.edit();
        } else {
            rs.addNew();
        }
        rs.setValue(QStringLiteral("int_kod"), Text10->text());
        rs.setValue(QStringLiteral("Int_neve"), Text15->text());
        rs.update();
        return gate::Outcome::stored();
    };
    if (!gate::run(*enteredData(), store).done()) {
        // The record set may hold a row the rollback took back.
        Data9->refresh();
        return;
    }
    rs.moveFirst();
    SSFrame2->hide();
    if (session.entryOpen())
        Text6->setText(rs.text(QStringLiteral("int_kod")));
}

void kezdo::SSCommand7_Click()
{
    SSFrame2->hide();
    Text10->clear();
    Text15->clear();
}

// ---- ward code, care type, ward sign, outcome -----------------------------

void kezdo::careTypeLookup(const QString& wardCode)
{
    if (session.showsConvertedRecord()) {
        // A converted record brings its own care type, the one its save
        // stores; the ward table has no say in what it shows.
        Label4->setText(shownCareType(Label6->text()));
    } else {
        auto& rs = Data2->recordset();
        // The ward row is the one whose code is shown, never whichever row
        // the connection happened to stand on.
        if (rs.recordCount() > 0 && !wardCode.isEmpty()
            && rs.findFirst(QStringLiteral("Okod = ?"), {wardCode})) {
            const QString text = careTypeText(rs.text(QStringLiteral("Ojelleg")));
            if (!text.isEmpty())
                Label4->setText(text);
        }
    }
    // The panel follows the header on show, found ward or not.
    SSPanel22->setCaption(institutionIdentifier(Text6->text(), Label4->text(), wardCode));
}

void kezdo::DBCombo1_Change()
{
    careTypeLookup(DBCombo1->text());
}

void kezdo::DBCombo1_Click()
{
    careTypeLookup(DBCombo1->text());
}

void kezdo::Text11_Change()
{
    careTypeLookup(Text11->text());
}

void kezdo::Combo3_Change()
{
    Text25->setText(firstChar(Combo3->currentText()));
}

void kezdo::Combo3_Click()
{
    Combo3_Change();
}

// ---- header checks ----------------------------------------------------------

void kezdo::MaskEdBox1_LostFocus()
{
    if (auto m = admissionDateProblem(MaskEdBox1->text())) {
        showBox(*m);
        MaskEdBox1->setFocus();
    }
}

void kezdo::MaskEdBox3_LostFocus()
{
    if (auto m = dischargeDateProblem(MaskEdBox1->text(), MaskEdBox3->text())) {
        showBox(*m);
        MaskEdBox3->setFocus();
    }
}

void kezdo::MaskEdBox4_LostFocus()
{
    if (auto m = dischargeTimeProblem(MaskEdBox1->text(), MaskEdBox2->text(), MaskEdBox3->text(),
                                      MaskEdBox4->text())) {
        showBox(*m);
        MaskEdBox4->setFocus();
    }
}

void kezdo::Text3_LostFocus()
{
    if (auto m = registerNumberProblem(Text3->text()))
        showBox(*m);
}

void kezdo::Text4_LostFocus()
{
    Tajellenoriz(Text4->text());
}

void kezdo::Tajellenoriz(const QString& Tajadat)
{
    if (auto m = tajProblem(Tajadat))
        showBox(*m);
}

void kezdo::Text14_LostFocus()
{
    if (isBlank(Text14->text()))
        Text14->setText(QStringLiteral("0"));
}

void kezdo::Text25_LostFocus()
{
    if (auto m = outcomeProblem(Text25->text())) {
        showBox(*m);
        Text25->setFocus();
    }
}

void kezdo::Text3_Change()
{
    paintText(Text3, QColor());
    paintText(Text4, QColor());
    paintText(SSCheck6, QColor());
    SSCheck6->setChecked(false);
}

// ---- converted records --------------------------------------------------------

// Every converted record taken into the form starts a fresh episode: the
// next free identifier and its own items, so a record shown after a save
// is never stored under the identifier just used.
void kezdo::takeKonvRow()
{
    if (ward)
        return ward->takeKonvRow();
    auto& rs = Data10->recordset();
    if (!rs.hasCurrent())
        return;
    uresit();
    // A record taken is a new entry, saved by nothing yet; one already
    // processed is stored, and its box shows it ticked.
    session.takeKonv(rs.bookmark(), std::make_shared<const KonvRecord>(konvFromRecord(rs)),
                     episodeStore(*this).nextIdentifier());
    showWardBoxFor(true);
    showKonvRecord(*this, mapKonv(*session.konvRecord()));
    showOnShowItems();
    entry::haures(*this);
}

bool kezdo::isKonvOnShow(platform::db::Recordset& rs) const
{
    if (!session.showsConvertedRecord() || !session.konvRecord() || !rs.hasCurrent())
        return false;
    try {
        if (rs.bookmark() != session.konvKey() || !sameRecord(konvFromRecord(rs), *session.konvRecord()))
            return false;
    } catch (const platform::db::DbError&) {
        return false; // a row another program deleted
    }
    // Once stored, the episode on show is no longer the record's open
    // entry: reaching the record again starts a fresh one (another ward).
    return !session.entryStored();
}

kezdo::Landing kezdo::goToKonv(const std::function<void(platform::db::Recordset&)>& move)
{
    auto& rs = Data10->recordset();
    const int before = rs.absolutePosition();
    auto stayPut = [&] {
        if (before >= 0 && before < rs.recordCount())
            rs.setAbsolutePosition(before);
    };
    move(rs);
    if (!rs.hasCurrent()) {
        stayPut();
        return Landing::NoRow;
    }
    // A record another program deleted since the walk read its key is no
    // record to take: the form stays, and the clerk is told.
    bool gone = false;
    try {
        gone = !episodeStore(*this).convertedRecord(rs.bookmark());
    } catch (const platform::db::DbError& e) {
        if (e.code() != 0) {
            // The engine failed (a file held): the walk stays on the record
            // on show, so that the next step takes the one beside it.
            try {
                stayPut();
            } catch (const platform::db::DbError&) {
            }
            throw;
        }
        gone = true;
    }
    if (gone) {
        stayPut();
        platform::msgBox(kKonvGone, platform::Critical, QStringLiteral("Hiba"));
        return Landing::Kept;
    }
    // The record on show keeps what the clerk typed and booked.
    if (isKonvOnShow(rs))
        return Landing::Taken;
    if (!leaveUnsavedRecord()) {
        stayPut();
        return Landing::Kept;
    }
    takeKonvRow();
    return Landing::Taken;
}

bool kezdo::leaveUnsavedRecord()
{
    if (session.reviews())
        return true;
    // Only this entry's own items make it unsaved; knowing that reads and
    // writes nothing.
    if (session.entryItems().isEmpty())
        return true;
    if (showBox(newEpisodeQuestion()) != MsgResult::Yes)
        return false;
    return forgetUnsavedItems();
}

bool kezdo::konvStillAsShown(QString* refusal)
{
    const std::optional<KonvRecord> now = episodeStore(*this).convertedRecord(session.konvKey());
    if (!now) {
        *refusal = kKonvGone;
        return false;
    }
    if (!session.konvRecord() || !sameRecord(*now, *session.konvRecord())) {
        *refusal = kKonvChanged;
        return false;
    }
    return true;
}

void kezdo::showWardBoxFor(bool converted)
{
    Text11->setVisible(converted);
    Label6->setVisible(converted);
    DBCombo1->setVisible(!converted);
    if (converted)
        return;
    // For an episode typed by hand the clerk picks the ward from the list;
    // the care type shown is that ward's, never the previous record's.
    Label6->clear();
    Label4->clear();
    DBCombo1->setText(Text11->text());
    careTypeLookup(DBCombo1->text());
}

bool kezdo::forgetUnsavedItems(const QString& what)
{
    // Only the items this entry added go: whatever else is booked under the
    // identifier on show (another program's episode or entry that took it)
    // stays. An entry without items writes nothing.
    if (session.entryItems().isEmpty())
        return true;
    gate::Step forget;
    if (!what.isEmpty())
        forget.failed = what;
    forget.write = [&] {
        episodeStore(*this).deleteEntryItems(session.entryItems(), session.entryReserved());
        return gate::Outcome::stored();
    };
    if (!gate::run(*enteredData(), forget).done())
        return false;
    session.forgetEntryItems();
    gate::afterCommit(Data8, {}, [this] { showOnShowItems(); });
    return true;
}

void kezdo::markStoredByIdentifier()
{
    const qint64 id = session.identifier();
    session.identifierLookedUp(id > 0 && episodeStore(*this).episodeExists(id));
}

void kezdo::feldolg_Click()
{
    if (ward)
        return ward->feldolg_Click();
    SSPanel22->setCaption(QString());
    for (int k = 0; k < kSlotCount; ++k) {
        slotCode(k)->clear();
        slotDuration(k)->setText(QString());
    }
    // Every set-up starts clean: saving adds a new episode.
    session.enterProcessing();
    SSCommand30->hide();
    SSCommand1->show();
    hideSurgeryDelete();
    // The items grid first shows with the frame: pointed at the new
    // episode's items before, it never counts the whole item table.
    showEntryItems();
    SSFrame1->show();

    // "Új" takes the next record; a review before may have hidden it.
    for (QWidget* w : std::initializer_list<QWidget*>{SSCommand8, SSCommand9, SSCommand25, SSCommand10, Text12,
                                                      SSCommand14})
        w->show();
    SSCommand15->hide();
    SSCommand16->hide();
    SSCheck3->setChecked(true);
    SSCheck4->setChecked(false);
    paintText(SSCheck4, QColor());
    DBCombo1->hide();
    Text11->show();
    Text11->clear();
    Label6->show();
    Label6->clear();
    Label7->show();
    Label8->show();

    const QDateTime now = platform::Clock::now();
    MaskEdBox1->setText(platform::shortDateText(now.date()));
    MaskEdBox3->setText(platform::shortDateText(now.date()));
    MaskEdBox2->setText(platform::timeText(now.time()).left(5));
    MaskEdBox4->setText(platform::timeText(now.time()).left(5));

    setMenusEnabled(false);
    Data2->refresh();
    Data10->setRecordSource(kUnprocessedKonv);
    Data10->refresh();
    auto& rs = Data10->recordset();
    if (rs.recordCount() == 0) {
        platform::msgBox(QStringLiteral("Nincs konvertált feldolgozandó adat!"), platform::Critical,
                         QStringLiteral("Figyelmeztetés"));
        SSFrame1->hide();
        session.findNothingToProcess();
        setMenusEnabled(true);
        return;
    }
    rs.moveLast();
    session.walkCounts(rs.recordCount());
    rs.moveFirst();
    takeKonvRow();
    session.walkTo(rs.absolutePosition());
}

void kezdo::SSCommand14_Click()
{
    if (ward)
        return ward->SSCommand14_Click();
    if (showBox(newEpisodeQuestion()) != MsgResult::Yes)
        return;
    if (!forgetUnsavedItems())
        return;
    Data10->setRecordSource(kUnprocessedKonv);
    Data10->refresh();
    uresit();

    if (session.mode() != Mode::Manual) {
        auto& rs = Data10->recordset();
        if (rs.recordCount() == 0) {
            // Nothing left to take: the next episode is typed by hand.
            session.walkTo(rs.absolutePosition());
            showWardBoxFor(false);
            platform::msgBox(kNoKonv, platform::OkOnly);
        } else {
            rs.moveLast();
            session.walkCounts(rs.recordCount());
            rs.moveFirst();
            takeKonvRow();
            session.walkTo(rs.absolutePosition());
        }
    }

    session.countSurgeriesAfresh();
    showOnShowItems();
    SSTab1->setEnabled(false);
}

// Moves the walk to a typed position and takes that record; a position
// outside the record set changes nothing. Returns whether it moved.
bool kezdo::jumpToKonv(const QString& typed)
{
    auto& rs = Data10->recordset();
    const long long position = leadingNumber(typed);
    if (rs.recordCount() == 0 || position < 0 || position >= rs.recordCount())
        return false;
    return goToKonv([&](platform::db::Recordset& r) { r.setAbsolutePosition(int(position)); }) == Landing::Taken;
}

void kezdo::SSCommand10_Click()
{
    if (jumpToKonv(Text12->text()))
        session.walkTo(Data10->recordset().absolutePosition() + 1);
    Text12->clear();
}

void kezdo::Text12_KeyPress(int& keyAscii)
{
    if (keyAscii != 13)
        return;
    if (jumpToKonv(Text12->text()))
        session.walkTo(Data10->recordset().absolutePosition());
    Text12->clear();
    keyAscii = 0;
}

void kezdo::SSCommand8_Click()
{
    auto& rs = Data10->recordset();
    const Landing landing = rs.recordCount() == 0 || rs.absolutePosition() <= 0
                                ? Landing::NoRow
                                : goToKonv([](platform::db::Recordset& r) { r.movePrevious(); });
    if (landing == Landing::NoRow) {
        session.walkTo(0);
        platform::msgBox(QStringLiteral("Adatbázis eleje!"), platform::OkOnly);
        return;
    }
    if (landing == Landing::Taken)
        session.walkTo(rs.absolutePosition());
}

void kezdo::SSCommand9_Click()
{
    auto& rs = Data10->recordset();
    const Landing landing = rs.recordCount() == 0 || rs.absolutePosition() >= session.walkCount() - 1
                                ? Landing::NoRow
                                : goToKonv([](platform::db::Recordset& r) { r.moveNext(); });
    if (landing == Landing::NoRow) {
        platform::msgBox(QStringLiteral("Adatbázis vége!"), platform::OkOnly);
        return;
    }
    if (landing == Landing::Taken)
        session.walkTo(rs.absolutePosition());
}

// ---- saving -----------------------------------------------------------------

namespace {

bool confirmed(const Message& m)
{
    return showBox(m) == MsgResult::Yes;
}

} // namespace

void kezdo::SSCommand1_Click()
{
    if (ward) {
        ward->SSCommand1_Click();
        return;
    }
    // The checks, the questions and the write are one step through the
    // gate, shaped as the modification's: the checks that need no answer
    // are looked at first, then the clerk is asked (with the checks the
    // answer lets through), then the store looks at the converted record on
    // show and asks its own question, then writes. A file another program
    // holds is waited for once.
    const EpisodeForm form = episodeForm(*this);
    const QList<SurgeryRow> surgeries = surgeriesFromForm(form);
    NewEpisode added;
    gate::Step save = newEpisodeStep(form, surgeries, added, kEpisodeNotStored);
    save.storeLook = std::exchange(save.look, [&]() -> std::optional<gate::Outcome> {
        // Nothing is asked of a save the files refuse already: a file
        // another program holds is waited for once, here, and refused.
        checkSaveWritable(*this);
        if (const std::optional<Refusal> refusal = saveRefusalBeforeQuestion(form, SaveButton::Felvitel))
            return gate::Outcome::refused({refusal->message.text, refusal->message.title, refusal->message.style});
        return std::nullopt;
    });
    save.storeAsk = std::exchange(
        save.ask, [&] { return !stoppedBySaveChecks(runSaveChecks(form, SaveButton::Felvitel, confirmed)); });
    const gate::Outcome outcome = gate::run(*enteredData(), save);
    if (!outcome.done())
        return;
    const qint64 given = added.given;
    const std::array<qint64, kSlotCount>& slotRows = added.slotRows;

    const QString succeeded = showSavedEpisode(given, added.stored);
    showStoredForms();
    // The slots stand for the rows just stored from them: an item added to
    // one now is that row's, blank slots before it or not. What a later
    // modification compares with is what the boxes show; nothing is read.
    if (!program().isWard()) {
        LoadedEpisode& loaded = *session.loaded();
        loaded.form = episodeFormAsShown(*this);
        loaded.slotRows = slotRows;
    }
    gate::afterCommit(Data3, {}, [this] { refreshEpisodeWalk(); });
    platform::msgBox(succeeded, platform::OkOnly);
    // A converted record stored shows its box ticked, as the walk shows it.
    if (form.mode == Mode::Processing)
        SSCheck1->show();
}

gate::Step kezdo::newEpisodeStep(const EpisodeForm& form, const QList<SurgeryRow>& surgeries, NewEpisode& save,
                                 const QString& failed)
{
    const auto notStored = [](const QString& why) {
        return gate::Outcome::refused(
            {kEpisodeNotStored + QLatin1Char('\n') + why, QStringLiteral("Hiba"), platform::Critical});
    };
    gate::Step step;
    step.failed = failed;
    if (form.mode == Mode::Processing) {
        step.look = [this, &save, notStored]() -> std::optional<gate::Outcome> {
            // The record whose data the form shows, wherever the walk
            // stands, while its key still holds it; the store checks it
            // again.
            QString refusal;
            if (!konvStillAsShown(&refusal))
                return notStored(refusal);
            save.konv = *session.konvRecord();
            // The question is asked only of a save the files let through: a
            // file another program holds is waited for once, here, and
            // refused without asking.
            checkSaveWritable(*this);
            return std::nullopt;
        };
        step.ask = [this, &save] {
            // Asked before anything is written: the episode, the last
            // identifier and the record's mark are stored together.
            const bool anotherWard = showBox(anotherWardQuestion()) == MsgResult::Yes;
            save.mark = KonvMark{session.konvKey(), !anotherWard, *session.konvRecord()};
            return true;
        };
        // The mark is written in the episode's transaction, the converted
        // file attached to it.
        step.attach = convertedData();
        step.attachAs = kConvertedAs;
    }
    step.write = [this, &form, &surgeries, &save, notStored]() -> gate::Outcome {
        try {
            save.given = episodeStore(*this).saveNew(rowFromForm(form, save.konv ? &*save.konv : nullptr), surgeries,
                                                     save.mark, session.entryItems(), session.entryReserved(),
                                                     &save.slotRows, &save.stored);
        } catch (const SaveError& e) {
            return notStored(e.message());
        }
        return gate::Outcome::stored();
    };
    return step;
}

bool kezdo::stoppedBySaveChecks(const SaveCheckResult& checks)
{
    if (checks.verdict == SaveVerdict::Refused) {
        showBox(checks.refusal.message);
        focusControl(*this, checks.refusal.focus);
    }
    return checks.verdict != SaveVerdict::Go;
}

// The entry's items are the stored episode's now; the form shows the
// identifier the episode was given, which differs from the one on show when
// another program took that meanwhile. Gives the box that tells the save.
QString kezdo::showSavedEpisode(qint64 given, const std::optional<EpisodeOnShow>& stored)
{
    const QString id = QString::number(given);
    const bool renumbered = session.identifier() != given;
    // The episode just stored is the one on show: its certificate and the
    // items added to it from now on are its own.
    session.storeEntry(stored, given);
    // Stored is stored: the items grid reads the episode's items once the
    // file is free, whoever took it after the commit.
    gate::afterCommit(Data8, {}, [this, id] { showItemsOf(id); });
    return renumbered ? kSaveSucceeded + QStringLiteral("\nAz azonosítót közben egy másik adatlap kapta meg, "
                                                        "ez az adatlap a(z) %1 azonosítóval került tárolásra.")
                                             .arg(id)
                      : kSaveSucceeded;
}

void kezdo::SSCommand30_Click()
{
    const QString notChanged = QStringLiteral("A módosítás nem sikerült, semmi nem változott!");
    const EpisodeForm form = episodeForm(*this);
    // The checks' reads, the questions and the write are one step through
    // the gate: a file another program holds is waited for once, and a read
    // refused before a question is told as the write's refusal is.
    gate::Step modify;
    modify.failed = notChanged;
    modify.look = [&]() -> std::optional<gate::Outcome> {
        if (std::optional<gate::Outcome> refused = modificationRefusedBeforeAsking())
            return refused;
        if (const std::optional<Refusal> refusal = saveRefusalBeforeQuestion(form, SaveButton::Modosit))
            return gate::Outcome::refused({refusal->message.text, refusal->message.title, refusal->message.style});
        return std::nullopt;
    };
    modify.ask = [&] { return !stoppedBySaveChecks(runSaveChecks(form, SaveButton::Modosit, confirmed)); };
    modify.writes = [&] { return !episodeStore(*this).modificationWritesNothing(session.loaded().get(), form); };
    // The store checks the episode on show and writes; the form takes what
    // was written only once it is committed.
    // Surgeries beyond the ten the slots show are in no slot, so they stay
    // as stored, like any other surgery whose code the clerk took out.
    modify.write = [&] { return writeShownModification(form, notChanged); };
    // Modified is modified: the surgeries grid reads again once the file is free.
    modify.shows = Data6;
    modify.afterCommit = [this] { Data6->refresh(); };
    if (gate::run(*enteredData(), modify).done())
        showStoredForms();
}

std::optional<gate::Outcome> kezdo::modificationRefusedBeforeAsking()
{
    // Nothing is asked of a modification that cannot be written: a file
    // another program holds is waited for once, here, and an episode that
    // another program deleted or replaced since it was loaded is refused.
    enteredData()->checkWritable();
    const std::optional<EpisodeOnShow> onShow = session.episodeOnShow();
    if (onShow && !stillOnShow(*enteredData(), onShow))
        return gate::Outcome::gone({kModifiedEpisodeGone, QStringLiteral("Hiba"), platform::Critical});
    return std::nullopt;
}

gate::Outcome kezdo::writeShownModification(const EpisodeForm& form, const QString& refusedFirstLine)
{
    try {
        // The episode modified is the one shown, while it is stored.
        if (!modifyShownEpisode(form))
            return gate::Outcome::gone({kModifiedEpisodeGone, QStringLiteral("Hiba"), platform::Critical});
    } catch (const SaveError& e) {
        return gate::Outcome::refused(
            {refusedFirstLine + QLatin1Char('\n') + e.message(), QStringLiteral("Hiba"), platform::Critical});
    }
    return gate::Outcome::stored();
}

// Only what the clerk changed since the load is written: another program
// may have changed the episode while it was on show, and the form's older
// values must not overwrite that. A form that no load put on screen has
// nothing to be compared with, and is not written.
bool kezdo::modifyShownEpisode(const episode::EpisodeForm& form)
{
    const std::shared_ptr<LoadedEpisode>& loaded = session.loaded();
    if (!loaded || loaded->form.identifier != form.identifier)
        throw SaveError(QStringLiteral("A módosítandó adatlap nincs betöltve!"));
    EpisodeStore store = episodeStore(*this);
    const EpisodeChanges changes = store.changesSinceLoad(*loaded, form);
    // Another patient stored meanwhile under the identifier is not written
    // to, nor is an untouched form told stored.
    std::optional<EpisodeOnShow> onShow = session.episodeOnShow();
    if (!onShow || onShow->azonosito != changes.azonosito)
        return false;
    const auto rows = store.modifyOnShow(*onShow, changes);
    if (!rows)
        return false;
    session.storeModification(*onShow);
    if (changes.isEmpty())
        return true;
    // The next modification starts from what is stored now: what was
    // written, and the rows of blanked slots, which stay.
    *loaded = EpisodeStore::loadedAfterModify(*loaded, form, *rows);
    return true;
}

// After a save the form shows what was stored: a blank sequence number and
// outcome are stored as "0".
void kezdo::showStoredForms()
{
    if (isBlank(Text14->text()))
        Text14->setText(QStringLiteral("0"));
    if (isBlank(Text25->text()))
        showOutcome(*this, QStringLiteral("0"));
}

// A new episode joins the walk, as a row added through it would: re-read the
// walk and stand on the same position again. A modified episode does not go
// through here: it keeps its place in the walk it was found by, even when its
// register number no longer matches, so "next" goes on from it (its values are
// read afresh anyway, as the record set drops its cache on every change).
void kezdo::refreshEpisodeWalk()
{
    auto& rs = Data3->recordset();
    const int position = rs.absolutePosition();
    Data3->refresh();
    auto& fresh = Data3->recordset();
    if (position >= 0 && position < fresh.recordCount())
        fresh.setAbsolutePosition(position);
}

// ---- loading, review, find --------------------------------------------------

// The header of a stored episode, field by field, with its own care type
// last: writing the ward code looks the ward's current one up, and the
// header never keeps that, nor the one of the episode shown before.
void kezdo::showEpisodeHeader(const episode::EpisodeRow& r)
{
    Text6->setText(r.intKod);
    if (ward)
        Text11->setText(r.okod);
    DBCombo1->setText(r.okod);
    setComboText(Combo2, r.ojele);
    {
        // The ward form's load leaves the marking of kept patient data as
        // it is; a register number the clerk types still ends it.
        const QSignalBlocker keepMarking(ward ? Text3.get() : nullptr);
        Text3->setText(r.tSzam);
    }
    Text4->setText(r.taj);
    // A date or time the box cannot show leaves it blank, never with what
    // it showed before (the clearing's today and now).
    MaskEdBox1->showStored(r.fdat);
    MaskEdBox2->showStored(shownTime(r.fido));
    MaskEdBox3->showStored(r.tdat);
    MaskEdBox4->showStored(shownTime(r.tido));
    SSCheck2->setChecked(r.vjel);
    Text14->setText(r.tsor);
    showOutcome(*this, r.tovsors);
    Label4->setText(shownCareType(r.intTipus));
    SSPanel22->setCaption(institutionIdentifier(Text6->text(), Label4->text(), DBCombo1->text()));
}

void kezdo::olvasdata3t()
{
    if (!showCurrentEpisode())
        platform::msgBox(QStringLiteral("Nincs adat!"), platform::Critical, QStringLiteral("Figyelmeztetés!"));
}

bool kezdo::showCurrentEpisode()
{
    // A file another program holds refuses the load before anything on
    // show is cleared: the form never shows half an episode. The episode,
    // its items and surgeries are all in the entered data; a file the load
    // does not read, held, refuses nothing.
    const gate::ReadsAsOne still({enteredData()});
    // The surgical form starts the episode from a cleared form; the ward
    // form is written over what it shows, and with no row keeps it all.
    if (!ward)
        uresit();
    auto& rs = Data3->recordset();
    if (rs.recordCount() == 0 || !rs.hasCurrent()) {
        // The surgical form was cleared: a new episode under the next free
        // identifier. The ward form keeps what it shows, but no stored
        // episode is on show.
        if (ward)
            session.loadFoundNothing();
        return false;
    }
    const EpisodeRow r = episodeFromRecord(rs);
    // The row read is the episode on show, whoever is stored under its
    // identifier later. What the load puts on screen is what a
    // modification compares with; each slot remembers the row it shows, so
    // two slots of one code stay two rows.
    LoadedEpisode& loaded = session.loadEpisode(EpisodeOnShow{r.azonosito, rs.bookmark().toLongLong(),
                                                              rs.value(QStringLiteral("T_szam")).toString(),
                                                              rs.value(QStringLiteral("Fdat")).toString(),
                                                              rs.value(QStringLiteral("Fido")).toString()});
    showEpisodeHeader(r);
    // The row just read is stored; the ward program's callers look its
    // identifier up.
    if (!ward)
        session.identifierLookedUp(true);
    showItemsOf(session.identifierText());
    if (!program().isWard()) { // no surgeries in the ward program
        Data6->setRecordSource(kSurgeriesOfEpisode, {session.identifierText()});
        Data6->refresh();
        if (Data6->recordset().recordCount() > 0) {
            // The slots show the first ten surgeries; the surgery grid lists them all.
            QList<qint64> rowids;
            const SlotContents placed = slotsFromSurgeries(surgeriesFromRecordset(Data6->recordset(), &rowids));
            for (int k = 0; k < kSlotCount; ++k)
                slotCode(k)->setText(placed.codes[k]);
            for (int k = 0; k < kSlotCount; ++k)
                slotDuration(k)->showStored(placed.durations[k] == kEmptyTime ? QString() : placed.durations[k]);
            for (int k = 0; k < kSlotCount && k < rowids.size(); ++k)
                loaded.slotRows[k] = rowids[k];
            entry::datell(*this);
        }
    }
    loaded.form = episodeForm(*this);
    return true;
}

void kezdo::showWalkCount()
{
    // Another program may have added or deleted episodes since the walk was
    // counted; the record set puts its count right when the walk meets an
    // end, and the count beside the position follows it.
    const int episodes = Data3->recordset().recordCount();
    if (session.walkCount() != episodes)
        session.walkCounts(episodes);
}

void kezdo::stepReviewWalk(bool forward, int position)
{
    auto& rs = Data3->recordset();
    const int positionBefore = session.walkPosition();
    const int rowBefore = rs.absolutePosition();
    try {
        if (rs.recordCount() > 0) {
            if (forward)
                rs.moveNext();
            else
                rs.movePrevious();
        }
        // A row another program deleted since the walk read its key reads
        // as a row without an identifier: there is no episode to show.
        if (rs.hasCurrent() && !rs.value(QStringLiteral("Azonosito")).isValid()) {
            passOverDeletedEpisode(rowBefore);
            return;
        }
        session.walkTo(position);
        showWalkCount();
        olvasdata3t();
    } catch (const platform::db::DbError&) {
        // The episode on show stays the one beside the position: the next
        // step goes on from it, not from the row the refused one reached.
        session.walkTo(positionBefore);
        try {
            if (rowBefore >= 0 && rowBefore != rs.absolutePosition())
                rs.setAbsolutePosition(rowBefore);
        } catch (const platform::db::DbError&) {
        }
        throw;
    }
}

void kezdo::passOverDeletedEpisode(int rowBefore)
{
    // The walk is read again without the deleted row and stands on the
    // episode on show, which stays on the form: the next step goes on from
    // it to the episode beyond the deleted one, and the position and count
    // beside it are those of the walk as stored now.
    Data3->refresh();
    auto& rs = Data3->recordset();
    const std::optional<EpisodeOnShow> onShow = session.episodeOnShow();
    bool placed = false;
    if (onShow) {
        try {
            rs.setBookmark(onShow->rowid);
            placed = true;
        } catch (const platform::db::DbError&) {
            // The episode on show went too: the walk stands where it stood.
        }
    }
    if (!placed && rs.recordCount() > 0)
        rs.setAbsolutePosition(std::clamp(rowBefore, 0, rs.recordCount() - 1));
    session.walkCounts(rs.recordCount());
    session.walkTo(rs.hasCurrent() ? rs.absolutePosition() + 1 : 0);
    platform::msgBox(QStringLiteral("Nincs adat!"), platform::Critical, QStringLiteral("Figyelmeztetés!"));
}

void kezdo::countWalksAhead()
{
    if (ward || m_destroying)
        return;
    const std::pair<std::shared_ptr<platform::db::Database>, QString> walks[] = {
        {m_enteredData, kAllEpisodes}, {m_convertedData, kUnprocessedKonv}};
    for (const auto& [file, source] : walks) {
        if (!file || platform::db::Database::transactionOpenAnywhere() || !file->readableNow())
            continue;
        try {
            platform::db::DataConnection walk(QStringLiteral("countAhead"));
            walk.setDatabase(file);
            walk.setRecordSource(source);
            walk.refresh();
            (void)walk.recordset().recordCount();
        } catch (const platform::db::DbError&) {
            // Counted again when the mode opens, where a refusal is told.
        }
    }
}

int kezdo::pointItemsAtFirstEpisode()
{
    // The review's frame shows the items grid: pointed first at the first
    // episode's items, it never counts the whole item table on its way.
    auto& rs = Data3->recordset();
    const int episodes = rs.recordCount();
    if (episodes > 0)
        rs.moveFirst();
    showItemsOf(rs.hasCurrent() ? rs.text(QStringLiteral("Azonosito")) : QString());
    return episodes;
}

void kezdo::tete_Click()
{
    if (ward)
        return ward->tete_Click();
    session.enterReview();
    uresit();
    const int episodes = pointItemsAtFirstEpisode();
    DBCombo1->show();
    SSPanel22->setCaption(QString());
    SSFrame1->show();
    SSCommand15->show();
    SSCommand16->show();
    session.startWalk(1, episodes);
    Label7->show();
    Label8->show();
    DBGrid4->hide();
    SSCommand30->show();
    SSCommand1->hide();
    SSCommand25->show();

    olvasdata3t();
    entry::haures(*this);

    Text11->hide();
    Label6->hide();
    // Ticked only when the episode on show is stored: a review that found
    // nothing shows the next free identifier.
    markStoredByIdentifier();
    SSCommand14->hide();
    // The header keeps the care type the load showed: the episode's own,
    // which a modification stores back, not its ward's current one.
}

void kezdo::SSCommand15_Click()
{
    if (ward)
        return ward->SSCommand15_Click();
    const int position = session.walkPosition() - 1;
    if (position <= 0) {
        platform::msgBox(QStringLiteral("Adatbázis eleje!"), platform::OkOnly);
        session.walkTo(1);
        return;
    }
    stepReviewWalk(false, position);
    markStoredByIdentifier();
    entry::haures(*this);
}

void kezdo::SSCommand16_Click()
{
    if (ward)
        return ward->SSCommand16_Click();
    const int position = session.walkPosition() + 1;
    const int count = session.walkCount();
    if (count < position) {
        platform::msgBox(QStringLiteral("Adatbázis vége!"), platform::OkOnly);
        session.walkTo(count);
        return;
    }
    stepReviewWalk(true, position);
    markStoredByIdentifier();
    entry::haures(*this);
}

void kezdo::SSCommand25_Click()
{
    SSFrame7->show();
    Text19->setFocus();
}

void kezdo::SSCommand27_Click()
{
    SSFrame7->hide();
}

void kezdo::SSCommand26_Click()
{
    SSFrame7->hide();
    const QString wanted = Text19->text();
    const bool blank = isBlank(wanted);
    if (session.reviews()) {
        // A find that selects nothing leaves the walk, and the episode on
        // show with it, as they were.
        const QString source = blank ? kAllEpisodes : kEpisodesOfRegister;
        platform::db::DataConnection probe(QStringLiteral("episodeFind"));
        probe.setDatabase(Data3->database());
        probe.setRecordSource(source, blank ? QVariantList{} : QVariantList{wanted});
        probe.refresh();
        if (probe.recordset().recordCount() == 0 || !startFoundWalk(Data3, source, blank, wanted))
            return;
        session.walkTo(1);
        olvasdata3t();
        markStoredByIdentifier();
            return;
    }

    // A find that selects no converted record leaves the record on show,
    // and the walk it belongs to, as they were: the save still marks it.
    const QString source = blank ? kAllKonv : kKonvOfRegister;
    const QVariantList params = blank ? QVariantList{} : QVariantList{wanted};
    platform::db::DataConnection probe(QStringLiteral("konvFind"));
    probe.setDatabase(Data10->database());
    probe.setRecordSource(source, params);
    probe.refresh();
    auto& found = probe.recordset();
    if (found.recordCount() == 0)
        return;
    // A find that lands on the record on show changes nothing on the form;
    // leaving an unsaved record with items is asked first.
    found.moveFirst();
    const bool toRecordOnShow = isKonvOnShow(found);
    if (!toRecordOnShow && !leaveUnsavedRecord())
        return;
    if (!startFoundWalk(Data10, source, blank, wanted))
        return;
    if (!isKonvOnShow(Data10->recordset())) {
        // Another program changed the first record since the probe.
        if (toRecordOnShow && !leaveUnsavedRecord())
            return;
        takeKonvRow();
    }
    session.walkTo(Data10->recordset().absolutePosition());
}

// Points the connection at what the find selects (everything for a blank
// register number), counts it for the walk and stands on its first row.
// False when the find selected nothing.
bool kezdo::startFoundWalk(platform::db::DataConnection* conn, const QString& source, bool all,
                           const QString& wanted)
{
    conn->setRecordSource(source, all ? QVariantList{} : QVariantList{wanted});
    conn->refresh();
    auto& rs = conn->recordset();
    if (rs.recordCount() == 0)
        return false;
    rs.moveLast();
    session.walkCounts(rs.recordCount());
    rs.moveFirst();
    return true;
}

void kezdo::Text19_KeyPress(int& keyAscii)
{
    if (keyAscii == 13) {
        keyAscii = 0;
        SSCommand26_Click();
    }
}

void kezdo::showKonvHeader(const episode::KonvFormFields& f)
{
    Text6->setText(f.text6);
    Label6->setText(f.label6);
    Text11->setText(f.text11);
    Text3->setText(f.text3);
    Text4->setText(f.text4);
    Text14->setText(f.text14);
    // A date or time the box cannot show ("2005/08/20") leaves it blank,
    // so the save asks for it instead of storing today or now.
    MaskEdBox1->showStored(f.maskEdBox1);
    MaskEdBox2->showStored(f.maskEdBox2);
    MaskEdBox3->showStored(f.maskEdBox3);
    MaskEdBox4->showStored(f.maskEdBox4);
    // The session counts a record already processed as stored; its box
    // shows only then.
    SSCheck1->setVisible(f.ssCheck1);
    // A ward code equal to the one before changes no text and looks nothing
    // up: the care type and the panel are this record's all the same.
    careTypeLookup(Text11->text());
}
