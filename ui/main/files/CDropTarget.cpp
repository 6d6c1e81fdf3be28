/*
 * Filters a drag down to '/'-rooted paths without newlines, answers link over copy, and hands the
 * kept paths to the handler on drop. DragEnter records whether any path qualifies, so DragOver can
 * answer without the list.
 */
#include "ui/main/files/CDropTarget.h"

namespace SOUI {

std::vector<std::wstring> CDropTarget::LocalPaths(const std::vector<std::wstring>& paths) {
    std::vector<std::wstring> local;
    // Empty strings and any path holding a newline are skipped.
    for (const std::wstring& path : paths)
        if (!path.empty() && path.front() == L'/' && path.find(L'\n') == std::wstring::npos)
            local.push_back(path);
    return local;
}

DWORD CDropTarget::EffectFor(DWORD offered) {
    if (offered & KIT_DROPEFFECT_LINK)
        return KIT_DROPEFFECT_LINK;
    if (offered & KIT_DROPEFFECT_COPY)
        return KIT_DROPEFFECT_COPY;
    return KIT_DROPEFFECT_NONE;
}

DWORD CDropTarget::DragEnter(const std::vector<std::wstring>& paths, DWORD offered, CPoint pt) {
    m_accepting = !LocalPaths(paths).empty();
    return DragOver(offered, pt);
}

DWORD CDropTarget::DragOver(DWORD offered, CPoint) { return m_accepting ? EffectFor(offered) : KIT_DROPEFFECT_NONE; }

HRESULT CDropTarget::Drop(const std::vector<std::wstring>& paths, DWORD offered, CPoint, DWORD* effect) {
    m_accepting = false;
    // Drop filters its own list instead of trusting the flag, which it has already cleared.
    const std::vector<std::wstring> local = LocalPaths(paths);
    *effect = local.empty() ? KIT_DROPEFFECT_NONE : EffectFor(offered);
    if (*effect == KIT_DROPEFFECT_NONE || !m_handler)
        return S_FALSE;
    // The source has its answer before the handler runs (it may open a modal box).
    m_handler->OnDropFiles(local);
    return S_OK;
}

}  // namespace SOUI
