#pragma once

#include "platform/kit/controls/ILvAdapter.h"

namespace SOUI {

class SListViewExHor;

// Tells a horizontal list view that its adapter's data changed: everything
// (onChanged), one item (onItemChanged), or that the items must be laid out
// again before the next paint (onInvalidated). Owned by its list.
class SListViewExHorDataSetObserver : public ILvDataSetObserver {
public:
    explicit SListViewExHorDataSetObserver(SListViewExHor* list) : m_list(list) {}

    void onChanged() override;
    void onInvalidated();
    void onItemChanged(int index);

private:
    SListViewExHor* m_list;
};

}  // namespace SOUI
