/*
 * Turns a file job's row data into what a list-row panel shows: labels with placeholders, the
 * start button's skin for its action, a success or failure icon, and a bar from 0 to 100 with its
 * state text. FileRowStateText derives the text and the bar value in one pass, so the two always
 * agree. ShowFileRow calls it after filling the other cells.
 */
#include "ui/main/files/FileRowView.h"

#include "engine/TaskJobs.h"
#include "platform/kit/SWindow.h"
#include "platform/kit/controls/SProgress.h"

namespace SOUI {
namespace {

// A label showing its text, or the placeholder when the text is empty; both as tooltip.
void ShowLabel(SWindow* panel, const wchar_t* name, const std::wstring& text, const wchar_t* placeholder) {
    SWindow* label = panel->FindChildByName(name);
    if (!label)
        return;
    const std::wstring& shown = text.empty() ? std::wstring(placeholder) : text;
    label->SetWindowText(shown);
    label->SetToolTipText(shown);
}

}  // namespace

std::wstring FileRowStateText(const FileRowView& row, int* barValue) {
    switch (row.status) {
    case STATUS_STOPPED:
    case STATUS_WAITING:
        *barValue = 0;
        return L"待转换";
    case STATUS_FAILED:
        *barValue = 100;
        return L"转换失败";
    case STATUS_DONE:
        *barValue = 100;
        return L"转换成功";
    // Any other status counts as running, and progress is a fraction: 0.375 gives 37.5, truncated
    // to 37, shown as "37%"; a negative progress shows "0%".
    default: {
        const double percent = row.progress * 100.0;
        const int value = percent > 0 ? static_cast<int>(percent) : 0;
        *barValue = value;
        return std::to_wstring(value) + L"%";
    }
    }
}

void ShowFileRow(SWindow* panel, const FileRowView& row, bool withDuration, bool startTooltips) {
    if (SWindow* name = panel->FindChildByName(L"item_name")) {
        // The label shortens the name itself, to the width it is drawn at.
        name->SetWindowText(row.name.empty() ? L"无" : row.name);
        // An unnamed row shows the placeholder as both text and tooltip; a named row's tooltip is
        // its full path.
        name->SetToolTipText(row.name.empty() ? L"无" : row.path);
    }
    ShowLabel(panel, L"item_size", row.sizeText, L"loading...");
    if (withDuration)
        ShowLabel(panel, L"item_time", row.durationText, L"loading...");

    if (SWindow* start = panel->FindChildByName(L"btn_lvstart")) {
        struct Look {
            int action;
            const wchar_t* skin;
            const wchar_t* tip;
        };
        static constexpr Look kLooks[] = {{ACTION_RERUN, L"list_btn_rerun", L"重新开始"},
                                          {ACTION_CANCEL, L"list_btn_cancel", L"取消"},
                                          {ACTION_START, L"list_btn_start", L"开始"}};
        // An action state that matches no entry leaves the button's skin and tooltip as they were.
        for (const Look& look : kLooks)
            if (look.action == row.actionState) {
                start->SetAttribute(L"skin", look.skin);
                if (startTooltips)
                    start->SetToolTipText(look.tip);
            }
    }
    if (SWindow* icon = panel->FindChildByName(L"item_state")) {
        // Only finished rows, failed or done, show the icon; every other row hides it.
        const bool shown = row.status == STATUS_FAILED || row.status == STATUS_DONE;
        if (shown)
            icon->SetAttribute(L"skin", row.status == STATUS_FAILED ? L"list_icon_fail" : L"list_icon_success");
        icon->SetVisible(shown, false);
    }
    int barValue = 0;
    const std::wstring stateText = FileRowStateText(row, &barValue);
    if (auto* bar = dynamic_cast<SProgress*>(panel->FindChildByName(L"item_progress"))) {
        // The failure skin marks failed rows, and the range is set on every fill so the bar
        // matches the 0 to 100 values from FileRowStateText.
        bar->SetAttribute(L"posSkin",
                          row.status == STATUS_FAILED ? L"list_progress_bar_pos2" : L"list_progress_bar_pos1");
        bar->SetRange(0, 100);
        bar->SetValue(barValue);
    }
    if (SWindow* text = panel->FindChildByName(L"item_state_text"))
        text->SetWindowText(stateText);
}

}  // namespace SOUI
