/*
 * Keeps each column's width in the default layout unit next to the pixel widths the kit header
 * holds, so that widths can be worked out again at any scale. With "matchParent", columns declared
 * in markup also record a base width and a weight. RelayoutColumns shares the header's spare width
 * among the weighted columns and writes every result through SetColumnUnits, which stores the
 * units and the pixels together. OnScaleChanged converts all stored units again and then
 * relayouts. SetBaseWidth edits a recorded base width and relayouts at once.
 */
#include "ui/kit/SCtrlHeaderCtrl.h"

#include <algorithm>
#include <numeric>

#include "platform/kit/SAttrParse.h"
#include "platform/kit/SLayoutSize.h"

namespace SOUI {
namespace {

// Converts a count of default layout units to pixels at a scale given in percent.
int UnitsToPixels(int units, int scale) {
    return SLayoutSize{static_cast<float>(units), SLayoutSize::GetDefaultUnit()}.ToPixels(scale);
}

}  // namespace

void SCtrlHeaderCtrl::AddDeclaredColumn(const DeclaredColumn& column) {
    // Without matchParent both vectors stay empty, so RelayoutColumns finds no recorded column and
    // returns at once.
    if (m_matchParent) {
        m_baseWidths.push_back(column.width);
        m_weights.push_back(column.weight);
    }
    const int index =
        InsertItem(GetItemCount(), column.caption, UnitsToPixels(column.width, GetScale()), column.userData);
    if (index >= 0) {
        // Columns with no known unit width get 0. A failed insert (index below 0) leaves m_units
        // as it was.
        m_units.resize(GetItemCount(), 0);
        m_units[index] = column.width;
    }
}

const SAttrTable<SCtrlHeaderCtrl>& SCtrlHeaderCtrl::GetAttributeTable() {
    static const SAttrTable<SCtrlHeaderCtrl> table{
        {L"weightex",
         [](SCtrlHeaderCtrl& h, const std::wstring& v, bool) {
             h.m_weightEx = ParseBool(v);
             return S_FALSE;
         }},
    };
    return table;
}

HRESULT SCtrlHeaderCtrl::OnAttribute(const std::wstring& name, const std::wstring& value, bool loading) {
    HRESULT hr = E_FAIL;
    return GetAttributeTable().Apply(*this, name, value, loading, hr)
               ? hr
               : SColumnHeaderBase::OnAttribute(name, value, loading);
}

int SCtrlHeaderCtrl::GetColumnUnits(int index) const {
    if (index < 0 || index >= GetItemCount())
        return -1;
    // Columns beyond m_units answer the width the kit header reports instead.
    return index < static_cast<int>(m_units.size()) ? m_units[index] : GetItemWidth(index);
}

void SCtrlHeaderCtrl::SetColumnUnits(int index, int units) {
    if (index >= static_cast<int>(m_units.size()))
        m_units.resize(index + 1, 0);
    m_units[index] = units;
    // A negative unit width, such as a narrow header can produce, is stored as it is but drawn as
    // 0 pixels.
    SetItemWidth(index, std::max(0, UnitsToPixels(units, GetScale())));
}

void SCtrlHeaderCtrl::RelayoutColumns() {
    // Only the columns recorded at creation take part; later ones keep their widths.
    const int recorded = std::min(GetItemCount(), static_cast<int>(m_baseWidths.size()));
    const int total = std::accumulate(m_baseWidths.begin(), m_baseWidths.begin() + recorded, 0);
    const int sum = std::accumulate(m_weights.begin(), m_weights.begin() + recorded, 0);
    int first = -1;
    // The first column with a nonzero weight takes the remainder below.
    for (int i = 0; i < recorded && first < 0; ++i)
        if (m_weights[i] != 0)
            first = i;
    if (first < 0 || sum == 0)
        return;
    const double scale = GetScale() / 100.0;
    // Client pixels divided by the scale factor give the width at 100 percent. Example: 600 px at
    // scale 150 is 400; base widths summing to 300 leave a spare of 100.
    const int spare = static_cast<int>(static_cast<int>(GetClientRect().Width() / scale) - static_cast<double>(total));
    int rest = spare;
    // Goes from the last column down to just after the first weighted one. Each gets spare *
    // weight / sum, truncated toward zero. Example: weights 1,1,1 and spare 100 give 33 to columns
    // 2 and 1, leaving 34 for column 0. A spare of -100 gives -33 to each.
    for (int j = recorded - 1; j > first; --j) {
        if (m_weights[j] == 0)
            continue;
        const int share = spare * m_weights[j] / sum;
        SetColumnUnits(j, m_baseWidths[j] + share);
        rest -= share;
    }
    // With weightEx a negative remainder is clamped to 0, so the first weighted column never drops
    // below its base width.
    SetColumnUnits(first, m_baseWidths[first] + (m_weightEx ? std::max(rest, 0) : rest));
}

void SCtrlHeaderCtrl::OnScaleChanged(int scale) {
    SColumnHeaderBase::OnScaleChanged(scale);
    // The kit header keeps pixels: every column is converted again at the new scale.
    for (int i = 0; i < GetItemCount() && i < static_cast<int>(m_units.size()); ++i)
        SetItemWidth(i, std::max(0, UnitsToPixels(m_units[i], scale)));
    // The relayout runs after the conversion, so the weighted columns end with their shares rather
    // than their stored units.
    RelayoutColumns();
}

bool SCtrlHeaderCtrl::SetItemCaption(int index, const std::wstring& caption) {
    if (index < 0 || index >= GetItemCount())
        return false;
    const LPARAM data = GetItemData(index);
    const int width = GetItemWidth(index);
    // The caption is changed by deleting the column and inserting it again, keeping its pixel
    // width and user data.
    DeleteItem(index);
    InsertItem(index, caption, width, data);
    return true;
}

bool SCtrlHeaderCtrl::SetBaseWidth(int index, int width) {
    // The limit is the sum of every recorded base width, taken before the change.
    const int total = std::accumulate(m_baseWidths.begin(), m_baseWidths.end(), 0);
    if (index < 0 || index >= static_cast<int>(m_baseWidths.size()) || index >= GetItemCount() || width < 0 ||
        width > total)
        return false;
    m_baseWidths[index] = width;
    SetColumnUnits(index, width);
    // The relayout then adds the column's share of the spare width, so its final units can differ
    // from the width passed in.
    RelayoutColumns();
    return true;
}

bool SCtrlHeaderCtrl::SetBaseWidth(const std::wstring& caption, int width) {
    int found = -1;
    // The loop runs to the end, so the last match wins. No match leaves -1, which the index
    // overload refuses.
    for (int i = 0; i < GetItemCount(); ++i)
        if (GetItemText(i) == caption)
            found = i;
    return SetBaseWidth(found, width);
}

}  // namespace SOUI
