// The questions the windows ask before an item or a surgery is added or
// deleted; the steps themselves go through the gate and ask through these.
#pragma once

#include <QString>

namespace entry {

// "Ebből a kódból már lett felvive!…": true for Igen.
bool duplicateConfirmed(const QString& question);
// "Biztos törli?": true for Igen.
bool deleteConfirmed();

} // namespace entry
