#pragma once

#include <cstdint>
#include <string>

#include "platform/win/WinTypes.h"

class IComboBox;
class IMediaListView;
class IPageLogic;
class IRoleList;

// The three output-folder lists of the main window.
enum class OutputFolderList {
    TextPage,      // "cbx_outdir" of the text page
    LongTextPage,  // "cbx_outdir" of the long-text page
    MediaPage,     // "cbx_voice_outdir" of the audio/video page
};

// The main window as the engine sees it: its handle (target of every engine message and owner
// of the engine's dialogs), the children the engine reads or sets by name, and the page
// logic and lists it holds. The window kit implements it; tests use a fake. UI thread only,
// except GetHwnd, which workers may call.
class IMainWindow {
public:
    virtual ~IMainWindow() = default;

    virtual HWND GetHwnd() const = 0;

    // Sets an attribute of a named child, e.g. ("bkgnd_hm", "size", "-2,-2"); nothing when the
    // child is missing.
    virtual void SetChildAttribute(const std::wstring& child, const std::wstring& attribute,
                                   const std::wstring& value) = 0;
    // The text of a named child ("wnd_txtdelay", "wnd_anchortype", ...); empty when missing.
    virtual std::wstring GetChildText(const std::wstring& child) const = 0;
    // The page a named tab shows ("tab_anchor"); -1 when missing.
    virtual int GetTabPage(const std::wstring& child) const = 0;
    // Whether a named option button of the left bar is selected ("btn_audio2text", ...).
    virtual bool IsChildSelected(const std::wstring& child) const = 0;
    // The selected row of a named list view ("lv_longtext"), negative when none; and its rows.
    virtual int GetListSelectedRow(const std::wstring& child) const = 0;
    virtual int GetListRowCount(const std::wstring& child) const = 0;

    // An output-folder list box; null when missing.
    virtual IComboBox* GetOutputFolderList(OutputFolderList which) = 0;
    // The item data of the entry the list showed last, as the window remembers it.
    virtual intptr_t GetShownOutputFolderData(OutputFolderList which) const = 0;
    virtual void SetShownOutputFolderData(OutputFolderList which, intptr_t data) = 0;

    virtual IPageLogic& GetPageLogic() = 0;
    // The multi-voice page's role list.
    virtual IRoleList& GetRoleList() = 0;
    // The audio/video page's list.
    virtual IMediaListView& GetMediaListView() = 0;
};
