#pragma once

#include <string>
#include <vector>

#include "platform/kit/SKitDefs.h"
#include "platform/kit/render/CPoint.h"

// Events that windows fire, with their ids and names. The program's own
// events use ids from 10,000,000 up, so they never meet the kit's.
namespace SOUI {

class SWindow;

enum KitEventId : int {
    EVT_SETFOCUS = 8100,
    EVT_KILLFOCUS = 8101,
    EVT_CMD = 10000,
    EVT_CTXMENU = 10001,
    EVT_MOUSE_HOVER = 10002,
    EVT_MOUSE_LEAVE = 10003,
    EVT_SCROLL = 10004,
    EVT_VISIBLECHANGED = 10005,
    EVT_STATECHANGED = 10006,
    EVT_ITEMPANEL_CLICK = 10007,
    EVT_ITEMPANEL_DBCLICK = 10008,
    EVT_ITEMPANEL_RCLICK = 10009,
    EVT_ITEMPANEL_HOVER = 10010,
    EVT_ITEMPANEL_LEAVE = 10011,
    EVT_SLIDER_POS = 11000,
    EVT_TAB_SELCHANGING = 11100,
    EVT_TAB_SELCHANGED = 11101,
    EVT_TAB_ITEMHOVER = 11102,
    EVT_TAB_ITEMLEAVE = 11103,
    EVT_LB_SELCHANGING = 12000,
    EVT_LB_SELCHANGED = 12001,
    EVT_LB_DBCLICK = 12002,
    EVT_CB_SELCHANGE = 13000,
    EVT_CB_DROPDOWN = 13001,
    EVT_LV_SELCHANGING = 15100,
    EVT_LV_SELCHANGED = 15101,
    EVT_RE_NOTIFY = 16000,
    EVT_RE_MENU = 16001,
    EVT_HEADER_CLICK = 18000,
    EVT_HEADER_ITEMCHANGING = 18001,
    EVT_HEADER_ITEMCHANGED = 18002,
    EVT_HEADER_ITEMSWAP = 18003,
};

// The name an event id is subscribed by ("on_command" for EVT_CMD); empty for
// an id nobody registered.
std::wstring EventNameOf(int id);
// The id of an event name (without case); 0 for an unknown name.
int EventIdOf(std::wstring_view name);
// Makes a program event known by name (a later call for the same id renames it).
void RegisterEventName(int id, std::wstring_view name);

// The base of every event: who fired it and whether someone handled it.
struct EventArgs {
    EventArgs(SWindow* sender, int id);
    virtual ~EventArgs() = default;

    int GetID() const { return id; }

    int id;
    SWindow* sender;
    int idFrom;
    std::wstring nameFrom;
    // Subscribers that reported the event handled.
    int handled = 0;
    // Whether the event goes on to the container (the host's OnEvent, an
    // item panel's list) when no subscriber handled it.
    bool bubbleUp = true;
};

template <int Id>
struct TypedEvent : EventArgs {
    static constexpr int EventID = Id;
    explicit TypedEvent(SWindow* sender) : EventArgs(sender, Id) {}
};

using EventCmd = TypedEvent<EVT_CMD>;
using EventSetFocus = TypedEvent<EVT_SETFOCUS>;
using EventKillFocus = TypedEvent<EVT_KILLFOCUS>;
using EventSwndMouseHover = TypedEvent<EVT_MOUSE_HOVER>;
using EventSwndMouseLeave = TypedEvent<EVT_MOUSE_LEAVE>;
using EventItemPanelClick = TypedEvent<EVT_ITEMPANEL_CLICK>;
using EventItemPanelDbclick = TypedEvent<EVT_ITEMPANEL_DBCLICK>;
using EventItemPanelRclick = TypedEvent<EVT_ITEMPANEL_RCLICK>;
using EventItemPanelHover = TypedEvent<EVT_ITEMPANEL_HOVER>;
using EventItemPanelLeave = TypedEvent<EVT_ITEMPANEL_LEAVE>;

struct EventCtxMenu : TypedEvent<EVT_CTXMENU> {
    using TypedEvent::TypedEvent;
    CPoint pt;
    bool cancel = false;
};

struct EventSwndVisibleChanged : TypedEvent<EVT_VISIBLECHANGED> {
    using TypedEvent::TypedEvent;
    bool visible = false;
};

struct EventSwndStateChanged : TypedEvent<EVT_STATECHANGED> {
    using TypedEvent::TypedEvent;
    DWORD oldState = 0;
    DWORD newState = 0;
};

struct EventScroll : TypedEvent<EVT_SCROLL> {
    using TypedEvent::TypedEvent;
    int code = 0;
    int pos = 0;
    bool vertical = true;
};

struct EventSliderPos : TypedEvent<EVT_SLIDER_POS> {
    using TypedEvent::TypedEvent;
    int pos = 0;
};

template <int Id>
struct SelChangeEvent : TypedEvent<Id> {
    using TypedEvent<Id>::TypedEvent;
    int oldSel = -1;
    int newSel = -1;
    bool cancel = false;
};

using EventTabSelChanging = SelChangeEvent<EVT_TAB_SELCHANGING>;
using EventTabSelChanged = SelChangeEvent<EVT_TAB_SELCHANGED>;
using EventLBSelChanging = SelChangeEvent<EVT_LB_SELCHANGING>;
using EventLBSelChanged = SelChangeEvent<EVT_LB_SELCHANGED>;
using EventCBSelChange = SelChangeEvent<EVT_CB_SELCHANGE>;
using EventLVSelChanging = SelChangeEvent<EVT_LV_SELCHANGING>;
using EventLVSelChanged = SelChangeEvent<EVT_LV_SELCHANGED>;

struct EventRENotify : TypedEvent<EVT_RE_NOTIFY> {
    using TypedEvent::TypedEvent;
    int iNotify = 0;
};

struct EventREMenu : TypedEvent<EVT_RE_MENU> {
    using TypedEvent::TypedEvent;
    UINT uCmd = 0;
};

struct EventHeaderClick : TypedEvent<EVT_HEADER_CLICK> {
    using TypedEvent::TypedEvent;
    int iItem = -1;
};

struct EventHeaderItemChanging : TypedEvent<EVT_HEADER_ITEMCHANGING> {
    using TypedEvent::TypedEvent;
    int iItem = -1;
    int nWidth = 0;
};

struct EventHeaderItemChanged : TypedEvent<EVT_HEADER_ITEMCHANGED> {
    using TypedEvent::TypedEvent;
    int iItem = -1;
    int nWidth = 0;
};

struct EventHeaderItemSwap : TypedEvent<EVT_HEADER_ITEMSWAP> {
    using TypedEvent::TypedEvent;
    int iOldIndex = -1;
    int iNewIndex = -1;
};

}  // namespace SOUI
