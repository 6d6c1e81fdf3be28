#include "ui/main/bars/CWebViewScripts.h"

#include "ui/kit/SWkeWebkit.h"

bool CWebViewScripts::RunScript(SOUI::SWindow* view, const std::wstring& script) {
    auto* web = dynamic_cast<SOUI::SWkeWebkit*>(view);
    return web && web->RunScript(script);
}

// The page may pass any number of arguments; the handler gets them all.
bool CWebViewScripts::BindFunction(SOUI::SWindow* view, const std::wstring& name, int, ScriptFunction handler) {
    auto* web = dynamic_cast<SOUI::SWkeWebkit*>(view);
    return web && web->BindFunction(name, std::move(handler));
}
