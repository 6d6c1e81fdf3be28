/*
 * Builds a map keyed by (context, source) from a language element and answers lookups from it,
 * then from a chained fallback table.
 */
#include "ui/kit/CLanguageTable.h"

#include <pugixml.hpp>

#include "platform/win/UnicodeCodec.h"

namespace SOUI {

std::shared_ptr<CLanguageTable> CLanguageTable::Create(const pugi::xml_node& language) {
    if (!language || std::string_view(language.name()) != "language")
        return nullptr;
    auto table = std::make_shared<CLanguageTable>();
    table->m_name = platform::Utf8ToWide(language.attribute("name").value());
    // A repeated source in one context keeps the last tr; a missing attribute reads as empty.
    auto addStrings = [&](const pugi::xml_node& parent, const std::wstring& context) {
        for (pugi::xml_node s : parent.children("string"))
            table->m_texts[{context, platform::Utf8ToWide(s.attribute("src").value())}] =
                platform::Utf8ToWide(s.attribute("tr").value());
    };
    addStrings(language, L"");
    for (pugi::xml_node context : language.children("context"))
        addStrings(context, platform::Utf8ToWide(context.attribute("name").value()));
    return table;
}

bool CLanguageTable::Translate(const std::wstring& source, const std::wstring& context, std::wstring* out) const {
    auto it = m_texts.find({context, source});
    // A text not found under its context is looked up again with no context.
    if (it == m_texts.end() && !context.empty())
        it = m_texts.find({L"", source});
    // An empty translation counts as missing, so the lookup moves on to the fallback.
    if (it != m_texts.end() && !it->second.empty()) {
        *out = it->second;
        return true;
    }
    // Without a fallback, an unknown text answers false and out is left unchanged.
    return m_fallback && m_fallback->Translate(source, context, out);
}

}  // namespace SOUI
