#pragma once

#include <string>

// The program's language tables (resources of TYPE:NAME whose document is a
// "language" element, see CLanguageTable). Nothing loads one at start-up, so
// the kit's translation calls return the texts unchanged. UI thread only.
namespace SOUI {

// Installs the two tables as the application's translator, the first one's
// language becoming the current language and the second answering what the
// first lacks. A table that is missing or malformed is reported and left
// out. Windows made afterwards show the translated texts. True when both
// were loaded.
bool LoadLanguage(const std::wstring& name1, const std::wstring& type1, const std::wstring& name2,
                  const std::wstring& type2);

// The language of the first table LoadLanguage installed; empty before.
std::wstring GetCurrentLanguageName();

}  // namespace SOUI
