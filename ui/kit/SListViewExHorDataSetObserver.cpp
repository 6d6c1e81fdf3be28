/*
 * Forwards each adapter notification to the owning horizontal list: a full change, an
 * invalidation, or one changed item.
 */
#include "ui/kit/SListViewExHorDataSetObserver.h"

#include "ui/kit/SListViewExHor.h"

namespace SOUI {

void SListViewExHorDataSetObserver::onChanged() { m_list->OnDataRefresh(); }

void SListViewExHorDataSetObserver::onInvalidated() { m_list->OnDataInvalidated(); }

void SListViewExHorDataSetObserver::onItemChanged(int index) { m_list->OnItemRefresh(index); }

}  // namespace SOUI
