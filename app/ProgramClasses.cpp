/*
 * Keeps the program's window and skin classes in one fixed table. Each entry is built from its
 * class's GetClassName and a maker that allocates a default-constructed object. Registration walks
 * the table in order and hands each entry to a sink, starting the web views just before the webkit
 * entry. The application overload first registers the ellipsis label, the two event names and the
 * tooltip factory, then feeds every entry to the kit's factory.
 */
#include "app/ProgramClasses.h"

#include "platform/kit/SApplication.h"
#include "platform/kit/SEventArgs.h"
#include "platform/kit/SObjectFactory.h"
#include "ui/kit/CDlgBaseServices.h"
#include "ui/kit/EventCBSelChanging.h"
#include "ui/kit/EventWkeNotify.h"
#include "ui/kit/SCaptionEx.h"
#include "ui/kit/SChatEdit.h"
#include "ui/kit/SComboBoxEx.h"
#include "ui/kit/SCtrlEditEx.h"
#include "ui/kit/SCtrlHeaderCtrl.h"
#include "ui/kit/SCtrlIConEx.h"
#include "ui/kit/SCtrlPart.h"
#include "ui/kit/SEditEx.h"
#include "ui/kit/SEllipsisText.h"
#include "ui/kit/SGifPlayer.h"
#include "ui/kit/SHeaderCtrlEx.h"
#include "ui/kit/SImageWndEx.h"
#include "ui/kit/SListBoxEx.h"
#include "ui/kit/SListViewExHor.h"
#include "ui/kit/SMCListViewEx.h"
#include "ui/kit/SMgrTooltip.h"
#include "ui/kit/SShellNotifyIcon.h"
#include "ui/kit/SSkinGif.h"
#include "ui/kit/SStarsRating.h"
#include "ui/kit/SWitchControl.h"
#include "ui/kit/SWkeWebkit.h"

namespace SOUI {
namespace {

template <typename T>
SObject* Make() {
    // The caller owns the returned object.
    return new T();
}

template <typename T>
SProgramClass Window() {
    return {T::GetClassName(), ObjType_Window, &Make<T>};
}

template <typename T>
SProgramClass Skin() {
    return {T::GetClassName(), ObjType_Skin, &Make<T>};
}

// Order matters: SWkeWebkit is the eighth entry and the web views must start before it is
// registered. SSkinGif is the only skin here.
const SProgramClass kClasses[] = {
    Window<SMCListViewEx>(),    Window<SHeaderCtrlEx>(), Window<SCtrlHeaderCtrl>(), Window<SCtrlPart>(),
    Window<SCaptionEx>(),       Window<SCtrlIConEx>(),   Window<SListViewExHor>(),  Window<SWkeWebkit>(),
    Window<SShellNotifyIcon>(), Window<SImageWndEx>(),   Window<SComboBoxEx>(),     Window<SListBoxEx>(),
    Window<SGifPlayer>(),       Skin<SSkinGif>(),        Window<SWitchControl>(),   Window<SChatEdit>(),
    Window<SCtrlEditEx>(),      Window<SStarsRating>(),  Window<SEditEx>(),
};

}  // namespace

std::span<const SProgramClass> GetProgramClasses() { return kClasses; }

void RegisterProgramClasses(const std::function<void(const SProgramClass&)>& sink,
                            const std::function<void()>& startWebViews) {
    for (const SProgramClass& cls : kClasses) {
        // Names are compared by content, and only one entry matches, so startWebViews runs at most
        // once per call.
        if (cls.name == SWkeWebkit::GetClassName() && startWebViews)
            startWebViews();
        sink(cls);
    }
}

void RegisterProgramClasses(SApplication& app, const std::function<void()>& startWebViews) {
    app.RegisterWindowClass<SEllipsisText>();
    RegisterEventName(EVT_CB_SELCHANGING, L"on_combobox_sel_changing");
    RegisterEventName(EVT_WKE_NOTIFY, kEventWkeNotifyName);
    // The program's windows show their tips through SMgrTooltip.
    static CMgrTooltipFactory s_tooltips;
    // The static factory outlives this call, so the pointer handed over stays valid for the rest
    // of the process.
    CDlgBaseServices::SetToolTipFactory(&s_tooltips);
    // The lambda holds app by reference and is used only during this call.
    RegisterProgramClasses(
        [&app](const SProgramClass& cls) { app.GetFactory().Register(cls.name, cls.type, cls.create); }, startWebViews);
}

}  // namespace SOUI
