#include "ui/main/dialogs/SDlgLoading.h"

#include <pugixml.hpp>

#include "platform/kit/SApplication.h"
#include "platform/kit/SEventArgs.h"
#include "platform/win/WinMessages.h"

namespace SOUI {
namespace {

struct Status {
    int reason;
    const wchar_t* describe;
};

constexpr Status kStatuses[] = {
    {-1, L"正在关闭程序..."},
    {-2, L"正在停止转换..."},
    {-3, L"正在停止翻译..."},
};
constexpr const wchar_t* kClosingSoftware = L"正在关闭软件...";
constexpr const wchar_t* kAnimationSkin = L"skin.gif.loading";

// The animation's skins are of the program's own "gif" class. The program registers its
// classes before its UI definition loads, and the definition brings them; where the
// definition was loaded before the class was registered, it left them out, and the first
// overlay loads them.
void LoadAnimationSkins() {
    SApplication* app = SApplication::getSingletonPtr();
    if (!app || app->GetSkinPool().HasSkin(kAnimationSkin))
        return;
    pugi::xml_document doc;
    if (doc.load_string(R"(<uidef><skin src="values:skin_gif"/></uidef>)"))
        app->LoadUiDefinition(doc.document_element());
}

}  // namespace

SDlgLoading::SDlgLoading() : SDlgBase(L"LAYOUT:XML_LOADING") { LoadAnimationSkins(); }

SDlgLoading::~SDlgLoading() {
    if (m_hWnd)
        DestroyWindow();
}

void SDlgLoading::SetStatus(int reason) {
    const wchar_t* describe = kClosingSoftware;
    bool stopping = false;
    for (const Status& status : kStatuses)
        if (status.reason == reason) {
            describe = status.describe;
            stopping = true;
        }
    if (SWindow* text = FindChildByName(L"text_describe"))
        text->SetWindowText(describe);
    if (SWindow* counter = FindChildByName(L"text_loading")) {
        counter->SetAttribute(L"size", stopping ? L"0,0" : L"-2,-2");
        // The layout passes over a window of no size and leaves its old place; hidden, it never paints there.
        counter->SetVisible(!stopping);
    }
    if (SWindow* close = FindChildByName(L"btn_close"))
        close->SetVisible(!stopping);
}

void SDlgLoading::ShowOverlay(bool show) {
    // A hidden overlay keeps its windows: the animation leaves the timeline with its own window.
    if (SWindow* animation = FindChildByName(L"gif_loading"))
        animation->SetVisible(show);
    ShowWindow(show ? SW_SHOW : SW_HIDE);
}

void SDlgLoading::OnCloseButton() {
    if (SWindow* text = FindChildByName(L"text_describe"))
        text->SetWindowText(L"正在结束当前操作...");
    if (SWindow* close = FindChildByName(L"btn_close"))
        close->SetVisible(false);
}

void SDlgLoading::OnOk() { EndDialog(IDOK); }

void SDlgLoading::OnCancel() { EndDialog(IDCANCEL); }

BOOL SDlgLoading::OnEvent(EventArgs* evt) {
    if (evt->id == EVT_CMD && evt->nameFrom == L"btn_close") {
        OnCloseButton();
        return 1;
    }
    return SDlgBase::OnEvent(evt);
}

}  // namespace SOUI
