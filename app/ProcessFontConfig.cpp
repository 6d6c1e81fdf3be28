#include "app/ProcessFontConfig.h"

#include <fontconfig/fontconfig.h>

#include "platform/kit/render/CFontFaceMap.h"

bool UseKitFontConfigForProcess() {
    FcConfig* config = SOUI::CFontFaceMap::GetConfig();
    // The current configuration takes a reference of its own; the kit keeps its one.
    return config && FcConfigSetCurrent(config);
}
