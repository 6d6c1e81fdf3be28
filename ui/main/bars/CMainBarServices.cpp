/*
 * Builds the default service set: the process-wide null services, the xdg-open opener, and a kit
 * tip box made on first use and shared by every set.
 */
#include "ui/main/bars/CMainBarServices.h"

#include "ui/kit/CKitTipBox.h"
#include "ui/main/bars/CNullBarServices.h"
#include "ui/main/bars/CXdgUrlOpener.h"

namespace {

ITipBox& KitTipBox() {
    static SOUI::CKitTipBox box;
    return box;
}

}  // namespace

CMainBarServices::CMainBarServices()
    : splash(&CNullBarServices::Instance()),
      account(&CNullBarServices::Instance()),
      update(&CNullBarServices::Instance()),
      webDialogs(&CNullBarServices::Instance()),
      webViews(&CNullBarServices::Instance()),
      adBridge(&CNullBarServices::Instance()),
      opener(&CXdgUrlOpener::Instance()),
      tipBox(&KitTipBox()) {}
