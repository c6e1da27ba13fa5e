/*
 * Before the base service records each box, repaints the watched window and runs any one-shot
 * action; single() checks that exactly one box came up.
 */
#include "tests/support/scriptedboxes.h"

#include <QAbstractScrollArea>

#include <utility>

#include <gtest/gtest.h>

namespace testsupport {

const platform::MsgBoxRequest& ScriptedBoxes::single() const
{
    // Returned when no box was shown, so the caller still gets a valid reference after the
    // expectation fails.
    static const platform::MsgBoxRequest none;
    EXPECT_EQ(m_service.shown().size(), 1) << m_service.texts().join(" | ").toStdString();
    return m_service.shown().isEmpty() ? none : m_service.shown().first();
}

platform::MsgResult ScriptedBoxes::Service::show(const platform::MsgBoxRequest& request)
{
    if (window) {
        window->repaint();
        for (QAbstractScrollArea* area : window->findChildren<QAbstractScrollArea*>())
            if (area->isVisible())
                area->viewport()->repaint();
    }
    // std::exchange clears the action before calling it, so it runs once even if it shows another
    // box itself.
    if (whileShown)
        std::exchange(whileShown, {})();
    return ScriptedMsgBoxService::show(request);
}

} // namespace testsupport
