#pragma once

#include <algorithm>
#include <vector>

#include "platform/kit/render/CRect.h"

namespace pugi {
class xml_node;
}  // namespace pugi

namespace SOUI {

class SWindow;

// Told when an adapter's data changed.
class ILvDataSetObserver {
public:
    virtual ~ILvDataSetObserver() = default;
    virtual void onChanged() = 0;
};

// What a list view asks of the program about its rows: how many, which kind
// (view type) each is, and how to fill a row's panel, which was made from
// the list's <template> (the child of the template named by the view type,
// or the template itself) and may be a recycled panel of another row of the
// same type. notifyDataSetChanged makes the lists showing it rebuild their
// visible rows. Owned by the program; it must outlive the lists it is set
// on (or be set to null first). UI thread only.
class ILvAdapter {
public:
    virtual ~ILvAdapter() = default;
    virtual int getCount() = 0;
    virtual void getView(int position, SWindow* pItem, pugi::xml_node xmlTemplate) = 0;
    virtual int getItemViewType(int position) { return 0; }
    virtual int getViewTypeCount() { return 1; }

    void registerDataSetObserver(ILvDataSetObserver* observer) {
        if (std::find(m_observers.begin(), m_observers.end(), observer) == m_observers.end())
            m_observers.push_back(observer);
    }
    void unregisterDataSetObserver(ILvDataSetObserver* observer) {
        m_observers.erase(std::remove(m_observers.begin(), m_observers.end(), observer), m_observers.end());
    }
    void notifyDataSetChanged() {
        std::vector<ILvDataSetObserver*> observers = m_observers;
        for (ILvDataSetObserver* o : observers)
            o->onChanged();
    }

private:
    std::vector<ILvDataSetObserver*> m_observers;
};

}  // namespace SOUI
