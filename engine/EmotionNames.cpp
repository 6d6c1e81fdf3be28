/*
 * Builds two lookup maps from one fixed list of English emotion names and Chinese labels. Each map
 * is a function-local static, built once on first use; the reverse map is derived from the forward
 * one.
 */
#include "engine/EmotionNames.h"

#include <iterator>
#include <utility>

namespace {

constexpr std::pair<const wchar_t*, const wchar_t*> kPairs[] = {
    {L"neutral", L"中性"},     {L"happy", L"开心"},      {L"angry", L"生气"},
    {L"sad", L"悲伤"},         {L"surprise", L"惊讶"},   {L"fear", L"害怕"},
    {L"serious", L"严肃"},     {L"disgust", L"厌恶"},    {L"jealousy", L"嫉妒"},
    {L"embarrassed", L"尴尬"}, {L"frustrated", L"沮丧"}, {L"affectionate", L"深情"},
    {L"gentle", L"温柔"},      {L"hate", L"憎恨"},       {L"arousal", L"激动"},
    {L"living", L"直播"},      {L"story", L"小说"},      {L"customer-service", L"客服"},
    {L"newscast", L"播报"},
};

}  // namespace

const std::map<std::wstring, std::wstring>& EmotionNamesEnToCn() {
    static const std::map<std::wstring, std::wstring> s_table(std::begin(kPairs), std::end(kPairs));
    return s_table;
}

const std::map<std::wstring, std::wstring>& EmotionNamesCnToEn() {
    // Built by inverting the forward map. Emplace would keep the first English name for a repeated
    // Chinese label, but every label in the list is distinct, so both maps hold 19 entries.
    static const std::map<std::wstring, std::wstring> s_table = [] {
        std::map<std::wstring, std::wstring> table;
        for (const auto& [en, cn] : EmotionNamesEnToCn())
            table.emplace(cn, en);
        return table;
    }();
    return s_table;
}
