#pragma once

#include <gtest/gtest.h>

#include "app/ProgramResources.h"
#include "app/UiDefinitions.h"
#include "platform/kit/SApplication.h"
#include "platform/kit/SLayoutSize.h"
#include "ui/kit/CDlgStackMgr.h"
#include "ui/kit/ThemeStyle.h"
#include "ui/kit/UiKitControls.h"

namespace SOUI {

// The application set up as the program sets it up: sizes in dp, the
// "default" theme, an empty dialog stack, the kit's controls (registered
// before the resources, whose skins name them), the program's resource folder
// and its UI definitions.
inline ::testing::AssertionResult SetUpProgramUi(SApplication& app, SUiDefinitions& definitions) {
    SLayoutSize::SetDefaultUnit(LayoutUnit::Dp);
    SetCurrentThemeName(L"default");
    CDlgStackMgr::Instance()->Reset();
    RegisterUiKitControls(app);
    if (!InstallProgramResources(app, GetProgramResourceFolder()))
        return ::testing::AssertionFailure() << "the program's resources did not install";
    if (!LoadUiDefinitions(definitions, GetProgramResourceFolder(), L"default"))
        return ::testing::AssertionFailure() << "the UI definitions did not load";
    return ::testing::AssertionSuccess();
}

}  // namespace SOUI
