#pragma once

#include <string>

#include "ui/main/bars/IWebViewScripts.h"

// Runs scripts in and binds functions of "wkeWebkit" controls. A control of
// another class, or one whose web view could not be made, answers false.
// UI thread only.
class CWebViewScripts : public IWebViewScripts {
public:
    bool RunScript(SOUI::SWindow* view, const std::wstring& script) override;
    bool BindFunction(SOUI::SWindow* view, const std::wstring& name, int argCount, ScriptFunction handler) override;
};
