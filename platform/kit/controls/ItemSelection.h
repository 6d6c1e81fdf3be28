#pragma once

// Keeps a list's selected index (-1: none) in step with its items.
namespace SOUI {

// After an item was inserted at `index`: the selected item moved down when it was at or after it.
inline int SelectionAfterInsert(int selected, int index) { return selected >= index ? selected + 1 : selected; }

// After the item at `index` was removed: none when it was the selected one; one up when it stood after it.
inline int SelectionAfterErase(int selected, int index) {
    if (selected == index)
        return -1;
    return selected > index ? selected - 1 : selected;
}

}  // namespace SOUI
