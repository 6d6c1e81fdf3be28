#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>

#include "platform/kit/ITranslator.h"

namespace pugi {
class xml_node;
}  // namespace pugi

namespace SOUI {

// A language table read from a "language" element:
//   <language name="en">
//     <string src="确定" tr="OK"/>                 (no context)
//     <context name="dlg_tip"><string src="提示" tr="Tip"/></context>
//   </language>
// A text of a context the table lacks is looked up without context. A table
// can fall back to another one (the one installed before it), so that
// several tables answer together. Read-only after loading; UI thread.
class CLanguageTable : public ITranslator {
public:
    // Null when the element is not a "language" element.
    static std::shared_ptr<CLanguageTable> Create(const pugi::xml_node& language);

    const std::wstring& GetName() const { return m_name; }
    size_t GetCount() const { return m_texts.size(); }
    void SetFallback(std::shared_ptr<ITranslator> fallback) { m_fallback = std::move(fallback); }

    bool Translate(const std::wstring& source, const std::wstring& context, std::wstring* out) const override;

private:
    std::wstring m_name;
    std::map<std::pair<std::wstring, std::wstring>, std::wstring> m_texts;  // (context, source) -> translation
    std::shared_ptr<ITranslator> m_fallback;
};

}  // namespace SOUI
