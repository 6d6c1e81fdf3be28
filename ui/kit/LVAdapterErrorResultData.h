#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/kit/controls/ILvAdapter.h"

namespace SOUI {

class SWindow;
struct EventArgs;

// The rows of the failed-files box's list: a title row per reason (view
// type 0, the template's "itemtitle": "img_header" and "text_header") and
// a text row per file (view type 1, "itemtext": "edit_txt"). The texts are
// shown shortened in the middle to their labels' widths with the whole text
// as tooltip; a file row's label takes the hover class while the mouse is
// on it. UI thread only.
class LVAdapterErrorResultData : public ILvAdapter {
public:
    struct Row {
        bool title = false;
        std::wstring text;
        friend bool operator==(const Row&, const Row&) = default;
    };
    static constexpr const wchar_t* kHoverClass = L"dlg_error_list_itemedit2";
    static constexpr const wchar_t* kNormalClass = L"dlg_error_list_itemedit1";

    void SetRows(std::vector<Row> rows, bool exportIcons);
    const std::vector<Row>& GetRows() const { return m_rows; }

    int getCount() override { return static_cast<int>(m_rows.size()); }
    int getItemViewType(int position) override;
    int getViewTypeCount() override { return 2; }
    void getView(int position, SWindow* panel, pugi::xml_node xmlTemplate) override;
    // The class given to a file row's label (empty before any).
    std::wstring GetLabelClass(SWindow* label) const;

private:
    bool OnTextStateChanged(EventArgs* evt);

    std::vector<Row> m_rows;
    bool m_export = false;
    std::map<SWindow*, std::wstring> m_classes;  // file labels (followed) and the class each has
};

}  // namespace SOUI
