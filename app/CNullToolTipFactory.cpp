/*
 * Hands each host a fresh tooltip whose operations do nothing; DestroyToolTip deletes what
 * CreateToolTip allocated, so the two calls go in pairs.
 */
#include "app/CNullToolTipFactory.h"

namespace SOUI {

namespace {

class CNullToolTip : public IToolTip {
public:
    void UpdateTip(const TIPID&, const CRect&, const std::wstring&, int) override {}
    void ClearTip() override {}
    void RelayEvent(const MSG*) override {}
};

}  // namespace

IToolTip* CNullToolTipFactory::CreateToolTip(HWND) { return new CNullToolTip; }

void CNullToolTipFactory::DestroyToolTip(IToolTip* tip) { delete tip; }

}  // namespace SOUI
