#pragma once

#include "platform/kit/controls/ILvAdapter.h"

namespace SOUI {

// What a multi-column list hears from its adapter besides a change of the
// data (onChanged): the shown rows are out of date and must be rebuilt at
// the next paint (onInvalidated), or one row's data changed
// (onItemChanged). UI thread only.
class IMcDataSetObserver : public ILvDataSetObserver {
public:
    virtual void onInvalidated() = 0;
    virtual void onItemChanged(int row) = 0;
};

}  // namespace SOUI
