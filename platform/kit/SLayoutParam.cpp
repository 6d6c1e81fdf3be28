/*
 * Parses layout attribute text into SLayoutParam fields. ParsePos splits the value on commas and
 * sends each item to ParsePosItem. There, an optional prefix sets the kind, a trailing % makes a
 * percent, and a leading minus either marks a plain item as measured from the far edge or negates
 * a prefixed offset. The number and unit come from SLayoutSize::Parse. Each Parse method builds
 * its result in locals and assigns fields only once every part is valid.
 */
#include "platform/kit/SLayoutParam.h"

#include <cmath>

#include "platform/kit/SAttrParse.h"

namespace SOUI {
namespace {

std::optional<SPosItem> ParsePosItem(std::wstring_view text, bool allowSize) {
    text = TrimBlanks(text);
    if (text.empty())
        return std::nullopt;
    SPosItem item;
    // '@' is accepted only for the third and fourth items; ParsePos passes allowSize for those.
    switch (text.front()) {
    case L'[':
        item.kind = SPosItem::Kind::PrevFar;
        text.remove_prefix(1);
        break;
    case L'{':
        item.kind = SPosItem::Kind::PrevNear;
        text.remove_prefix(1);
        break;
    case L'|':
        item.kind = SPosItem::Kind::Center;
        text.remove_prefix(1);
        break;
    case L'@':
        if (!allowSize)
            return std::nullopt;
        item.kind = SPosItem::Kind::Size;
        text.remove_prefix(1);
        break;
    default:
        break;
    }
    text = TrimBlanks(text);
    if (text.empty()) {
        // "[" alone means an offset of 0 from the reference.
        if (item.kind == SPosItem::Kind::Normal || item.kind == SPosItem::Kind::Size)
            return std::nullopt;
        return item;
    }
    // Percent items take no prefix and must lie within ±1000. For example, "50%" gives 50, while
    // "[50%" is refused.
    if (text.back() == L'%') {
        if (item.kind != SPosItem::Kind::Normal)
            return std::nullopt;
        std::optional<double> p = ParseFloat(text.substr(0, text.size() - 1));
        if (!p || *p < -1000 || *p > 1000)
            return std::nullopt;
        item.kind = SPosItem::Kind::Percent;
        item.percent = static_cast<float>(*p);
        return item;
    }
    bool negative = false;
    // Only one sign is taken: "-", "--5" and "-+5" are refused, and a size item cannot be
    // negative.
    if (text.front() == L'-') {
        if (item.kind == SPosItem::Kind::Size)
            return std::nullopt;
        negative = true;
        text.remove_prefix(1);
        if (text.empty() || text.front() == L'-' || text.front() == L'+')
            return std::nullopt;
    }
    std::optional<SLayoutSize> size = SLayoutSize::Parse(text);
    if (!size || size->value < 0)
        return std::nullopt;
    item.offset = *size;
    // Worked examples: "-20" yields Normal with fromEnd set and an offset of 20. "[-20" yields
    // PrevFar with an offset of -20.
    if (negative) {
        // "-N" of a plain item measures from the far edge; elsewhere it is a negative offset.
        if (item.kind == SPosItem::Kind::Normal)
            item.fromEnd = true;
        else
            item.offset.value = -item.offset.value;
    }
    return item;
}

std::optional<SLayoutSize> ParseOneSize(const std::wstring& value) {
    std::optional<SLayoutSize> s = SLayoutSize::Parse(value);
    if (!s)
        return std::nullopt;
    // A negative value passes only when it is one of the special sizes.
    if (s->value < 0 && !s->IsSpecial())
        return std::nullopt;
    return s;
}

}  // namespace

bool SLayoutParam::ParsePos(const std::wstring& value) {
    std::vector<std::wstring> parts = SplitTrimmed(value, L',');
    if (parts.size() != 2 && parts.size() != 4)
        return false;
    std::vector<SPosItem> items;
    for (size_t i = 0; i < parts.size(); ++i) {
        // The third and fourth items (i of 2 or 3) may use '@'.
        std::optional<SPosItem> item = ParsePosItem(parts[i], i >= 2);
        if (!item)
            return false;
        items.push_back(*item);
    }
    pos = std::move(items);
    return true;
}

bool SLayoutParam::ParseWidth(const std::wstring& value) {
    std::optional<SLayoutSize> s = ParseOneSize(value);
    if (!s)
        return false;
    width = *s;
    widthSet = true;
    return true;
}

bool SLayoutParam::ParseHeight(const std::wstring& value) {
    std::optional<SLayoutSize> s = ParseOneSize(value);
    if (!s)
        return false;
    height = *s;
    heightSet = true;
    return true;
}

bool SLayoutParam::ParseSize(const std::wstring& value) {
    std::vector<std::wstring> parts = SplitTrimmed(value, L',');
    if (parts.size() != 2)
        return false;
    std::optional<SLayoutSize> w = ParseOneSize(parts[0]);
    std::optional<SLayoutSize> h = ParseOneSize(parts[1]);
    if (!w || !h)
        return false;
    width = *w;
    height = *h;
    widthSet = heightSet = true;
    return true;
}

bool SLayoutParam::ParseOffset(const std::wstring& value) {
    std::vector<std::wstring> parts = SplitTrimmed(value, L',');
    if (parts.size() != 2)
        return false;
    std::optional<double> x = ParseFloat(parts[0]);
    std::optional<double> y = ParseFloat(parts[1]);
    // Offsets are fractions of the window's own size and are limited to ±100.
    if (!x || !y || std::fabs(*x) > 100 || std::fabs(*y) > 100)
        return false;
    offsetX = static_cast<float>(*x);
    offsetY = static_cast<float>(*y);
    return true;
}

bool SLayoutParam::ParseExtend(const std::wstring& value) {
    std::vector<std::wstring> parts = SplitTrimmed(value, L',');
    if (parts.size() != 1 && parts.size() != 2 && parts.size() != 4)
        return false;
    // The values expand like a shorthand: one value fills all four sides, and two mean horizontal
    // and vertical. So "4,8" gives left 4, top 8, right 4 and bottom 8. Special sizes are refused.
    SLayoutSize v[4];
    for (size_t i = 0; i < parts.size(); ++i) {
        std::optional<SLayoutSize> s = SLayoutSize::Parse(parts[i]);
        if (!s || s->IsSpecial())
            return false;
        v[i] = *s;
    }
    if (parts.size() == 1)
        v[1] = v[2] = v[3] = v[0];
    if (parts.size() == 2) {
        v[2] = v[0];
        v[3] = v[1];
    }
    for (int i = 0; i < 4; ++i)
        extend[i] = v[i];
    return true;
}

// Matching ignores case. Gravity::Default is never returned; it stays the field's value when
// nothing is set.
std::optional<Gravity> ParseGravity(const std::wstring& value) {
    if (EqualNoCase(value, L"left") || EqualNoCase(value, L"top") || EqualNoCase(value, L"start"))
        return Gravity::Start;
    if (EqualNoCase(value, L"center") || EqualNoCase(value, L"middle"))
        return Gravity::Center;
    if (EqualNoCase(value, L"right") || EqualNoCase(value, L"bottom") || EqualNoCase(value, L"end"))
        return Gravity::End;
    return std::nullopt;
}

}  // namespace SOUI
