/*
 * Wraps one prepared SQLite statement of a Database and turns every engine failure into a thrown
 * DbError. The constructor prepares the SQL, bind or bindAll fills its parameters from QVariants,
 * and step runs it, telling the Database which table a write touches before its first row. The
 * column readers then convert the current row back to QVariants or plain values. fail() builds
 * each error from the connection's message, the SQL and a file; for a busy refusal, heldFileOf
 * probes the attached files to name the one another program holds.
 */
#include "platform/db/sqlitestatement.h"

#include <QRegularExpression>

#include <QDate>
#include <QDateTime>

namespace platform::db {

Statement::Statement(Database& db, const QString& sql) : m_db(db), m_sql(sql)
{
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(db.handle(), text.constData(), int(text.size()), &m_stmt, nullptr) != SQLITE_OK)
        fail(QString());
    // SQL that is only whitespace or comments prepares with SQLITE_OK but gives no statement;
    // refusing it here means later calls always have a statement.
    if (!m_stmt)
        throw DbError(QStringLiteral("Empty statement: %1").arg(sql));
}

Statement::~Statement()
{
    sqlite3_finalize(m_stmt);
}

void Statement::fail(const QString& what) const
{
    // Read first, because the connection's message describes only its latest call.
    QString message = QString::fromUtf8(sqlite3_errmsg(m_db.handle()));
    if (!what.isEmpty())
        message = what + QStringLiteral(": ") + message;
    const int code = sqlite3_extended_errcode(m_db.handle());
    // The low byte of an extended code is its primary code, so SQLITE_BUSY_SNAPSHOT (517) masks to
    // SQLITE_BUSY (5) and is probed like a plain busy refusal.
    const QString file = (code & 0xff) == SQLITE_BUSY ? heldFileOf(m_db.handle(), m_db.path()) : m_db.path();
    throw DbError(QStringLiteral("%1 (in: %2; file: %3)").arg(message, m_sql, file), file, code);
}

QString heldFileOf(sqlite3* connection, const QString& mainPath)
{
    // With no other file attached the connection's own file is the one.
    if (!sqlite3_db_name(connection, 2))
        return mainPath;
    // Each file of the connection that this program does not hold for
    // writing itself is tried from a connection of its own, without
    // waiting: the first another program keeps out is the one held. Where
    // this connection reads, only another program's write lock is looked
    // for: this program's own read would keep an exclusive lock out.
    for (int i = 0; const char* schema = sqlite3_db_name(connection, i); ++i) {
        const int state = sqlite3_txn_state(connection, schema);
        const char* path = sqlite3_db_filename(connection, schema);
        // Temporary and in-memory schemas report an empty or null filename and cannot be opened
        // from another connection.
        if (state == SQLITE_TXN_WRITE || !path || !*path)
            continue;
        sqlite3* probe = nullptr;
        if (sqlite3_open_v2(path, &probe, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
            // A failed open may still allocate a handle, so it is closed either way.
            sqlite3_close_v2(probe);
            continue;
        }
        const char* begin = state == SQLITE_TXN_NONE ? "BEGIN EXCLUSIVE" : "BEGIN IMMEDIATE";
        const int rc = sqlite3_exec(probe, begin, nullptr, nullptr, nullptr);
        // Runs whether or not the BEGIN succeeded; closing the probe also gives up anything it
        // still holds.
        sqlite3_exec(probe, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close_v2(probe);
        // The probe has no busy timeout, so a held file makes the BEGIN fail at once.
        if ((rc & 0xff) == SQLITE_BUSY)
            return QString::fromUtf8(path);
    }
    return mainPath;
}

void Statement::bind(int index, const QVariant& value, bool asBoolean)
{
    int rc = SQLITE_OK;
    if (!value.isValid() || value.isNull()) {
        rc = sqlite3_bind_null(m_stmt, index);
    } else if (asBoolean || value.typeId() == QMetaType::Bool) {
        bool truth = value.toBool();
        // The old dialect writes True as -1 and may hand over the words.
        if (value.typeId() == QMetaType::QString) {
            const QString s = value.toString().trimmed();
            // For example, " -1 " trims to "-1", whose number is nonzero and so true, while "0" or
            // "no" is false.
            truth = s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0
                || s.compare(QLatin1String("igaz"), Qt::CaseInsensitive) == 0
                || (s.toLongLong() != 0);
        }
        // Stored as 1 or 0 whatever form came in, so a -1 from the old dialect never reaches the
        // file.
        rc = sqlite3_bind_int(m_stmt, index, truth ? 1 : 0);
    } else {
        switch (value.typeId()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Long:
        case QMetaType::ULong:
        case QMetaType::Char:
        case QMetaType::SChar:
        case QMetaType::UChar:
            rc = sqlite3_bind_int64(m_stmt, index, value.toLongLong());
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            rc = sqlite3_bind_double(m_stmt, index, value.toDouble());
            break;
        case QMetaType::QByteArray: {
            const QByteArray bytes = value.toByteArray();
            // SQLITE_TRANSIENT makes the engine copy the bytes, since `bytes` dies at the end of
            // this case.
            rc = sqlite3_bind_blob(m_stmt, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
            break;
        }
        case QMetaType::QDate:
            // The date form the programs store: year.month.day. with points.
            rc = sqlite3_bind_text(m_stmt, index, value.toDate().toString(QStringLiteral("yyyy.MM.dd.")).toUtf8().constData(),
                                   -1, SQLITE_TRANSIENT);
            break;
        default: {
            const QByteArray text = value.toString().toUtf8();
            rc = sqlite3_bind_text(m_stmt, index, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        }
        }
    }
    // fail() throws, so bind only returns when the value is bound.
    if (rc != SQLITE_OK)
        fail(QStringLiteral("bind %1").arg(index));
}

void Statement::bindAll(const QVariantList& values)
{
    // Values are bound by position, 1 to n, named parameters included.
    const int expected = sqlite3_bind_parameter_count(m_stmt);
    if (expected != values.size())
        throw DbError(QStringLiteral("%1 parameters given, %2 expected (in: %3)").arg(values.size()).arg(expected).arg(m_sql));
    for (int i = 0; i < values.size(); ++i)
        bind(i + 1, values.at(i));
}

QString writtenTable(const QString& sql)
{
    static const QRegularExpression write(
        QStringLiteral(R"(^\s*(?:(?:INSERT|REPLACE)(?:\s+OR\s+\w+)?\s+INTO|UPDATE(?:\s+OR\s+\w+)?|DELETE\s+FROM)\s+)"
                       R"(((?:"[^"]+"|\[[^\]]+\]|`[^`]+`|[^\s(."]+)(?:\s*\.\s*(?:"[^"]+"|\[[^\]]+\]|`[^`]+`|[^\s(."]+))?))"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = write.match(sql);
    if (!m.hasMatch())
        return QString();
    QString name = m.captured(1);
    // A table of an attached file: its own name counts.
    static const QRegularExpression lastPart(QStringLiteral(R"(^(?:"[^"]+"|\[[^\]]+\]|`[^`]+`|[^\s(."]+)\s*\.\s*)"));
    // For example, `aux.[Orders]` loses "aux." here, and the next step strips the brackets to give
    // "Orders".
    name.remove(lastPart);
    if (name.size() >= 2 && QStringLiteral("\"[`").contains(name.front()))
        name = name.mid(1, name.size() - 2);
    return name;
}

bool Statement::step()
{
    // Beginning a transaction (BEGIN IMMEDIATE) takes the file to write but
    // writes nothing: its statements tell their tables as they come.
    static const QRegularExpression transactionControl(QStringLiteral(R"(^\s*(BEGIN|SAVEPOINT|RELEASE)\b)"),
                                                       QRegularExpression::CaseInsensitiveOption);
    // Announced only before the first step, so a write that is stepped repeatedly reports once; a
    // write the pattern does not recognise reports an empty table name.
    if (!sqlite3_stmt_busy(m_stmt) && !sqlite3_stmt_readonly(m_stmt) && !transactionControl.match(m_sql).hasMatch())
        m_db.aboutToWrite(writtenTable(m_sql));
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    // Resetting before fail() throws leaves the statement ready to run again.
    sqlite3_reset(m_stmt);
    fail(QString());
}

void Statement::reset()
{
    sqlite3_reset(m_stmt);
    // Without this, a reused statement would keep its earlier values; cleared parameters bind as
    // NULL.
    sqlite3_clear_bindings(m_stmt);
}

int Statement::columnCount() const
{
    return sqlite3_column_count(m_stmt);
}

QString Statement::columnName(int column) const
{
    return QString::fromUtf8(sqlite3_column_name(m_stmt, column));
}

bool Statement::columnIsBoolean(int column) const
{
    const char* type = sqlite3_column_decltype(m_stmt, column);
    // The declared type is matched as a substring in any case, so "BOOLEAN" counts; an expression
    // column has no declared type and gives false.
    return type && QByteArray(type).toUpper().contains("BOOL");
}

QVariant Statement::columnValue(int column, bool asBoolean) const
{
    switch (sqlite3_column_type(m_stmt, column)) {
    case SQLITE_INTEGER: {
        const qint64 v = sqlite3_column_int64(m_stmt, column);
        // Any nonzero value is true, including the old dialect's -1.
        return asBoolean ? QVariant(v != 0) : QVariant(qlonglong(v));
    }
    case SQLITE_FLOAT: {
        const double v = sqlite3_column_double(m_stmt, column);
        return asBoolean ? QVariant(v != 0.0) : QVariant(v);
    }
    case SQLITE_TEXT:
        return columnText(column);
    case SQLITE_BLOB: {
        const void* data = sqlite3_column_blob(m_stmt, column);
        return QByteArray(static_cast<const char*>(data), sqlite3_column_bytes(m_stmt, column));
    }
    default:
        // SQLITE_NULL becomes an invalid QVariant.
        return QVariant();
    }
}

QString Statement::columnText(int column) const
{
    const char* text = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
    // The text is fetched before the byte count, so the count measures the UTF-8 form just
    // returned.
    return QString::fromUtf8(text, sqlite3_column_bytes(m_stmt, column));
}

qint64 Statement::columnInt64(int column) const
{
    return sqlite3_column_int64(m_stmt, column);
}

bool Statement::readOnly() const
{
    return sqlite3_stmt_readonly(m_stmt) != 0;
}

} // namespace platform::db
