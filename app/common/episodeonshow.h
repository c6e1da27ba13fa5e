// The stored episode the form shows, and the check every step on it runs
// before it acts.
//
// An identifier names an episode only while that episode is stored: another
// program may delete the episode on show and store another patient under
// the same identifier, and the engine may even give the new row the old
// row's key, and the same register number may be entered again there for
// another stay. A step of the clerk's (a modification, an item added or
// deleted, a surgery deleted, the certificate) acts only while the row stored
// under the identifier is the row that was put on show and still names the
// same patient admitted at the same day and time, checked inside the step's
// own transaction, so that nothing it writes or reads belongs to another
// episode. Another program's change of the episode's other fields leaves it
// the same episode.
#pragma once

#include <QString>

#include <optional>

namespace platform::db {
class Database;
}

namespace episode {

// The refusals of the steps on a stored episode that is no longer the one on
// show, as they tell an episode that is not stored.
inline const QString kModifiedEpisodeGone = QStringLiteral("A módosítandó adatlap nincs felvéve! Nem lehet módosítani!");
inline const QString kItemAddEpisodeGone = QStringLiteral("Az adatlap nincs felvéve! Tételt nem lehet hozzáadni!");
inline const QString kItemDeleteEpisodeGone = QStringLiteral("Az adatlap nincs felvéve! Tételt nem lehet törölni!");
inline const QString kSurgeryDeleteEpisodeGone = QStringLiteral("Az adatlap nincs felvéve! Műtétet nem lehet törölni!");
inline const QString kCertificateEpisodeGone = QStringLiteral("Még nem került az adatlap felvételre!Nem lehet nyomtatni!");

struct EpisodeOnShow {
    qint64 azonosito = 0;
    qint64 rowid = 0;       // its row in `alap`
    QString registerNumber; // `T_szam` as that row held it: the patient
    QString admissionDate;  // `Fdat` and `Fido` as that row held them: the stay
    QString admissionTime;
    bool operator==(const EpisodeOnShow&) const = default;
};

// The episode stored under the identifier as the file holds it now; none
// when no episode holds it. Read inside the step that stored it, or right
// after it, so that it is that episode.
std::optional<EpisodeOnShow> storedEpisode(platform::db::Database& db, qint64 azonosito);

// Whether the episode stored under the identifier is still the one on show:
// the same row, the same register number, the same admission. None on show
// is never stored.
bool stillOnShow(platform::db::Database& db, const std::optional<EpisodeOnShow>& onShow);

} // namespace episode
