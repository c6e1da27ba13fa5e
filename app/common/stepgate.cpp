#include "app/common/stepgate.h"

#include "platform/db/dataconnection.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/readagain.h"

#include <memory>
#include <vector>

using platform::db::Database;
using platform::db::DbError;

namespace gate {

void tell(const Outcome& outcome)
{
    if (outcome.told)
        platform::msgBox(outcome.told->text, outcome.told->style, outcome.told->title);
}

ReadsAsOne::ReadsAsOne() : m_files(Database::openNow())
{
    for (const std::shared_ptr<Database>& file : m_files)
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
    const QString text = failed.isEmpty() ? e.clerkText() : failed + QLatin1Char('\n') + e.clerkText();
    out.told = Told{text, QStringLiteral("Hiba"), platform::Critical};
    return out;
}

} // namespace

Outcome runUntold(Database& db, const Step& step)
{
    Database::OneWait oneWait;
    try {
        if (step.look)
            if (std::optional<Outcome> early = step.look())
                return *early;
        if (step.ask && !step.ask())
            return Outcome::declined();
        if (!step.write)
            return Outcome::stored();
        Outcome outcome;
        if (step.storeKeepsItsTransaction) {
            outcome = step.write();
            if (!outcome.done())
                return outcome;
        } else {
            Database::Transaction transaction(db);
            outcome = step.write();
            if (!outcome.done())
                return outcome; // rolled back as the transaction ends
            transaction.commit();
        }
        afterCommit(step.shows, step.showsPart, step.afterCommit);
        return outcome;
    } catch (const DbError& e) {
        return failedOutcome(e, step.failed);
    }
}

Outcome run(Database& db, const Step& step)
{
    const Outcome outcome = runUntold(db, step);
    tell(outcome);
    return outcome;
}

} // namespace gate
