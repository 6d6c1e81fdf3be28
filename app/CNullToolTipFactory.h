#pragma once

#include "platform/kit/IToolTip.h"

namespace SOUI {

// The kit's tooltip factory of the program: tips that show nothing. Every
// host gets one, so that the program's own tooltips (CDlgBaseServices) find a
// kit tip to replace; hosts that keep it show no tooltip. UI thread only.
class CNullToolTipFactory : public IToolTipFactory {
public:
    IToolTip* CreateToolTip(HWND owner) override;
    void DestroyToolTip(IToolTip* tip) override;
};

}  // namespace SOUI
