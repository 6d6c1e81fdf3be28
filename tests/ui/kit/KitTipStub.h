#pragma once

#include <string>

#include "platform/kit/IToolTip.h"

namespace SOUI {

// The kit's own tooltip as the application's factory makes it: it shows
// nothing; the program's window bases swap it out for their own.
class CKitTipStub : public IToolTip {
public:
    void UpdateTip(const TIPID&, const CRect&, const std::wstring&, int) override {}
    void ClearTip() override {}
    void RelayEvent(const MSG*) override {}
};

// Counts the kit tooltips alive, so a test sees each one given back.
class CKitTipStubFactory : public IToolTipFactory {
public:
    int alive = 0;
    IToolTip* CreateToolTip(HWND) override { return ++alive, new CKitTipStub(); }
    void DestroyToolTip(IToolTip* tip) override {
        --alive;
        delete tip;
    }
};

}  // namespace SOUI
