// Every stored row of a data folder's database files, row ids included, and
// what a step is expected to leave of them: the rows it may not touch
// exactly, and the rows it stores under keys it chooses itself by the
// columns that matter.
#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

#include <map>
#include <optional>
#include <vector>

namespace steptable {

// Column name to the value as SQL quotes it ('text', 12, NULL), so a type
// change shows.
using Row = QMap<QString, QString>;
// Row id to row.
using Rows = std::map<qint64, Row>;
// "file/table" to its rows.
using Snapshot = std::map<QString, Rows>;

// Reads every table of the given files (paths), naming each by its file's
// name and the table's.
Snapshot readSnapshot(const QStringList& paths);

QString tableKey(const QString& file, const QString& table);
QString quoted(const QString& text);

struct Expected {
    Snapshot rows;
    // Rows the step stores under a new key: only the given columns are
    // checked, and each matches exactly one row that is neither in `rows`
    // nor was there before.
    std::vector<std::pair<QString, Row>> added;

    // The row under `rowid`, or nullptr.
    Row* row(const QString& key, qint64 rowid);
    // The first row id whose columns hold the given values.
    std::optional<qint64> find(const QString& key, const Row& values) const;
    void set(const QString& key, qint64 rowid, const QString& column, const QString& value);
    void erase(const QString& key, qint64 rowid);
    // Removes every row whose column holds the value.
    void eraseWhere(const QString& key, const QString& column, const QString& value);
    void add(const QString& key, const Row& columns) { added.emplace_back(key, columns); }
};

// The differences between what is stored and what was expected, one a line;
// empty when they agree.
QStringList differences(const Snapshot& stored, const Expected& expected);

QString describe(const Row& row);

} // namespace steptable
