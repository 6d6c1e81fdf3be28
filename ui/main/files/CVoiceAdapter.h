#pragma once

#include "engine/IMediaListView.h"
#include "ui/main/files/CFileListAdapter.h"
#include "ui/main/files/IVoiceListListener.h"

namespace SOUI {

// The rows of the audio/video list "lv_voice", read from the engine's
// audio/video job list: name, size, duration, state with its bar, and the
// start and remove buttons (reported to the listener). A click on a row
// repaints the list. Also the engine's view of that list. UI thread only.
class CVoiceAdapter : public CFileListAdapter<CMediaTextJobList, IVoiceListListener>, public IMediaListView {
public:
    void getView(int position, SWindow* panel, pugi::xml_node xmlTemplate) override;

    void ClearAll() override { ClearList(); }

    bool OnStartClicked(EventArgs* evt);
    bool OnRowClicked(EventArgs* evt);

protected:
    bool StoreProgress(int row, double fraction) override;
};

}  // namespace SOUI
