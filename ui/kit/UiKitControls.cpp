#include "ui/kit/UiKitControls.h"

#include "platform/kit/SApplication.h"
#include "ui/kit/SCaptionEx.h"
#include "ui/kit/SCtrlPart.h"
#include "ui/kit/SStarsRating.h"
#include "ui/kit/SWitchControl.h"

namespace SOUI {

void RegisterUiKitControls(SApplication& app) {
    app.RegisterWindowClass<SCaptionEx>();
    app.RegisterWindowClass<SCtrlPart>();
    app.RegisterWindowClass<SStarsRating>();
    app.RegisterWindowClass<SWitchControl>();
}

}  // namespace SOUI
