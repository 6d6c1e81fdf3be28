#pragma once

#include "platform/kit/controls/SEdit.h"
#include "platform/kit/controls/SMenu.h"

namespace SOUI {

// "editex": the kit's edit with the program's right-click menu: "剪切",
// "复制", "粘贴", "删除", "全选" (commands 1 to 5), each greyed when it
// cannot apply. A right press fires EventCtxMenu (a subscriber that cancels
// it suppresses the menu), tracks the menu ("SMENUEX:menu_empty" styles it)
// at the pointer, fires EventREMenu with the chosen command (0: dismissed)
// and, unless a subscriber handled that, carries the command out. "Can
// paste" is what the back end last saw on the clipboard: no wait. "删除"
// removes the selection without touching the clipboard. UI thread only.
class SEditEx : public SEdit {
    SOUI_CLASS_NAME(SEditEx, SEdit, L"editex")

public:
    enum MenuCommand : UINT { kCmdCut = 1, kCmdCopy = 2, kCmdPaste = 3, kCmdDelete = 4, kCmdSelectAll = 5 };

    // `pt`: the press in container coordinates.
    void ShowContextMenu(UINT keyFlags, CPoint pt);
    // The menu as it would show now: the five commands, greyed where they cannot apply.
    void BuildContextMenu(SMenu& menu) const;

protected:
    BOOL ProcessSwndMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
};

}  // namespace SOUI
