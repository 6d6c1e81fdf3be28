/*
 * Helpers shared by the bars: finding a named child of a bar's part and logging a miss, and taking
 * a script pointer out of a WM_COPYDATA message whose record carries a given code.
 */
#include "ui/main/bars/BarControls.h"

#include <string>

#include "foundation/CCopyDataRecord.h"
#include "platform/kit/SKitLog.h"
#include "ui/kit/ISCtrlPartHandler.h"

SOUI::SWindow* FindBarControl(const SOUI::ISCtrlPartHandler& bar, const wchar_t* barName, const wchar_t* name) {
    SOUI::SWindow* found = bar.FindChildByName(name);
    if (!found)
        SOUI::KitLog(std::wstring(barName) + L": no control " + name);
    return found;
}

const wchar_t* ScriptOfCopyData(LPARAM lParam, int code) {
    const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
    // The size must match exactly, so a record of any other size, or one with no data, yields null
    // before its code is read.
    if (!data || data->cbData != sizeof(CCopyDataRecord) || !data->lpData)
        return nullptr;
    const auto* record = static_cast<const CCopyDataRecord*>(data->lpData);
    return record->code == code ? record->pointer : nullptr;
}
