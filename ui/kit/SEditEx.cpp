/*
 * Gives the edit its own right-click menu. A right press goes to ShowContextMenu instead of the
 * base edit. It fires EventCtxMenu, builds the menu from the selection, clipboard and read-only
 * state, tracks it at the press's screen position, fires EventREMenu, and maps the chosen command
 * to an edit message.
 */
#include "ui/kit/SEditEx.h"

#include "platform/kit/IKitBackend.h"
#include "platform/kit/SEventArgs.h"
#include "platform/kit/SKitLog.h"
#include "platform/kit/controls/SMenuEx.h"
#include "ui/kit/HostWindowHelpers.h"

namespace SOUI {

BOOL SEditEx::ProcessSwndMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    if (msg == WM_RBUTTONDOWN) {
        ShowContextMenu(static_cast<UINT>(wParam), CPoint(PointParamX(lParam), PointParamY(lParam)));
        return 1;
    }
    return SEdit::ProcessSwndMessage(msg, wParam, lParam, result);
}

void SEditEx::BuildContextMenu(SMenu& menu) const {
    // A failed load is only logged; the items are still appended to the plain menu.
    if (!menu.LoadMenu(L"SMENUEX:menu_empty"))
        KitLog(L"the edit's menu has no menu_empty: the kit's look is used");
    IKitBackend* backend = GetThreadBackend();
    const bool canPaste = backend && backend->HasClipboardText();
    int start = 0, end = 0;
    GetSel(&start, &end);
    // A bare caret has start equal to end (for example 4 and 4), which greys cut, copy and delete.
    const bool selection = start < end;
    const bool empty = GetText().empty();
    const bool readOnly = IsReadOnly();

    const struct {
        UINT id;
        const wchar_t* text;
        bool grey;
    } items[] = {
        {kCmdCut, L"剪切", !selection || readOnly},
        {kCmdCopy, L"复制", !selection},
        {kCmdPaste, L"粘贴", !canPaste || readOnly},
        {kCmdDelete, L"删除", !selection || readOnly},
        {kCmdSelectAll, L"全选", empty},
    };
    for (const auto& item : items)
        menu.AppendMenu(MF_STRING, item.id, item.text);
    for (const auto& item : items)
        menu.EnableMenuItem(item.id, MF_BYCOMMAND | (item.grey ? MF_GRAYED : MF_ENABLED));
}

void SEditEx::ShowContextMenu(UINT /*keyFlags*/, CPoint pt) {
    EventCtxMenu ctx(this);
    ctx.pt = pt;
    FireEvent(ctx);
    if (ctx.cancel)
        return;
    SetFocus();

    SMenuEx menu;
    BuildContextMenu(menu);
    HWND owner = GetContainer() ? GetContainer()->GetHostHwnd() : nullptr;
    // The press is in container coordinates, so the host's top-left is added: a press at (10, 5)
    // in a host at (200, 100) opens the menu at (210, 105).
    const CPoint origin = GetHostRect(owner).TopLeft();
    const CPoint screen(origin.x + pt.x, origin.y + pt.y);

    // The extra reference keeps the edit's memory alive through the menu's modal loop, in which
    // the edit may be destroyed; IsDestroyed then ends the call.
    SAutoRefPtr<SWindow> keep(this);
    const UINT cmd = menu.TrackPopupMenu(TPM_RETURNCMD, screen.x, screen.y, owner, GetScale());
    if (IsDestroyed())
        return;

    EventREMenu chosen(this);
    chosen.uCmd = cmd;
    // A subscriber that handles EventREMenu takes the place of the built-in action.
    if (FireEvent(chosen))
        return;
    switch (cmd) {
    case kCmdCut:
        SSendMessage(WM_CUT);
        break;
    case kCmdCopy:
        SSendMessage(WM_COPY);
        break;
    case kCmdPaste:
        SSendMessage(WM_PASTE);
        break;
    case kCmdDelete:
        SSendMessage(EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(L""));
        break;
    case kCmdSelectAll:
        // The range 0 to -1 selects the whole text.
        SSendMessage(EM_SETSEL, 0, -1);
        break;
    default:
        break;
    }
}

}  // namespace SOUI
