#include "ui/kit/UiKitControls.h"

#include "platform/kit/SApplication.h"
#include "ui/kit/SCaptionEx.h"
#include "ui/kit/SChatEdit.h"
#include "ui/kit/SCtrlEditEx.h"
#include "ui/kit/SCtrlPart.h"
#include "ui/kit/SGifPlayer.h"
#include "ui/kit/SImageWndEx.h"
#include "ui/kit/SListViewExHor.h"
#include "ui/kit/SShellNotifyIcon.h"
#include "ui/kit/SSkinGif.h"
#include "ui/kit/SStarsRating.h"
#include "ui/kit/SWitchControl.h"

namespace SOUI {

void RegisterUiKitControls(SApplication& app) {
    app.RegisterWindowClass<SCaptionEx>();
    app.RegisterWindowClass<SChatEdit>();
    app.RegisterWindowClass<SCtrlPart>();
    app.RegisterWindowClass<SCtrlEditEx>();
    app.RegisterWindowClass<SShellNotifyIcon>();
    app.RegisterWindowClass<SStarsRating>();
    app.RegisterWindowClass<SWitchControl>();
    app.RegisterWindowClass<SGifPlayer>();
    app.RegisterWindowClass<SImageWndEx>();
    app.RegisterWindowClass<SListViewExHor>();
    app.RegisterSkinClass<SSkinGif>();
}

}  // namespace SOUI
