/*
 * Reads each SQLite file of a list of paths into a snapshot keyed "file/table", with every row
 * under its rowid and every column as SQL's quote() renders it, and compares such a snapshot with
 * an Expected model. A test builds Expected from an earlier snapshot, then adjusts it with set,
 * erase, eraseWhere and add to describe what a step should leave. differences reports each row
 * that is missing, changed or not expected, and matches rows stored under rowids Expected does not
 * know against the added entries by their given columns only. Failures to open or read a file are
 * non-fatal gtest failures, so a snapshot can be partial.
 */
#include "tests/app/table/storedrows.h"

#include "platform/db/dialect.h"

#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <set>

namespace steptable {

namespace {

// Reads one result column as text; SQL NULL comes back as a null pointer and becomes a null
// QString instead of reaching fromUtf8.
QString text(sqlite3_stmt* st, int column)
{
    const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, column));
    return t ? QString::fromUtf8(t) : QString();
}

} // namespace

// Names a table in a snapshot by file name and table name joined with a slash: "madatok.mdb" and
// "alap" give "madatok.mdb/alap".
QString tableKey(const QString& file, const QString& table)
{
    return file + u'/' + table;
}

// Gives text in the form SQL's quote() gives it, so a value set into Expected compares equal to
// one read into a snapshot: each single quote is doubled and the whole is wrapped, so O'Brien
// becomes 'O''Brien'.
QString quoted(const QString& value)
{
    QString q = value;
    q.replace(u'\'', QStringLiteral("''"));
    return u'\'' + q + u'\'';
}

Snapshot readSnapshot(const QStringList& paths)
{
    Snapshot snapshot;
    for (const QString& path : paths) {
        sqlite3* db = nullptr;
        // Opened read-only, so a snapshot never changes the files; a failed open can still leave a
        // handle in db, which is closed before the file is skipped, and that file's tables are
        // then absent from the snapshot.
        if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << "cannot read " << path.toStdString();
            sqlite3_close_v2(db);
            continue;
        }
        // Registers the dialect's collation under its name in this connection, comparing through
        // compareNoCase, so statements over columns or indexes that name that collation can be
        // prepared here.
        sqlite3_create_collation_v2(
            db, platform::db::dialect::kCollation, SQLITE_UTF8, nullptr,
            [](void*, int na, const void* a, int nb, const void* b) {
                return platform::db::dialect::compareNoCase(static_cast<const char*>(a), na,
                                                            static_cast<const char*>(b), nb);
            },
            nullptr);
        // Up to ten seconds are waited on a file another connection holds before a statement fails
        // busy.
        sqlite3_busy_timeout(db, 10000);
        QStringList tables;
        sqlite3_stmt* st = nullptr;
        // Every table but SQLite's own sqlite_ tables; if the prepare fails, st stays null and the
        // st check skips the loop, leaving this file with no tables.
        sqlite3_prepare_v2(db, "select name from sqlite_master where type = 'table' and name not like 'sqlite_%'",
                           -1, &st, nullptr);
        while (st && sqlite3_step(st) == SQLITE_ROW)
            tables << text(st, 0);
        sqlite3_finalize(st);
        // Only the file name goes into the key, so two paths with the same file name in different
        // folders fill the same keys.
        const QString file = QFileInfo(path).fileName();
        for (const QString& table : tables) {
            QStringList columns;
            const QByteArray info = QStringLiteral("select name from pragma_table_info(?)").toUtf8();
            sqlite3_prepare_v2(db, info.constData(), -1, &st, nullptr);
            const QByteArray name = table.toUtf8();
            sqlite3_bind_text(st, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
            while (sqlite3_step(st) == SQLITE_ROW)
                columns << text(st, 0);
            sqlite3_finalize(st);
            // Result column 0 is the rowid and column c + 1 holds columns[c] through quote(),
            // which writes text as 'a', numbers bare and NULL as NULL, so a value whose type
            // changes reads differently.
            QStringList selected{QStringLiteral("rowid")};
            for (const QString& c : columns)
                selected << QStringLiteral("quote(\"%1\")").arg(c);
            const QByteArray sql =
                QStringLiteral("select %1 from \"%2\" order by rowid").arg(selected.join(u','), table).toUtf8();
            // The table's entry is made before its select is prepared, so a table that cannot be
            // read still shows in the snapshot, with no rows, beside the recorded failure.
            Rows& rows = snapshot[tableKey(file, table)];
            if (sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr) != SQLITE_OK) {
                ADD_FAILURE() << sqlite3_errmsg(db) << " in " << sql.constData();
                continue;
            }
            int rc = SQLITE_ROW;
            while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
                Row row;
                for (int c = 0; c < columns.size(); ++c)
                    row.insert(columns[c], text(st, c + 1));
                rows.emplace(sqlite3_column_int64(st, 0), row);
            }
            // Any end but SQLITE_DONE, such as a file still busy after the wait, is a non-fatal
            // failure; the rows read until then stay in the snapshot.
            EXPECT_EQ(rc, SQLITE_DONE) << sqlite3_errmsg(db) << " reading " << path.toStdString();
            sqlite3_finalize(st);
        }
        sqlite3_close_v2(db);
    }
    return snapshot;
}

// The pointer goes into the map's node, so it stays valid until that row is erased or its table
// replaced.
Row* Expected::row(const QString& key, qint64 rowid)
{
    auto t = rows.find(key);
    if (t == rows.end())
        return nullptr;
    auto r = t->second.find(rowid);
    return r == t->second.end() ? nullptr : &r->second;
}

// Scans rows in rowid order and returns the first whose every given column matches; an empty
// values matches the first row, and a column the row lacks reads as an empty QString, so it
// matches an expected empty value.
std::optional<qint64> Expected::find(const QString& key, const Row& values) const
{
    auto t = rows.find(key);
    if (t == rows.end())
        return std::nullopt;
    for (const auto& [rowid, row] : t->second) {
        bool all = true;
        for (auto v = values.begin(); v != values.end() && all; ++v)
            all = row.value(v.key()) == v.value();
        if (all)
            return rowid;
    }
    return std::nullopt;
}

// A missing row is a non-fatal failure and nothing is added; a column the row lacks is created.
void Expected::set(const QString& key, qint64 rowid, const QString& column, const QString& value)
{
    Row* r = row(key, rowid);
    EXPECT_TRUE(r) << "no row " << rowid << " in " << key.toStdString();
    if (r)
        (*r)[column] = value;
}

// rows[key] makes an empty entry for an unknown key, which differences treats as it treats no
// entry.
void Expected::erase(const QString& key, qint64 rowid)
{
    rows[key].erase(rowid);
}

// erase returns the iterator after the removed node, so the loop neither skips nor revisits a row.
void Expected::eraseWhere(const QString& key, const QString& column, const QString& value)
{
    Rows& t = rows[key];
    for (auto r = t.begin(); r != t.end();)
        r = r->second.value(column) == value ? t.erase(r) : std::next(r);
}

// QMap walks its keys in sorted order, so columns are listed by name: {b: 12, a: 'x'} gives
// "a='x'|b=12".
QString describe(const Row& row)
{
    QStringList parts;
    for (auto c = row.begin(); c != row.end(); ++c)
        parts << c.key() + u'=' + c.value();
    return parts.join(u'|');
}

// Keys from both sides go into a std::set, so tables come out in sorted order and a table present
// on one side only is still compared.
QStringList differences(const Snapshot& stored, const Expected& expected)
{
    QStringList out;
    std::set<QString> keys;
    for (const auto& [key, rows] : stored)
        keys.insert(key);
    for (const auto& [key, rows] : expected.rows)
        keys.insert(key);
    // One flag per added entry, shared across all tables, so each entry accounts for one stored
    // row at most.
    std::vector<bool> used(expected.added.size(), false);
    for (const QString& key : keys) {
        // Stands in for the rows of a table absent from one side.
        static const Rows none;
        const auto s = stored.find(key);
        const auto e = expected.rows.find(key);
        const Rows& have = s == stored.end() ? none : s->second;
        const Rows& want = e == expected.rows.end() ? none : e->second;
        for (const auto& [rowid, row] : want) {
            const auto h = have.find(rowid);
            if (h == have.end())
                out << QStringLiteral("%1 #%2 missing: %3").arg(key).arg(rowid).arg(describe(row));
            else if (h->second != row)
                out << QStringLiteral("%1 #%2 is %3, expected %4").arg(key).arg(rowid).arg(describe(h->second),
                                                                                       describe(row));
        }
        // A stored row whose rowid Expected lists was compared above; any other must be claimed by
        // the first unused added entry of the same key whose columns all match, else it is
        // reported as not expected.
        for (const auto& [rowid, row] : have) {
            if (want.count(rowid))
                continue;
            bool matched = false;
            for (size_t i = 0; i < expected.added.size() && !matched; ++i) {
                if (used[i] || expected.added[i].first != key)
                    continue;
                bool all = true;
                const Row& columns = expected.added[i].second;
                for (auto c = columns.begin(); c != columns.end() && all; ++c)
                    all = row.value(c.key()) == c.value();
                if (all)
                    matched = used[i] = true;
            }
            if (!matched)
                out << QStringLiteral("%1 #%2 not expected: %3").arg(key).arg(rowid).arg(describe(row));
        }
    }
    // Added entries that no stored row claimed are reported last, after every table's lines.
    for (size_t i = 0; i < expected.added.size(); ++i)
        if (!used[i])
            out << QStringLiteral("%1: no row stored with %2")
                       .arg(expected.added[i].first, describe(expected.added[i].second));
    return out;
}

} // namespace steptable
