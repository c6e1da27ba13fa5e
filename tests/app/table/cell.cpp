/*
 * Builds the world each step-table cell runs in and plays another program's edits on it. The Cell
 * constructor makes a temporary folder (in /dev/shm when that is a writable directory), copies
 * into it the three data files of one seeded folder kept per program, fixes the date format and
 * clock, maps drives a: and c: to subfolders, and installs a recording print device and CellBoxes
 * as the message box service; the destructor puts these back. CellBoxes answers every question
 * and, at the first box, runs the move the test has queued in whileAsked. applyMove opens the
 * shown row's file, or the entered data file, through testsupport::OtherProgram and edits it
 * there, using identityColumns, changedColumn and otherValue to pick the columns it touches and
 * the values it gives them.
 */
#include "tests/app/table/cell.h"

#include "app/common/datafolder.h"
#include "app/common/module1.h"
#include "platform/db/dataconnection.h"
#include "platform/print/printer.h"
#include "platform/sys/files.h"
#include "platform/ui/events.h"
#include "tests/support/otherprogram.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <map>

#include <gtest/gtest.h>

namespace steptable {

// Gives the words each move adds to a cell's test name, so every enumerator needs its own distinct
// text here.
const char* moveName(Move move)
{
    switch (move) {
    case Move::ChangeField:
        return "changes_a_field";
    case Move::Delete:
        return "deletes_it";
    case Move::DeleteAndReuseRowid:
        return "stores_another_under_its_rowid";
    case Move::AnotherPatient:
        return "stores_another_patient_under_the_identifier";
    case Move::AddItemOrSurgery:
        return "adds_an_item_or_surgery";
    case Move::TakeIdentifier:
        return "takes_the_identifier";
    case Move::HoldFile:
        return "holds_the_file";
    case Move::AnotherPatientBeside:
        return "stores_another_patient_beside_it_under_the_identifier";
    case Move::SameRegisterAgain:
        return "stores_the_register_number_again_under_its_identifier_and_row";
    case Move::SameRegisterAgainSameDay:
        return "stores_the_register_number_again_the_same_day_at_another_time";
    case Move::LowerLast:
        return "lowers_the_last_identifier";
    }
    // Reached only for a value that no case names.
    return "";
}

platform::MsgResult CellBoxes::show(const platform::MsgBoxRequest& request)
{
    // Any box with more than one button counts as a question and gets an answer below; a box with
    // Ok alone is only recorded.
    const bool question = request.buttons == platform::MsgButtons::YesNo
                          || request.buttons == platform::MsgButtons::YesNoCancel
                          || request.buttons == platform::MsgButtons::OkCancel;
    // The clerk reading a box keeps no file from another program.
    EXPECT_FALSE(request.transactionOpen) << "a box came up while a transaction was open: "
                                          << request.text.toStdString();
    // asked is set before the move runs, and std::exchange empties whileAsked before calling it,
    // so a box the move itself raises, or any later box, does not run the move a second time.
    if (whileAsked) {
        asked = true;
        std::exchange(whileAsked, {})();
    }
    // Painting the window and every visible grid viewport while the box is up runs their paint
    // code against rows the move may just have changed, as a modal box lets the window behind it
    // repaint.
    if (window) {
        window->repaint();
        for (QAbstractScrollArea* area : window->findChildren<QAbstractScrollArea*>())
            if (area->isVisible())
                area->viewport()->repaint();
    }
    // The offer of another ward gets anotherWard (No unless a step sets Yes); OkCancel gets Ok;
    // YesNo and YesNoCancel get Yes. The answer is given before the base service's show, whose
    // result is returned.
    if (question)
        answer(request.text.startsWith(QStringLiteral("Kívánja más osztályhoz")) ? anotherWard
               : request.buttons == platform::MsgButtons::OkCancel                ? platform::MsgResult::Ok
                                                                                  : platform::MsgResult::Yes);
    return ScriptedMsgBoxService::show(request);
}

namespace {

// Three episodes with identifiers 1 to 3 and register numbers 700000001 to 700000003, the last
// identifier issued set to 3, and two items each (X1 and Y1 for episode 1). A surgical program
// also gets one surgery per episode, and the items are tied to it. The converted file gets three
// records, 800000001 to 800000003.
void seed(platform::db::Database& entered, platform::db::Database& converted, bool surgical)
{
    entered.exec(QStringLiteral("insert into intadatok (int_kod, Int_neve) values ('1234', 'Próba Kórház')"));
    entered.exec(QStringLiteral("update \"Utolso azonosito\" set UTOLSO = 3"));
    for (int i = 1; i <= 3; ++i) {
        const QString id = QString::number(i);
        entered.exec(QStringLiteral("insert into alap (Azonosito, Int_kod, Int_tipus, T_szam, Taj, Tsor, Fdat, Fido,"
                                    " Okod, Tdat, Tido, Ojele, Vjel, Manuális)"
                                    " values (?, '1234', 'E', ?, '123456788', '1', '2005.08.01.', '08:00:00',"
                                    " '0111', '2005.08.05.', '10:00:00', '0', 0, 1)"),
                     {i, QString::number(700000000 + i)});
        // For example, episode 2 gets surgery code 51002; a ward program gets none.
        const QString mkod = surgical ? QStringLiteral("5100") + id : QString();
        if (surgical)
            entered.exec(QStringLiteral("insert into műtétek (Azonosito, Mkod, Mmegnevezés, Mido, AzonB)"
                                        " values (?, ?, 'Műtét', '01:30:00', '0')"),
                         {id, mkod});
        for (const char* rkod : {"X", "Y"}) {
            entered.exec(QStringLiteral("insert into Ráfkódok (Azonosito, Rkod, Rmegnevezés, Rmen, Tipus, Manuális,"
                                        " Fdat) values (?, ?, 'Tétel', '1,00', 'G', 1, '2005.08.01.')"),
                         {id, QString::fromLatin1(rkod) + id});
            // last_insert_rowid() keeps this update on the item just inserted, tying it to the
            // episode's surgery through Mkod, AzonB and Mido.
            if (surgical)
                entered.exec(QStringLiteral("update Ráfkódok set AzonB = '0', Mkod = ?, Mido = '01:30:00'"
                                            " where rowid = last_insert_rowid()"),
                             {mkod});
        }
    }
    // Feldolgozva 0 leaves each record unprocessed, so processing and the viewer's unprocessed
    // list see all three.
    for (int i = 1; i <= 3; ++i)
        converted.exec(QStringLiteral("insert into konv (Munkahely_azon, Torzsszam, Szemelyaz, Sorszám, Felv_dat, "
                                      "Felv_tim, Tav_dat, Tav_tim, Tov_sors, Betegseg, Beavatkoz, Feldolgozva) "
                                      "values ('1234E0111', ?, '123456788', '01', '2005.08.24', '08:05:00', "
                                      "'2005.08.30', '12:40:00', '3', 'I2100', NULL, 0)"),
                       {QString::number(800000000 + i)});
}

} // namespace

namespace {

// Cells write and sync their files often: in memory when the system offers
// a memory file system, they cost no disk waits.
QString cellFolderTemplate()
{
    const QFileInfo shm(QStringLiteral("/dev/shm"));
    return shm.isDir() && shm.isWritable() ? QStringLiteral("/dev/shm/steptable-XXXXXX")
                                           : QDir::temp().filePath(QStringLiteral("steptable-XXXXXX"));
}

} // namespace

// The steps run in order: the working folder is saved before the cell folder becomes current, and
// the regional settings pin formats and the clock to 2005.08.24 09:59:00, so dates typed and
// stored are the same in every cell.
Cell::Cell(const ProgramInfo& info) : program(info), m_dir(cellFolderTemplate())
{
    EXPECT_TRUE(m_dir.isValid());
    m_previousFolder = QDir::currentPath();
    resetProgramEnd();
    platform::ActivationTracker::instance().reset();
    m_regional.emplace(QStringLiteral("%Y.%m.%d."), QStringLiteral("%H:%M:%S"),
                       QDateTime(QDate(2005, 8, 24), QTime(9, 59, 0)));
    // Every cell starts from copies of one seeded folder per program.
    static std::map<QString, std::unique_ptr<QTemporaryDir>> seeded;
    // The map outlives every cell: the first cell of a program builds and seeds the folder, and
    // each later cell of that program only copies the three files from it.
    std::unique_ptr<QTemporaryDir>& source = seeded[program.name];
    const QStringList files = {program.enteredDataFile, program.codeTableFile, program.convertedFile};
    if (!source) {
        source = std::make_unique<QTemporaryDir>(cellFolderTemplate());
        QString error;
        EXPECT_TRUE(makeDataFolder(source->path(), program, &error)) << error.toStdString();
        auto entered = platform::db::Database::open(source->filePath(program.enteredDataFile));
        auto converted = platform::db::Database::open(source->filePath(program.convertedFile));
        // Only surgical programs get surgeries.
        seed(*entered, *converted, !ward());
    }
    for (const QString& file : files)
        EXPECT_TRUE(QFile::copy(source->filePath(file), path(file))) << file.toStdString();
    // Once this folder is current, relative file names resolve inside the cell's own folder.
    EXPECT_TRUE(QDir::setCurrent(m_dir.path()));
    // The drives the import and the export name: c: and the diskette a:.
    for (const char* drive : {"a", "c/export"})
        QDir(m_dir.path()).mkpath(QString::fromLatin1(drive));
    // Drive folders are set only after mkpath above has created the a and c subfolders they point
    // to.
    platform::setDriveFolder(u'a', path(QStringLiteral("a")));
    platform::setDriveFolder(u'c', path(QStringLiteral("c")));
    ProgramInfo::setCurrent(program);
    platform::setDefaultMsgBoxTitle(program.name);
    // The raw pointer is kept before ownership passes to installPrintDevice, so printed() can read
    // the recorded documents later.
    auto device = std::make_unique<platform::RecordingDevice>(600);
    printer = device.get();
    platform::installPrintDevice(std::move(device));
    // The previous service is kept so the destructor can put it back.
    m_previousBoxes = &platform::msgBoxService();
    platform::setMsgBoxService(&boxes);
    // A connection of the test's own to the entered data file, for the rowid and count queries the
    // steps make.
    entered = platform::db::Database::open(path(program.enteredDataFile));
}

Cell::~Cell()
{
    // The windows go first, while the message box service, the drives and the cell folder they
    // work on are still in place; the folder is restored last, before m_dir is removed as a
    // member.
    beside.reset();
    window.reset();
    entered.reset();
    platform::setMsgBoxService(m_previousBoxes);
    ProgramInfo::setCurrent(ProgramInfo::sebrix());
    m_regional.reset();
    platform::resetDrives();
    platform::ActivationTracker::instance().reset();
    resetProgramEnd();
    QDir::setCurrent(m_previousFolder);
}

QString Cell::path(const QString& file) const
{
    return QDir(m_dir.path()).filePath(file);
}

// Each call replaces any previous window.
kezdo& Cell::open()
{
    window = std::make_unique<kezdo>(program);
    // Start-up never sees another copy running, so it opens rather than refusing.
    window->anotherInstanceRunning = [] { return false; };
    window->show();
    QApplication::setActiveWindow(window.get());
    // Lets the show and activation handlers run before a step touches the window.
    QApplication::processEvents();
    return *window;
}

Snapshot Cell::snapshot() const
{
    // Only the entered data and converted files are compared; the code table file is not
    // snapshotted.
    return readSnapshot({path(program.enteredDataFile), path(program.convertedFile)});
}

QStringList Cell::printed() const
{
    QStringList out;
    for (const platform::RecordedDocument& doc : printer->documents())
        for (const auto& page : doc.pages)
            out << page.texts();
    return out;
}

// An unknown table records a failure and returns an empty list, so comparisons on identity columns
// then check the row id alone.
QStringList identityColumns(const QString& table)
{
    if (table == QStringLiteral("alap"))
        return {QStringLiteral("Azonosito"), QStringLiteral("T_szam"), QStringLiteral("Fdat"), QStringLiteral("Fido")};
    if (table == QStringLiteral("Ráfkódok"))
        return {QStringLiteral("Azonosito"), QStringLiteral("Rkod")};
    if (table == QStringLiteral("műtétek"))
        return {QStringLiteral("Azonosito"), QStringLiteral("Mkod")};
    if (table == QStringLiteral("konv"))
        return {QStringLiteral("Torzsszam"), QStringLiteral("Felv_dat")};
    if (table == QStringLiteral("Osztálykódok"))
        return {QStringLiteral("Okod")};
    if (table == QStringLiteral("intadatok"))
        return {QStringLiteral("int_kod")};
    ADD_FAILURE() << "no identity for " << table.toStdString();
    return {};
}

// The column returned is never one of the table's identity columns, so a ChangeField move keeps
// the row recognisable; intadatok and any table not named get Int_neve.
QString changedColumn(const QString& table)
{
    if (table == QStringLiteral("alap"))
        return QStringLiteral("Taj");
    if (table == QStringLiteral("Ráfkódok"))
        return QStringLiteral("Rmegnevezés");
    if (table == QStringLiteral("műtétek"))
        return QStringLiteral("Mmegnevezés");
    if (table == QStringLiteral("konv"))
        return QStringLiteral("Szemelyaz");
    if (table == QStringLiteral("Osztálykódok"))
        return QStringLiteral("Megnevezés");
    return QStringLiteral("Int_neve");
}

namespace {

// The value another program gives a column, one the seeded rows never hold.
QString otherValue(const QString& column)
{
    // For example, Azonosito 9 lies above the last issued identifier 3 that the seed sets.
    static const QMap<QString, QString> values = {
        {QStringLiteral("Azonosito"), QStringLiteral("9")},   {QStringLiteral("T_szam"), QStringLiteral("799999999")},
        {QStringLiteral("Fdat"), QStringLiteral("2005.04.20.")}, {QStringLiteral("Fido"), QStringLiteral("23:45:00")},
        {QStringLiteral("Taj"), QStringLiteral("111111110")},
        {QStringLiteral("Rkod"), QStringLiteral("Z9")},       {QStringLiteral("Mkod"), QStringLiteral("99999")},
        {QStringLiteral("Torzsszam"), QStringLiteral("799999999")},
        {QStringLiteral("Felv_dat"), QStringLiteral("2005.04.20")},
        {QStringLiteral("Okod"), QStringLiteral("0999")},     {QStringLiteral("int_kod"), QStringLiteral("9999")},
        {QStringLiteral("Szemelyaz"), QStringLiteral("111111110")},
    };
    // Columns not listed, such as Rmegnevezés or Int_neve, get this text.
    return values.value(column, QStringLiteral("Másik program"));
}

// Deletes by identifier, so the items and surgeries of every episode stored under that identifier
// go too.
void deleteEpisode(testsupport::OtherProgram& other, const QString& id, bool surgical)
{
    other.run(QStringLiteral("delete from alap where Azonosito = ?"), {id});
    other.run(QStringLiteral("delete from Ráfkódok where Azonosito = ?"), {id});
    if (surgical)
        other.run(QStringLiteral("delete from műtétek where Azonosito = ?"), {id});
}

// The item's code is W followed by code; in a surgical program it is tied to a new surgery of that
// code through Mkod and AzonB '0'.
void addItemAndSurgery(testsupport::OtherProgram& other, const QString& id, bool surgical, const QString& code)
{
    other.run(QStringLiteral("insert into Ráfkódok (Azonosito, Rkod, Rmegnevezés, Rmen, Tipus, Manuális, Fdat)"
                             " values (?, ?, 'Másik tétel', '2,00', 'G', 1, '2005.04.20.')"),
              {id, QStringLiteral("W") + code});
    if (surgical) {
        other.run(QStringLiteral("update Ráfkódok set AzonB = '0', Mkod = ? where rowid = last_insert_rowid()"), {code});
        other.run(QStringLiteral("insert into műtétek (Azonosito, Mkod, Mmegnevezés, Mido, AzonB)"
                                 " values (?, ?, 'Másik műtét', '02:00:00', '0')"),
                  {id, code});
    }
}

// Another patient's episode stored by the other program under `id`.
struct OtherPatient {
    const char* registerNumber;
    const char* tsor;
    const char* admitted; // time of admission on 2005.04.20.
    const char* discharged; // date
    const char* dischargedAt; // time
};

// Always the same social security number 111111110 and admission date 2005.04.20, which differ
// from the seeded episodes'.
void storeOtherPatient(testsupport::OtherProgram& other, const QString& id, const OtherPatient& p)
{
    other.run(QStringLiteral("insert into alap (Azonosito, Int_kod, Int_tipus, T_szam, Taj, Tsor, Fdat, Fido,"
                             " Okod, Tdat, Tido, Ojele, Vjel, Manuális)"
                             " values (?, '1234', 'E', ?, '111111110', ?, '2005.04.20.', ?, '0111', ?, ?, '0', 0, 1)"),
              {id, QString::fromLatin1(p.registerNumber), QString::fromLatin1(p.tsor), QString::fromLatin1(p.admitted),
               QString::fromLatin1(p.discharged), QString::fromLatin1(p.dischargedAt)});
}

} // namespace

void applyMove(Cell& cell, Move move)
{
    const Shown& s = cell.shown;
    const bool onTheRow = move == Move::ChangeField || move == Move::Delete || move == Move::DeleteAndReuseRowid;
    // Moves on the row itself open the file the row is stored in, for example the converted file
    // for a konv record; every other move works on the entered data file.
    testsupport::OtherProgram other(cell.path(onTheRow ? s.file : cell.program.enteredDataFile));
    const bool surgical = !cell.ward();
    switch (move) {
    case Move::ChangeField:
        // For an alap row this sets Taj to 111111110 on the shown row id.
        other.run(QStringLiteral("update \"%1\" set \"%2\" = ? where rowid = ?").arg(s.table, changedColumn(s.table)),
                  {otherValue(changedColumn(s.table)), s.rowid});
        break;
    case Move::Delete:
        if (s.table == QStringLiteral("alap"))
            deleteEpisode(other, s.identifier, surgical);
        else
            other.run(QStringLiteral("delete from \"%1\" where rowid = ?").arg(s.table), {s.rowid});
        break;
    // The row is copied to a temp table, deleted, given other identity values and inserted again
    // under the same row id, so the row id now names another row. For alap the copy gets Azonosito
    // 9 plus an item W99999, and a surgery 99999 in a surgical program.
    case Move::DeleteAndReuseRowid: {
        // Column names are quoted because they may hold accented letters or spaces.
        const QStringList columns = other.run(QStringLiteral("select name from pragma_table_info(?)"), {s.table});
        QStringList quotedColumns;
        for (const QString& c : columns)
            quotedColumns << u'"' + c + u'"';
        other.run(QStringLiteral("create temp table kept as select * from \"%1\" where rowid = ?").arg(s.table),
                  {s.rowid});
        if (s.table == QStringLiteral("alap"))
            deleteEpisode(other, s.identifier, surgical);
        else
            other.run(QStringLiteral("delete from \"%1\" where rowid = ?").arg(s.table), {s.rowid});
        for (const QString& c : identityColumns(s.table))
            other.run(QStringLiteral("update kept set \"%1\" = ?").arg(c), {otherValue(c)});
        // Naming rowid in the insert is what makes the row id reused rather than newly assigned.
        other.run(QStringLiteral("insert into \"%1\" (rowid, %2) select ?, %2 from kept")
                      .arg(s.table, quotedColumns.join(u',')),
                  {s.rowid});
        other.run(QStringLiteral("drop table kept"));
        if (s.table == QStringLiteral("alap"))
            addItemAndSurgery(other, otherValue(QStringLiteral("Azonosito")), surgical, QStringLiteral("99999"));
        break;
    }
    // Same identifier, another patient: register number 799999991 replaces the episode on show.
    case Move::AnotherPatient:
        deleteEpisode(other, s.identifier, surgical);
        storeOtherPatient(other, s.identifier, {"799999991", "1", "08:00:00", "2005.04.25.", "10:00:00"});
        addItemAndSurgery(other, s.identifier, surgical, QStringLiteral("88888"));
        break;
    // The episode on show stays; a second alap row under its identifier, with Tsor 4, is stored
    // beside it.
    case Move::AnotherPatientBeside:
        storeOtherPatient(other, s.identifier, {"799999992", "4", "07:15:00", "2005.04.22.", "11:00:00"});
        addItemAndSurgery(other, s.identifier, surgical, QStringLiteral("44444"));
        break;
    case Move::AddItemOrSurgery:
        addItemAndSurgery(other, s.identifier, surgical, QStringLiteral("77777"));
        break;
    // Raises the last issued identifier to at least the taken one, for example from 3 to 4 when
    // the open entry shows 4.
    case Move::TakeIdentifier:
        storeOtherPatient(other, s.identifier, {"788888888", "1", "08:00:00", "2005.04.25.", "10:00:00"});
        addItemAndSurgery(other, s.identifier, surgical, QStringLiteral("66666"));
        other.run(QStringLiteral("update \"Utolso azonosito\" set UTOLSO = max(UTOLSO, cast(? as integer))"), {s.identifier});
        break;
    case Move::SameRegisterAgain:
    case Move::SameRegisterAgainSameDay: {
        const QStringList columns = other.run(QStringLiteral("select name from pragma_table_info('alap')"));
        QStringList quotedColumns;
        for (const QString& c : columns)
            quotedColumns << u'"' + c + u'"';
        other.run(QStringLiteral("create temp table kept as select * from alap where Azonosito = ?"), {s.identifier});
        // The row id is read before the delete so the episode can be stored again under it;
        // value(0) is empty when no row matched.
        const QString rowid = other.run(QStringLiteral("select rowid from alap where Azonosito = ?"), {s.identifier})
                                  .value(0);
        deleteEpisode(other, s.identifier, surgical);
        // The first case changes the admission and discharge dates and the admission time; the
        // same-day case changes only the time. Both change Taj.
        if (move == Move::SameRegisterAgain)
            other.run(QStringLiteral("update kept set Taj = '111111110', Okod = '0111', Fdat = '2005.08.20.',"
                                     " Fido = '09:30:00', Tdat = '2005.08.25.'"));
        else // the same day, readmitted in the afternoon
            other.run(QStringLiteral("update kept set Taj = '111111110', Okod = '0111', Fido = '15:20:00'"));
        other.run(QStringLiteral("insert into alap (rowid, %1) select ?, %1 from kept").arg(quotedColumns.join(u',')),
                  {rowid});
        other.run(QStringLiteral("drop table kept"));
        addItemAndSurgery(other, s.identifier, surgical, QStringLiteral("55555"));
        break;
    }
    case Move::LowerLast:
        // For example, 3 becomes 2; the cast lets a value stored as text be lowered too.
        other.run(QStringLiteral("update \"Utolso azonosito\" set UTOLSO = cast(UTOLSO as integer) - 1"));
        break;
    // A held file is never applied here: the test's own run takes the exclusive lock.
    case Move::HoldFile:
        ADD_FAILURE() << "a held file is held by the cell's run";
        break;
    }
}

} // namespace steptable
