/*
 * Puts the caller's line, unless it is empty, above the engine's clerk text on a new line, and
 * shows that text in a critical message box.
 */
#include "app/common/dataaction.h"

#include "platform/ui/msgbox.h"

using platform::db::DbError;

QString dataErrorText(const DbError& error, const QString& what)
{
    return what.isEmpty() ? error.clerkText() : what + QLatin1Char('\n') + error.clerkText();
}

void showDataError(const DbError& error, const QString& what)
{
    platform::msgBox(dataErrorText(error, what), platform::Critical, QStringLiteral("Hiba"));
}
