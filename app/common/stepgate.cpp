#include "app/common/stepgate.h"

#include "platform/db/dataconnection.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/readagain.h"

#include <memory>
#include <vector>

#include <sqlite3.h>

using platform::db::Database;
using platform::db::DbError;

namespace gate {

void tell(const Outcome& outcome)
{
    if (outcome.told)
        platform::msgBox(outcome.told->text, outcome.told->style, outcome.told->title);
}

ReadsAsOne::ReadsAsOne() : ReadsAsOne(Database::openNow()) {}

ReadsAsOne::ReadsAsOne(std::vector<std::shared_ptr<Database>> files) : m_files(std::move(files))
{
    for (const std::shared_ptr<Database>& file : m_files)
        if (file)
            m_still.push_back(std::make_unique<Database::ReadTransaction>(*file));
}

ReadsAsOne::~ReadsAsOne()
{
    // Let go in the reverse order they were taken.
    while (!m_still.empty())
        m_still.pop_back();
}

bool afterCommit(QObject* shows, const QString& part, std::function<void()> work)
{
    if (!work)
        return true;
    const auto whole = [work = std::move(work)] {
        const ReadsAsOne still;
        work();
    };
    try {
        return platform::readagain::now(shows, part, whole);
    } catch (const DbError&) {
        // Stored is stored: a failure of anything but a held file leaves the
        // window as it was read last, and its own reads tell the clerk when
        // the clerk next uses it.
        return false;
    }
}

namespace {

Outcome failedOutcome(const DbError& e, const QString& failed)
{
    Outcome out;
    out.kind = e.isRowGone() ? Outcome::Kind::Gone : Outcome::Kind::Failed;
    out.told = Told{dataErrorText(e, failed), QStringLiteral("Hiba"), platform::Critical};
    return out;
}

[[noreturn]] void attachFailed(sqlite3* db, const QString& path)
{
    throw DbError(QStringLiteral("%1: %2").arg(path, QString::fromUtf8(sqlite3_errmsg(db))), path,
                  sqlite3_extended_errcode(db));
}

bool attachedAs(sqlite3* db, const QByteArray& as)
{
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "select 1 from pragma_database_list where name = ?1", -1, &st, nullptr) != SQLITE_OK)
        return false;
    sqlite3_bind_text(st, 1, as.constData(), int(as.size()), SQLITE_TRANSIENT);
    const bool found = sqlite3_step(st) == SQLITE_ROW;
    sqlite3_finalize(st);
    return found;
}

} // namespace

Attachment::Attachment(Database& db, const Database& file, const QString& as) : m_db(db), m_as(as)
{
    sqlite3* handle = db.handle();
    const QByteArray name = as.toUtf8();
    // A detach that could not finish last time leaves the file attached; it
    // is the same file, so it serves again.
    if (attachedAs(handle, name))
        return;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(handle, QByteArray("ATTACH DATABASE ?1 AS \"" + name + "\"").constData(), -1, &st,
                           nullptr)
        != SQLITE_OK)
        attachFailed(handle, file.path());
    const QByteArray path = file.path().toUtf8();
    sqlite3_bind_text(st, 1, path.constData(), int(path.size()), SQLITE_TRANSIENT);
    const int rc = sqlite3_step(st);
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE)
        attachFailed(handle, file.path());
    m_mine = true;
    // The attached file keeps a rollback journal too: only then does the
    // commit take both files or neither.
    sqlite3_exec(handle, QByteArray("PRAGMA \"" + name + "\".journal_mode=DELETE").constData(), nullptr, nullptr,
                 nullptr);
    sqlite3_exec(handle, QByteArray("PRAGMA \"" + name + "\".synchronous=FULL").constData(), nullptr, nullptr,
                 nullptr);
}

Attachment::~Attachment()
{
    if (m_mine)
        sqlite3_exec(m_db.handle(), QByteArray("DETACH DATABASE \"" + m_as.toUtf8() + "\"").constData(), nullptr,
                     nullptr, nullptr);
}

Outcome runUntold(Database& db, const Step& step)
{
    Database::OneWait oneWait;
    try {
        if (step.look)
            if (std::optional<Outcome> early = step.look())
                return *early;
        if (step.ask && !step.ask())
            return Outcome::declined();
        if (step.storeLook)
            if (std::optional<Outcome> early = step.storeLook())
                return *early;
        if (step.storeAsk && !step.storeAsk())
            return Outcome::declined();
        if (step.print)
            return step.print();
        if (!step.write)
            return Outcome::stored();
        Outcome outcome;
        if (step.writes && !step.writes()) {
            outcome = step.write();
            if (!outcome.done())
                return outcome;
        } else {
            // The second file's record sets learn that it is written
            // through another connection than theirs.
            if (step.attach)
                step.attach->aboutToWrite();
            std::optional<Attachment> attached;
            if (step.attach)
                attached.emplace(db, *step.attach, step.attachAs);
            Database::Transaction transaction(db);
            outcome = step.write();
            if (!outcome.done())
                return outcome; // rolled back as the transaction ends
            transaction.commit();
        }
        // The second file changed behind its own connection's back: record
        // sets over it read what was written, not what they kept.
        if (step.attach)
            step.attach->noteChange();
        afterCommit(step.shows, step.showsPart, step.afterCommit);
        return outcome;
    } catch (const DbError& e) {
        return failedOutcome(e, step.failed);
    }
}

Outcome read(const std::function<void()>& reads, const QString& failed)
{
    Database::OneWait oneWait;
    Outcome outcome;
    try {
        reads();
    } catch (const DbError& e) {
        outcome = failedOutcome(e, failed);
    }
    tell(outcome);
    return outcome;
}

Outcome run(Database& db, const Step& step)
{
    const Outcome outcome = runUntold(db, step);
    tell(outcome);
    return outcome;
}

} // namespace gate
