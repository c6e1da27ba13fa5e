// Another program's connection to one of the database files, outside our
// database layer (another copy of a program, the sqlite3 tool): it takes the
// write lock and lets it go when told, and writes and reads rows that this
// program's record sets hear nothing about.
#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <chrono>
#include <functional>
#include <thread>
#include <vector>

struct sqlite3;

namespace testsupport {

class OtherProgram {
public:
    explicit OtherProgram(const QString& path);
    ~OtherProgram();
    OtherProgram(const OtherProgram&) = delete;
    OtherProgram& operator=(const OtherProgram&) = delete;

    // Takes the write lock with a change of its own (a table the programs
    // do not have, so no collation is needed).
    bool lock();
    // Takes the file whole (BEGIN EXCLUSIVE, as the sqlite3 tool can): this
    // program can then neither write it nor read it.
    bool lockExclusive();
    void release();
    // Lets go of the lock from another thread after `wait`.
    void releaseAfter(std::chrono::milliseconds wait);

    // Runs one statement, its parameters bound as texts, waiting for a lock
    // as the programs do; gives the first column of its rows as texts. A
    // failure is a test failure.
    QStringList run(const QString& sql, const QVariantList& params = {});

private:
    sqlite3* m_db = nullptr;
    std::thread m_releaser;
};

// Another program's commit made at one point of this program's reads: when
// a statement of `db` whose text contains `marker` first begins, the other
// program runs `statements` one after the other from a thread of its own
// (each its own commit, waiting for the file as the programs do), and this
// program then waits long enough for the commits to be made, were nothing
// holding the file. The thread ends with finish() or the destructor.
class CommitDuring {
public:
    CommitDuring(sqlite3* db, const QString& path, const QString& marker, const QStringList& statements);
    ~CommitDuring();
    CommitDuring(const CommitDuring&) = delete;
    CommitDuring& operator=(const CommitDuring&) = delete;

    bool reached() const { return m_reached; }
    void finish();

private:
    static int traced(unsigned type, void* self, void* statement, void* expanded);

    sqlite3* m_db;
    OtherProgram m_other;
    QString m_marker;
    QStringList m_statements;
    bool m_reached = false;
    std::thread m_writer;
};

// The two ways another program keeps this one's write out of a file: its
// write lock, and a read of `table` inside a transaction it leaves open, so
// that the commit cannot be made.
struct Hold {
    const char* name;
    std::function<void(OtherProgram&)> take;
};
std::vector<Hold> holdsOn(const QString& table);

} // namespace testsupport
