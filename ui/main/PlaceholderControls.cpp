#include "ui/main/PlaceholderControls.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/kit/SApplication.h"
#include "platform/kit/SWindow.h"

namespace SOUI {
namespace {

// A kit control standing in for a later one: the later control's own
// attributes are taken without effect instead of being rejected.
template <typename Base>
class SPlaceholder : public Base {
public:
    explicit SPlaceholder(std::vector<std::wstring> later) : m_later(std::move(later)) {}

protected:
    HRESULT OnAttribute(const std::wstring& name, const std::wstring& value, bool loading) override {
        if (std::any_of(m_later.begin(), m_later.end(), [&](const std::wstring& n) { return name == n; }))
            return S_FALSE;
        return Base::OnAttribute(name, value, loading);
    }

private:
    std::vector<std::wstring> m_later;
};

template <typename Base>
void RegisterAs(SApplication& app, const wchar_t* xmlName, std::vector<std::wstring> later) {
    app.GetFactory().Register(xmlName, ObjType_Window,
                              [later] { return static_cast<SObject*>(new SPlaceholder<Base>(later)); });
}

}  // namespace

void RegisterPlaceholderControls([[maybe_unused]] SApplication& app) {
    // Attribute names arrive in lower case. None is left to stand in for.
}

}  // namespace SOUI
