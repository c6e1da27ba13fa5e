#include "app/common/entrysession.h"

void EntrySession::setMode(Mode mode)
{
    m_mode = mode;
    emit changed(ModePart);
}
