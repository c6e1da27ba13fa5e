/*
 * Loads generated rows straight through the SQLite engine: bulkInsert prepares one statement and
 * runs it once per row, with a caller's lambda binding the values, and bindText and episodeDate
 * supply what those lambdas bind. makeFolder creates a program's files with the institution and
 * ward the episodes refer to, and fillFolder then adds episodes, items, surgeries for non-ward
 * programs and converted records, each file's rows in one transaction. residentKb reads the
 * process's resident memory from the Linux process status file.
 */
#include "bench/benchdata.h"

#include "app/common/datafolder.h"
#include "app/common/programinfo.h"

#include <QDir>
#include <QFile>
#include <QString>

#include <algorithm>
#include <cstdio>

using platform::db::Database;

namespace bench {

// The statement is prepared once and reset between rows; a failed prepare inserts nothing, and the
// first failing row stops the loop, with the engine's message printed in both cases.
void bulkInsert(platform::db::Database& db, const char* sql, int rows, const std::function<void(sqlite3_stmt*, int)>& bind)
{
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db.handle(), sql, -1, &stmt, nullptr) != SQLITE_OK) {
        std::printf("  prepare failed: %s\n", sqlite3_errmsg(db.handle()));
        return;
    }
    for (int i = 0; i < rows; ++i) {
        bind(stmt, i);
        if (sqlite3_step(stmt) != SQLITE_DONE) {
            std::printf("  insert failed: %s\n", sqlite3_errmsg(db.handle()));
            break;
        }
        sqlite3_reset(stmt);
    }
    sqlite3_finalize(stmt);
}

void bindText(sqlite3_stmt* stmt, int index, const QByteArray& text)
{
    // SQLITE_TRANSIENT makes the engine copy the bytes at once, so the lambdas may bind
    // temporaries such as QByteArray::number results.
    sqlite3_bind_text(stmt, index, text.constData(), int(text.size()), SQLITE_TRANSIENT);
}

QByteArray episodeDate(int i)
{
    // Days stop at 28 so every month is valid; i = 13 gives "2005.02.14.", and the month and day
    // pair repeats every 84 episodes.
    return QStringLiteral("2005.%1.%2.")
        .arg(1 + i % 12, 2, 10, QChar('0'))
        .arg(1 + i % 28, 2, 10, QChar('0'))
        .toUtf8();
}

bool makeFolder(const QString& folder, const ProgramInfo& program)
{
    QString error;
    if (!makeDataFolder(folder, program, &error)) {
        std::printf("  data folder: %s\n", qPrintable(error));
        return false;
    }
    // These two rows are what the episodes' Int_kod 1234 and Okod AB12 refer to.
    auto db = Database::open(QDir(folder).filePath(program.enteredDataFile));
    db->exec(QStringLiteral("insert into intadatok (int_kod, Int_neve) values ('1234', 'Próba Kórház')"));
    db->exec(QStringLiteral("insert into Osztálykódok (Okod, Megnevezés, Ojelleg) values ('AB12', 'Belgyógyászat', '1')"));
    return true;
}

bool fillFolder(const QString& folder, const ProgramInfo& program, const Volume& v)
{
    auto entered = Database::open(QDir(folder).filePath(program.enteredDataFile));
    {
        Database::Transaction t(*entered);
        bulkInsert(*entered,
                   "insert into alap (Azonosito, Int_kod, Int_tipus, T_szam, Taj, Fdat, Fido, Tdat, Tido, Okod, Ojele,"
                   " Tsor, Vjel, Manuális) values (?, '1234', '1', ?, '123456788', ?, '08:00:00', ?,"
                   " '12:00:00', 'AB12', '0', '1', 0, 1)",
                   v.episodes, [](sqlite3_stmt* s, int i) {
                       sqlite3_bind_int64(s, 1, i + 1);
                       // Register numbers are distinct here: row i gets 100000000 + 7i.
                       bindText(s, 2, QByteArray::number(100000000 + i * 7));
                       const QByteArray date = bench::episodeDate(i);
                       bindText(s, 3, date);
                       bindText(s, 4, date);
                   });
        const int items = v.itemsPerEpisode;
        bulkInsert(*entered,
                   "insert into Ráfkódok (Azonosito, Rkod, Rmen, Rmegnevezés, Pont, Egységár, Érték, Tipus, Me)"
                   " values (?, ?, '2,50', 'Tétel', 100, 81.6, 204, 'G', 'db')",
                   v.episodes * items, [items](sqlite3_stmt* s, int i) {
                       bindText(s, 1, QByteArray::number(1 + i / items));
                       bindText(s, 2, QByteArray::number(10000 + i % 5000));
                   });
        const int surgeries = v.surgeriesPerEpisode;
        // Surgery rows are written only for programs other than the ward one, with codes cycling
        // from 51000 to 51899.
        if (!program.isWard())
            bulkInsert(*entered, "insert into műtétek (Azonosito, Mkod, Mido, AzonB) values (?, ?, '01:30:00', '1')",
                       v.episodes * surgeries, [surgeries](sqlite3_stmt* s, int i) {
                           bindText(s, 1, QByteArray::number(1 + i / surgeries));
                           bindText(s, 2, QByteArray::number(51000 + i % 900));
                       });
        entered->exec(QStringLiteral("update \"Utolso azonosito\" set UTOLSO = ?"), {QString::number(v.episodes)});
        t.commit();
    }
    auto converted = Database::open(QDir(folder).filePath(program.convertedFile));
    Database::Transaction t(*converted);
    // The last tenth, at least one record, stays unprocessed: konv = 1000 gives 900 processed and
    // 100 not, konv = 5 gives 4 and 1.
    const int processed = v.konv - std::max(1, v.konv / 10);
    bulkInsert(*converted,
               "insert into konv (Munkahely_azon, Torzsszam, \"Sorszám\", Resz_sor, Szemelyaz, Az_tipus, Beteg_neme,"
               " Szul_datum, Allampolg, Csaladi_all, Kis_torzsszam, Feor, Ir_szam, Ter_kat, Beutalo, Felv_dat,"
               " Felv_tim, Oszt_tipus, Felv_tipus, Felv_jell, Tav_dat, Tav_tim, Tov_sors, Betegseg, Beavatkoz,"
               " Onkologia, Ujsz_suly, Baleset_min, Felhaszn, Orvoskod, Rekord_tip, Tartalek, Feldolgozva)"
               " values ('1234E0101', ?, '01', '1', ?, '1', '1', '19700101', 'HUN', '1', '12', '1234', '1111',"
               " '1', '1', '20050801', '0800', '1', '1', '1', '20050805', '1200', '1', 'A001', '12345', '0', '0',"
               " '0', '0', '123456', '1', '', ?)",
               v.konv, [processed](sqlite3_stmt* s, int i) {
                   bindText(s, 1, QByteArray::number(300000000 + i));
                   bindText(s, 2, QByteArray::number(200000000 + i));
                   sqlite3_bind_int(s, 3, i < processed ? 1 : 0);
               });
    t.commit();
    return true;
}

long residentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    // Where /proc/self/status does not exist, opening fails and -1 is returned.
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // The line reads like "VmRSS:   12345 kB"; the first word after the label is the number.
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

} // namespace bench
