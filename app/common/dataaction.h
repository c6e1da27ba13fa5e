// How a failure of the engine is told: another program holds a lock longer
// than the busy timeout, the disk is full, a file is read-only. The clerk
// reads in Hungarian what did not happen, which file and what went wrong.
// Steps run through the gate (stepgate.h), which tells it this way.
#pragma once

#include "platform/db/dataconnection.h"

#include <QString>

// The first line of the box when the caller gives none.
inline const QString kDataActionFailed = QStringLiteral("A művelet nem sikerült, semmi nem változott!");

// `what` (what did not happen), then which file and why.
QString dataErrorText(const platform::db::DbError& error, const QString& what = kDataActionFailed);
// Shows that text; title "Hiba", critical icon.
void showDataError(const platform::db::DbError& error, const QString& what = kDataActionFailed);
