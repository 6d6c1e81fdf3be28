#pragma once

#include <string>

namespace SOUI {

class SWindow;

// What one row of a file list shows: a copy of a job's row part.
struct FileRowView {
    std::wstring name;
    std::wstring path;  // the row's key, the name label's tooltip
    std::wstring sizeText;
    std::wstring durationText;
    double progress = 0;
    int status = 0;
    int actionState = 0;
};

// The state column of a row: its text and its bar value (0..100). Waiting
// rows read "待转换" at 0, failed and done rows their word at 100, running
// rows the whole percentage of the progress (0 when negative).
std::wstring FileRowStateText(const FileRowView& row, int* barValue);

// Fills a row panel's named cells from the row ("item_name", "item_size",
// "item_time" when withDuration, "btn_lvstart", "item_state",
// "item_progress", "item_state_text"). The start button's tooltip follows
// the action state only when startTooltips is set. Missing cells are skipped.
void ShowFileRow(SWindow* panel, const FileRowView& row, bool withDuration, bool startTooltips);

}  // namespace SOUI
