// What the clerk has on show in the entry frame, held in one place: the
// mode the frame is set up for, and the state each mode works on.
//
// The window's controls that the clerks' system used as state (the entry
// frame's caption, the hidden "ha x akkor módosítás" box, the save button's
// caption) only show what the session holds: nothing reads them back. Every
// transition is a method here and ends in changed(), to which the window
// answers by showing the session (kezdo::showSession).
#pragma once

#include "app/common/episoderules.h"

#include <QObject>

class EntrySession : public QObject {
    Q_OBJECT
public:
    using Mode = episode::Mode;

    // The parts of the session a change touched, so that the window shows
    // only those.
    enum Part { ModePart = 0x1 };
    Q_DECLARE_FLAGS(Parts, Part)

    explicit EntrySession(QObject* parent = nullptr) : QObject(parent) {}

    // Manual entry, processing of converted records, review; Other while no
    // entry mode is set up (before the first, and after "Vissza").
    Mode mode() const { return m_mode; }
    bool reviews() const { return m_mode == Mode::Review; }
    // The save rewrites the episode on show instead of adding one: review.
    bool saveModifies() const { return m_mode == Mode::Review; }

    void setUpManual() { setMode(Mode::Manual); }
    void setUpProcessing() { setMode(Mode::Processing); }
    void setUpReview() { setMode(Mode::Review); }
    // "Vissza": the frame closes and no mode is on.
    void leave() { setMode(Mode::Other); }

signals:
    void changed(EntrySession::Parts parts);

private:
    void setMode(Mode mode);

    Mode m_mode = Mode::Other;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(EntrySession::Parts)
