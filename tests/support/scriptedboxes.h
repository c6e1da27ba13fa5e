// Installs a scripted message-box service for the lifetime of a test (or a
// scope), and puts the previous one back afterwards.
//
//     ScriptedBoxes boxes;
//     boxes->answer(platform::MsgResult::No);
//     ... act ...
//     EXPECT_EQ(boxes->texts(), QStringList{"Biztos ki akar lépni?"});
#pragma once

#include "platform/ui/msgbox.h"

#include <QPointer>
#include <QWidget>

#include <functional>

namespace testsupport {

class ScriptedBoxes {
public:
    ScriptedBoxes() : m_previous(&platform::msgBoxService()) { platform::setMsgBoxService(&m_service); }
    ~ScriptedBoxes() { platform::setMsgBoxService(m_previous); }
    ScriptedBoxes(const ScriptedBoxes&) = delete;
    ScriptedBoxes& operator=(const ScriptedBoxes&) = delete;

    platform::ScriptedMsgBoxService& service() { return m_service; }
    // Each box first has `window` painted, as a modal box's own event loop
    // does while it waits for the clerk (grids read their rows as they
    // paint); nullptr paints nothing.
    void paintWhileShown(QWidget* window) { m_service.window = window; }
    // Runs `action` once, when the next box is shown (another program
    // writing while the clerk reads it).
    void whileNextShown(std::function<void()> action) { m_service.whileShown = std::move(action); }
    platform::ScriptedMsgBoxService* operator->() { return &m_service; }

    const QList<platform::MsgBoxRequest>& shown() const { return m_service.shown(); }
    QStringList texts() const { return m_service.texts(); }
    // The only box shown; fails the test when there were none or several.
    const platform::MsgBoxRequest& single() const;

private:
    class Service : public platform::ScriptedMsgBoxService {
    public:
        platform::MsgResult show(const platform::MsgBoxRequest& request) override;
        QPointer<QWidget> window;
        std::function<void()> whileShown;
    };
    Service m_service;
    platform::MsgBoxService* m_previous;
};

} // namespace testsupport
