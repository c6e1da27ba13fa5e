#include "platform/ui/readagain.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <vector>

namespace platform::readagain {

namespace {

struct Owed {
    quint64 number;
    QPointer<QObject> owner;
    QString part;
    std::function<void()> read;
    QString refused; // the file that refused it; empty: any
};

std::vector<Owed>& owedReads()
{
    static std::vector<Owed> reads;
    return reads;
}

quint64 g_lastNumber = 0;

QTimer* looks()
{
    static QPointer<QTimer> timer;
    if (!timer && QCoreApplication::instance()) {
        timer = new QTimer(QCoreApplication::instance());
        timer->setInterval(250);
        QObject::connect(timer, &QTimer::timeout, [] { readOwed(); });
    }
    return timer;
}

void lookWhileOwed()
{
    QTimer* timer = looks();
    if (!timer)
        return;
    if (owedReads().empty())
        timer->stop();
    else if (!timer->isActive())
        timer->start();
}

// Whether the file that refused the read answers now, asked without waiting.
bool answers(const QString& refused)
{
    if (refused.isEmpty())
        return true;
    const QString wanted = QFileInfo(refused).canonicalFilePath();
    for (const std::shared_ptr<db::Database>& file : db::Database::openNow())
        if (QFileInfo(file->path()).canonicalFilePath() == wanted)
            return file->readableNow();
    // Closed since: the read opens it itself, or reads nothing of it.
    return true;
}

} // namespace

void forget(QObject* owner, const QString& part)
{
    auto& reads = owedReads();
    for (auto it = reads.begin(); it != reads.end();)
        it = (it->owner == owner && it->part == part) ? reads.erase(it) : std::next(it);
    lookWhileOwed();
}

bool owed(QObject* owner, const QString& part)
{
    for (const Owed& o : owedReads())
        if (o.owner == owner && o.part == part)
            return true;
    return false;
}

void owe(QObject* owner, const QString& part, std::function<void()> read, const QString& refused)
{
    forget(owner, part);
    owedReads().push_back({++g_lastNumber, owner, part, std::move(read), refused});
    lookWhileOwed();
}

bool now(QObject* owner, const QString& part, std::function<void()> read)
{
    forget(owner, part);
    try {
        const db::Database::NoWait reading;
        read();
    } catch (const db::DbError& e) {
        if (!e.isHeldByAnother())
            throw;
        owe(owner, part, std::move(read), e.file());
        return false;
    }
    return true;
}

void readOwed()
{
    // In the order they were owed; a read may owe, forget or read others.
    std::vector<quint64> numbers;
    for (const Owed& o : owedReads())
        numbers.push_back(o.number);
    for (quint64 number : numbers) {
        auto& reads = owedReads();
        const auto it = std::find_if(reads.begin(), reads.end(), [number](const Owed& o) { return o.number == number; });
        if (it == reads.end())
            continue;
        if (it->owner && !answers(it->refused))
            continue; // still held: looked at again at the next look
        Owed o = std::move(*it);
        reads.erase(it);
        if (!o.owner)
            continue;
        try {
            now(o.owner, o.part, std::move(o.read));
        } catch (const db::DbError&) {
            // Anything but a held file: what is on show stays as it was read
            // last; its own reads tell the clerk when the clerk next uses it.
        }
    }
    lookWhileOwed();
}

} // namespace platform::readagain
