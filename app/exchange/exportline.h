// The fixed-width line of the monthly export: one line per expenditure item
// of a selected episode, pieces written one after the other without
// separators. The receiver reads the file by position, so every piece keeps
// its width: a value that is not there (an empty text, an empty date or time
// mask) is sent as blanks. What is sent is what is stored, or the line is
// refused: a value longer than its piece, a date or time not in its stored
// form, a quantity that cannot be written, and a control character in any
// stored value (a line feed would split the line) never reach the file.
//
// The two programs write different lines (the surgical one carries the
// episode's surgery codes, the item's surgery duration and the outcome); the
// line of a program is its ExportFormat, reached through ProgramInfo.
#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>
#include <vector>

namespace exchange {

// The values of one selected episode that its lines repeat.
struct ExportEpisode {
    QString azonosito; // names the episode in messages; not written
    QString intKod, intTipus, tSzam, taj, tsor;
    QString fdat, fido, okod, tdat, tido, ojele, tovsors;
    std::optional<bool> vjel; // no value: written as "0"
    // The stored examination sign when it reads as neither yes nor no (see
    // examinationSign). Such an episode sends no line.
    std::optional<QString> vjelUnreadable;
    QStringList surgeries;    // codes of the first surgery rows, in order
};

// The values of one item that its line carries.
struct ExportItem {
    QString rkod, rmen, mido;
};

enum class ExportField {
    IntKod, IntTipus, TSzam, Taj, Tsor, Fdat, Fido, Okod, Tdat, Tido, Ojele,
    Rkod, Rmen,
    Surgery1, Surgery2, Surgery3, Surgery4, Surgery5,
    Mido, Vjel, Tovsors,
};

// What one program writes and how it names and reports its export.
struct ExportFormat {
    std::vector<ExportField> pieces;
    bool readsSurgeries = false;      // the episode's surgery codes are looked up
    QString emptySelectionMessage;    // nothing selected
    QString emptySelectionTitle;      // empty: the program's name
    QString registerFilePrefix;       // file name proposed for one register number
    bool rootFolderTakesNoBackslash = false; // "A:\" & name instead of "A:\\" & name

    // Characters of a line apart from the item code.
    int fixedWidth() const;
};

const ExportFormat& surgicalExportFormat();
const ExportFormat& wardExportFormat();

// What the clerk calls a field in messages ("osztálykód", "mennyiség").
QString fieldName(ExportField field);
// The width of a field's piece; -1 for the item code, written as stored.
int fieldWidth(ExportField field);

// The quantity piece: the stored text read as a decimal number (a point read
// as the decimal comma, blanks between thousands allowed), rounded to two
// decimals on its digits (halves away from zero), written as at least one
// whole digit, a comma and two decimals, right-aligned in 10. An empty
// quantity gives ten blanks.
// The kinds of refusal are shared with the other fields of the line (see
// LineFault): Misshapen is a date or time not in its stored form,
// ControlCharacter a stored value holding one.
// Impossible is a date or time of the stored form that names no day or no
// time of day (2005.13.45., 25:61).
enum class QuantityFault { None, Unreadable, TooWide, Misshapen, ControlCharacter, Impossible };
struct QuantityPiece {
    QString text;
    QuantityFault fault = QuantityFault::None;
};
QuantityPiece quantityPiece(const QString& stored);

// Right-aligned in `width`: blanks on the left. The caller makes sure the
// value fits.
QString rightAligned(const QString& value, int width);
// "2005.08.24." (or without its closing point) -> "20050824"; eight blanks
// for a date that is not there (empty, blanks, the empty mask "    .  .  .");
// none for anything else ("2005.08.100.", "2005.8.1.").
std::optional<QString> datePiece(const QString& stored);
// "09:05:00" (or "09:05") -> "0905"; four blanks for a time that is not
// there (empty, blanks, "  :  :00"); none for anything else ("123:30:00",
// "1 :30:00").
std::optional<QString> timePiece(const QString& stored);
// A character below the blank, DEL, or one of the C1 controls.
bool hasControlCharacter(const QString& value);

// Whether a date or time that datePiece or timePiece takes names a real
// day or time of day. A clock time runs from 00:00 to 23:59, and 24:00 is
// the end of the day as converted records may carry it; an item's surgery
// duration (Mido) is a length, any two digits each of hours and minutes,
// as the surgery slot takes it. A blank date or time is no fault here.
bool possibleDate(const QString& stored);
bool possibleClockTime(const QString& stored);

// Reads the stored examination sign into `e`: Null is no value, 0 and 1
// (and the old True, -1) are no and yes; anything else (a text, another
// number) is kept in vjelUnreadable as it would be shown.
void examinationSign(const QVariant& stored, ExportEpisode& e);

// Why a line was refused: the field, its stored value and what is wrong.
struct LineFault {
    ExportField field;
    QuantityFault kind; // Unreadable (a quantity or the examination sign), TooWide, Misshapen,
                        // ControlCharacter, Impossible
    QString value;      // as stored
};

// The lines of one episode: its own pieces are laid out once, each item adds
// its code, quantity and duration. An episode field that cannot be sent as
// stored refuses every line of the episode.
class EpisodeLines {
public:
    EpisodeLines(const ExportFormat& format, const ExportEpisode& episode);

    struct Line {
        QString text; // without the line end; empty when refused
        std::optional<LineFault> fault;
    };
    Line line(const ExportItem& item) const;
    // The same line appended to `out` (the export reuses one buffer); on a
    // refused line `out` is left as it was.
    std::optional<LineFault> appendLine(const ExportItem& item, QString& out) const;

private:
    struct Part {
        ExportField field;
        QString text; // the episode's own pieces, ready
    };
    std::vector<Part> m_parts;
    std::optional<LineFault> m_episodeFault; // the first episode field that does not fit
};

} // namespace exchange
