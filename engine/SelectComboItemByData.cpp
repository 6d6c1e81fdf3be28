/*
 * Scans entries in order and selects only the first match, so entries further down with the same
 * data are never selected.
 */
#include "engine/SelectComboItemByData.h"

#include "engine/IComboBox.h"

int SelectComboItemByData(IComboBox* box, intptr_t data, bool copyText) {
    if (!box)
        return 0;
    for (int i = 0; i < box->GetCount(); ++i) {
        if (box->GetItemData(i) != data)
            continue;
        box->SetSelection(i);
        if (copyText)
            box->SetText(box->GetText());
        return 1;
    }
    return 0;
}
