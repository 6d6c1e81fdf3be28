#pragma once

#include <cstdint>

class IComboBox;

// Selects the first entry of the list box whose item data equals data; with copyText the box's
// text is then set to its own current text. 1 when an entry was selected, 0 without a list box
// or a matching entry.
int SelectComboItemByData(IComboBox* box, intptr_t data, bool copyText);
