#include "app/common/stepgate.h"

#include "platform/db/dataconnection.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/msgbox.h"

using platform::db::Database;
using platform::db::DbError;

namespace gate {

void tell(const Outcome& outcome)
{
    if (outcome.told)
        platform::msgBox(outcome.told->text, outcome.told->style, outcome.told->title);
}

void afterCommit(const std::function<void()>& work)
{
    if (!work)
        return;
    Database::NoWait quiet;
    try {
        work();
    } catch (const DbError&) {
        // Stored is stored: a grid that could not read again now reads
        // again when it is next painted with the file free.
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
        afterCommit(step.afterCommit);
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
