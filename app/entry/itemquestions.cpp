/*
 * Asks the clerk a yes/no question and reports whether Yes was chosen; the duplicate question's
 * text comes from the caller, the deletion question's text is fixed.
 */
#include "app/entry/itemquestions.h"

#include "platform/ui/msgbox.h"

namespace entry {

bool duplicateConfirmed(const QString& question)
{
    return platform::msgBox(question, platform::Question | platform::YesNo, QStringLiteral("Figyelmeztetés!"))
           == platform::MsgResult::Yes;
}

bool deleteConfirmed()
{
    return platform::msgBox(QStringLiteral("Biztos törli?"), platform::Question | platform::YesNo,
                            QStringLiteral("Kérdés"))
           == platform::MsgResult::Yes;
}

} // namespace entry
