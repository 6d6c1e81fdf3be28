#pragma once

#include <string>
#include <vector>

#include "foundation/CSingleton.h"
#include "ui/kit/SDlgToastBase.h"

namespace SOUI {

// The program's toast ("LAYOUTGLOBAL:dlg_toast"): an optional icon and lines
// of white text on a dark rounded background, centred over the best owner of
// the dialog stack. One per process, made by CSingleton<SDlgToast> (tests
// may make their own); CreateHidden makes its window once, hidden. Relayout
// rebuilds the lines from scratch, so no line of an earlier text stays.
// UI thread only.
class SDlgToast : public SDlgToastBase {
public:
    SDlgToast();

    // The window without parent at 0,0, WM_INITDIALOG, hidden.
    bool CreateHidden();
    void ShowText(const std::wstring& line, const std::wstring& skin);
    void ShowText(const std::wstring& line1, const std::wstring& line2, const std::wstring& skin);
    // With `clear` the lines go first; an empty text adds nothing.
    void AddLine(const std::wstring& text, bool clear);
    void SetSkin(const std::wstring& skin) { m_iconSkin = skin; }

    const std::vector<std::wstring>& GetLines() const { return m_lines; }
    // The text windows now shown, top first.
    std::vector<SWindow*> GetLineWindows() const;
    bool IsInitialised() const { return m_initialised != 0; }

    BOOL ProcessWindowMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    void Relayout() override;

private:
    int m_initialised = 0;
    std::wstring m_iconSkin;
    std::vector<std::wstring> m_lines;
    std::vector<SWND> m_lineWindows;
    SWindow* m_wndTip = nullptr;
    SWindow* m_imgTip = nullptr;
};

}  // namespace SOUI
