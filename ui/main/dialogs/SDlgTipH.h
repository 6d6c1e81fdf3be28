#pragma once

#include <string>

#include "ui/kit/SDlgBase.h"

namespace SOUI {

class SWindow;

// The result box of a run ("LAYOUT:XML_TIPBOXH"): one page of "tab_page" per
// variant, chosen by index. Page 0 "导出成功" with "前往导出文件位置", page 1
// "导出失败" with "联系客服" and "取消", page 3 "导出成功" with a line of
// counts, page 6 "保存成功"; pages 2, 4 and 5 are empty. The window takes its
// size from a table indexed like the pages (an index outside it gets page
// 0's size and page 0). A first line wider than kWideLine grows the box to
// that width plus kWidePadding and kWideHeight high; an empty line leaves the
// layout's text; an OK or cancel text equal to the layout's default leaves
// the button alone.
//
// Results: 1 "btn_ok", 2 "btn_cancel", 8 "btn_close" and WM_CLOSE, 100
// closed by the dialog stack. UI thread only; used once.
class SDlgTipH : public SDlgBase {
public:
    static constexpr int kPageCount = 7;
    // Pixels at 100 percent; scaled with the box.
    static constexpr int kWideLine = 300;
    static constexpr int kWidePadding = 40;
    static constexpr int kWideHeight = 182;

    SDlgTipH(int page, std::wstring firstLine, std::wstring secondLine, std::wstring title, std::wstring okText,
             std::wstring cancelText);
    ~SDlgTipH() override;

    // The window size of a page at 100 percent (page 0's outside the table).
    static CSize PageSize(int page);

    BOOL ProcessWindowMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    BOOL OnEvent(EventArgs* evt) override;

private:
    void OnInitDialog();
    void FitFirstLine(SWindow* line);

    std::wstring m_firstLine;
    std::wstring m_secondLine;
    std::wstring m_title;
    std::wstring m_okText;
    std::wstring m_cancelText;
    int m_page = 0;
};

}  // namespace SOUI
