#pragma once

#include "ui/main/files/CFileListAdapter.h"
#include "ui/main/files/ILongListListener.h"

namespace SOUI {

// The rows of the long-text list "lv_longtext", read from the engine's
// long-text job list: name, size, state with its bar, and the start and
// remove buttons (reported to the listener). The start button keeps its
// template tooltip; a click on the row itself does nothing. UI thread only.
class CLongAdapter : public CFileListAdapter<CLongTextJobList, ILongListListener> {
public:
    void getView(int position, SWindow* panel, pugi::xml_node xmlTemplate) override;

    bool OnStartClicked(EventArgs* evt);

protected:
    bool StoreProgress(int row, double fraction) override;
};

}  // namespace SOUI
