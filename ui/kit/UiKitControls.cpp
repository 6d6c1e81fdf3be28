/*
 * Registers the program's window and skin classes with the application's factory, registers the
 * names of the two custom events so layouts can refer to them, and installs the program's tooltip
 * factory for dialogs. Each RegisterWindowClass call makes a class creatable from layout XML under
 * its class name. Everything happens in a single call that must come before any layout using these
 * classes is loaded.
 */
#include "ui/kit/UiKitControls.h"

#include "platform/kit/SApplication.h"
#include "ui/kit/CDlgBaseServices.h"
#include "ui/kit/EventCBSelChanging.h"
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

void RegisterUiKitControls(SApplication& app) {
    app.RegisterWindowClass<SCaptionEx>();
    app.RegisterWindowClass<SChatEdit>();
    app.RegisterWindowClass<SCtrlPart>();
    app.RegisterWindowClass<SEllipsisText>();
    app.RegisterWindowClass<SCtrlEditEx>();
    app.RegisterWindowClass<SCtrlHeaderCtrl>();
    app.RegisterWindowClass<SHeaderCtrlEx>();
    app.RegisterWindowClass<SMCListViewEx>();
    app.RegisterWindowClass<SShellNotifyIcon>();
    app.RegisterWindowClass<SStarsRating>();
    app.RegisterWindowClass<SWitchControl>();
    app.RegisterWindowClass<SListBoxEx>();
    app.RegisterWindowClass<SComboBoxEx>();
    app.RegisterWindowClass<SCtrlIConEx>();
    app.RegisterWindowClass<SEditEx>();
    // Makes the combo box's selection-changing event available to layouts under the given name.
    RegisterEventName(EVT_CB_SELCHANGING, L"on_combobox_sel_changing");
    // The program's windows show their tips through SMgrTooltip.
    static CMgrTooltipFactory s_tooltips;
    CDlgBaseServices::SetToolTipFactory(&s_tooltips);
    app.RegisterWindowClass<SGifPlayer>();
    app.RegisterWindowClass<SImageWndEx>();
    app.RegisterWindowClass<SListViewExHor>();
    app.RegisterSkinClass<SSkinGif>();
    app.RegisterWindowClass<SWkeWebkit>();
    // The same name constant that each SWkeWebkit adds to its own event set.
    RegisterEventName(EVT_WKE_NOTIFY, kEventWkeNotifyName);
}

}  // namespace SOUI
