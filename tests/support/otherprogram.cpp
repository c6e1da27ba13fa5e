/*
 * Runs a raw SQLite connection beside this program's own. OtherProgram opens the same file,
 * registers the text collation and takes or drops locks with plain transactions. CommitDuring
 * traces this program's connection; on the first statement containing the marker it starts a
 * thread for the other program's statements, then stalls that statement.
 */
#include "tests/support/otherprogram.h"

#include "platform/db/dialect.h"

#include <QFile>

#include <sqlite3.h>

#include <gtest/gtest.h>

namespace testsupport {

OtherProgram::OtherProgram(const QString& path)
{
    sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr);
    // The text columns' collation, as the tool loads it from its extension.
    sqlite3_create_collation_v2(
        m_db, platform::db::dialect::kCollation, SQLITE_UTF8, nullptr,
        [](void*, int na, const void* a, int nb, const void* b) {
            return platform::db::dialect::compareNoCase(static_cast<const char*>(a), na, static_cast<const char*>(b),
                                                        nb);
        },
        nullptr);
}

OtherProgram::~OtherProgram()
{
    // A pending releaseAfter thread must end before the connection closes, because that thread
    // rolls back on it.
    if (m_releaser.joinable())
        m_releaser.join();
    sqlite3_close_v2(m_db);
}

bool OtherProgram::lock()
{
    return sqlite3_exec(m_db, "BEGIN IMMEDIATE; CREATE TABLE other_program (x)", nullptr, nullptr, nullptr)
        == SQLITE_OK;
}

bool OtherProgram::lockExclusive()
{
    return sqlite3_exec(m_db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK;
}

void OtherProgram::release()
{
    // ROLLBACK ends whichever transaction lock() or lockExclusive() began, which drops the lock
    // and the table that lock() created.
    sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
}

void OtherProgram::releaseAfter(std::chrono::milliseconds wait)
{
    m_releaser = std::thread([this, wait] {
        std::this_thread::sleep_for(wait);
        release();
    });
}

QStringList OtherProgram::run(const QString& sql, const QVariantList& params)
{
    QStringList out;
    // Waits up to 5 seconds on a busy file; every return sets the timeout back to 0.
    sqlite3_busy_timeout(m_db, 5000);
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(m_db, sql.toUtf8().constData(), -1, &s, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << sqlite3_errmsg(m_db) << " in " << sql.toStdString();
        sqlite3_busy_timeout(m_db, 0);
        return out;
    }
    for (int i = 0; i < params.size(); ++i) {
        const QByteArray text = params[i].toString().toUtf8();
        // SQLITE_TRANSIENT makes SQLite copy the text, since the QByteArray is gone at the end of
        // each pass.
        sqlite3_bind_text(s, i + 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
    }
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW)
        out << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
    EXPECT_EQ(rc, SQLITE_DONE) << sqlite3_errmsg(m_db) << " in " << sql.toStdString();
    sqlite3_finalize(s);
    // lock() answers at once whether the file is free.
    sqlite3_busy_timeout(m_db, 0);
    return out;
}

std::vector<Hold> holdsOn(const QString& table)
{
    return {
        {"a write lock", [](OtherProgram& other) { ASSERT_TRUE(other.lock()); }},
        {"a read that keeps the commit out",
         [table](OtherProgram& other) {
             other.run(QStringLiteral("begin"));
             other.run(QStringLiteral("select count(*) from ") + table);
         }},
    };
}

CommitDuring::CommitDuring(sqlite3* db, const QString& path, const QString& marker, const QStringList& statements)
    : m_db(db), m_other(path), m_marker(marker), m_statements(statements)
{
    sqlite3_trace_v2(m_db, SQLITE_TRACE_STMT, &CommitDuring::traced, this);
}

CommitDuring::~CommitDuring()
{
    finish();
}

void CommitDuring::finish()
{
    // The trace is removed before the join, so the callback, which is handed this object, is not
    // called once it is gone.
    sqlite3_trace_v2(m_db, 0, nullptr, nullptr);
    if (m_writer.joinable())
        m_writer.join();
}

int CommitDuring::traced(unsigned, void* self, void* statement, void*)
{
    auto* me = static_cast<CommitDuring*>(self);
    // Only the first matching statement starts the writer; m_reached turns later ones away, so at
    // most one thread is made.
    if (me->m_reached
        || !QString::fromUtf8(sqlite3_sql(static_cast<sqlite3_stmt*>(statement))).contains(me->m_marker))
        return 0;
    me->m_reached = true;
    me->m_writer = std::thread([me] {
        for (const QString& sql : me->m_statements)
            me->m_other.run(sql);
    });
    // Sleeping inside the trace callback holds this program's statement at its start for 300 ms,
    // the time the commits are given.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    return 0;
}

} // namespace testsupport
