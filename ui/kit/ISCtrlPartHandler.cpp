/*
 * Forwards child lookups, invalidation and handled marks to the part. With no part it returns null
 * or does nothing.
 */
#include "ui/kit/ISCtrlPartHandler.h"

#include "ui/kit/SCtrlPart.h"

namespace SOUI {

SWindow* ISCtrlPartHandler::FindChildByName(std::wstring_view name, int depth) const {
    return m_part ? m_part->FindChildByName(name, depth) : nullptr;
}

SWindow* ISCtrlPartHandler::FindChildByID(int id, int depth) const {
    return m_part ? m_part->FindChildByID(id, depth) : nullptr;
}

void ISCtrlPartHandler::InvalidatePart() {
    if (m_part)
        m_part->Invalidate();
}

void ISCtrlPartHandler::SetMsgHandled(bool handled) {
    if (m_part)
        m_part->SetMsgHandled(handled);
}

}  // namespace SOUI
