/*
 * Places a parent's children along one axis in two passes built on Collect, which turns each
 * child's layout parameters into an Item holding its sizes along and across the line. Layout
 * spreads the room left over among weighted children, aligns the group and moves each child;
 * Measure adds the same Items up into the size the group asks for.
 */
#include "platform/kit/SLinearLayout.h"

#include <algorithm>
#include <vector>

#include "platform/kit/SWindow.h"

namespace SOUI {
namespace {

// One child's sizes, margins excluded, and how it shares the line.
struct Item {
    SWindow* window;
    CRect margin;
    int main = 0;   // size along the line
    int cross = 0;  // size across
    float weight = 0;
    bool fillCross = false;
};

// Hidden children, and those given 0 in both width and height, take no room or margins; 0 in one
// axis alone still takes room.
bool TakesRoom(SWindow* child) {
    if (!child->IsVisible())
        return false;
    const SLayoutParam& lp = child->GetLayoutParam();
    const bool zeroW = lp.widthSet && !lp.width.IsSpecial() && lp.width.value == 0;
    const bool zeroH = lp.heightSet && !lp.height.IsSpecial() && lp.height.value == 0;
    return !(zeroW && zeroH);
}

// Sizes every child takes; `room` is the client's size along the line (-1 unknown).
std::vector<Item> Collect(SWindow* parent, bool vertical, int room, int crossRoom) {
    const int scale = parent->GetScale();
    std::vector<Item> items;
    for (size_t i = 0; i < parent->GetChildrenCount(); ++i) {
        SWindow* child = parent->GetChild(i);
        if (!TakesRoom(child))
            continue;
        const SLayoutParam& lp = child->GetLayoutParam();
        Item it{child, child->GetStyleMargin()};
        const SLayoutSize& mainSize = vertical ? lp.height : lp.width;
        const SLayoutSize& crossSize = vertical ? lp.width : lp.height;
        const bool mainSet = vertical ? lp.heightSet : lp.widthSet;
        const bool crossSet = vertical ? lp.widthSet : lp.heightSet;
        it.weight = lp.weight;
        // Filling the parent along the line counts as weight 1 unless the child gave its own
        // weight.
        if (mainSet && mainSize.IsMatchParent() && it.weight == 0)
            it.weight = 1;
        it.fillCross = crossSet && crossSize.IsMatchParent();
        const int crossMargins = vertical ? it.margin.left + it.margin.right : it.margin.top + it.margin.bottom;
        int crossFixed = -1;
        if (crossSet && !crossSize.IsSpecial())
            crossFixed = crossSize.ToPixels(scale);
        // Match parent across takes the known cross room less the cross margins, not below 0
        // (width 200, margins 10 and 10 give 180); with crossRoom -1 the desired size is used
        // instead.
        if (it.fillCross && crossRoom >= 0)
            crossFixed = std::max(0, crossRoom - crossMargins);
        int mainFixed = -1;
        if (mainSet && !mainSize.IsSpecial())
            mainFixed = mainSize.ToPixels(scale);
        CSize desired;
        // The child is asked only when a side is not fixed; that side goes to it as -1.
        if (mainFixed < 0 || crossFixed < 0) {
            const int w = vertical ? crossFixed : mainFixed;
            const int h = vertical ? mainFixed : crossFixed;
            desired = child->GetDesiredSize(w, h);
        }
        it.main = mainFixed >= 0 ? mainFixed : (vertical ? desired.cy : desired.cx);
        it.cross = crossFixed >= 0 ? crossFixed : (vertical ? desired.cx : desired.cy);
        // With a known room a weighted child starts at its fixed size or 0, and Layout adds its
        // share; Measure passes -1, so there it keeps its desired size.
        if (it.weight > 0 && room >= 0)
            it.main = mainFixed >= 0 ? mainFixed : 0;
        items.push_back(it);
    }
    return items;
}

// Center halves the slack (start 10, room 100, size 30 gives 45), End sets the size flush with the
// far edge, and other gravities keep start.
int Align(Gravity g, int start, int room, int size) {
    switch (g) {
    case Gravity::Center:
        return start + (room - size) / 2;
    case Gravity::End:
        return start + room - size;
    default:
        return start;
    }
}

}  // namespace

void SLinearLayout::Layout(SWindow* parent, bool vertical) {
    const CRect client = parent->GetClientRect();
    const int room = vertical ? client.Height() : client.Width();
    const int crossRoom = vertical ? client.Width() : client.Height();
    const int interval = parent->GetInterval();
    std::vector<Item> items = Collect(parent, vertical, room, crossRoom);

    // used counts sizes, margins along the line and n - 1 intervals; when it exceeds room, left is
    // 0.
    int used = 0;
    float weights = 0;
    for (const Item& it : items) {
        used += it.main + (vertical ? it.margin.top + it.margin.bottom : it.margin.left + it.margin.right);
        weights += it.weight;
    }
    if (!items.empty())
        used += interval * static_cast<int>(items.size() - 1);
    int left = std::max(0, room - used);
    // Shares of the room left over, the rounding remainder to the last weighted child.
    if (weights > 0) {
        int given = 0;
        Item* last = nullptr;
        for (Item& it : items) {
            if (it.weight <= 0)
                continue;
            // Shares are truncated: left 100 over weights 1, 1, 1 gives 33 each, and the last
            // weighted child takes the missing 1, so the shares add up to left.
            const int share = static_cast<int>(static_cast<float>(left) * it.weight / weights);
            it.main += share;
            given += share;
            last = &it;
        }
        if (last)
            last->main += left - given;
        left = 0;
    }
    int pos = (vertical ? client.top : client.left);
    // Only an unweighted group is aligned as a whole; when it overflows, used + left equals used
    // and it starts at the client's edge.
    if (weights == 0)
        pos = Align(parent->GetChildGravity(), pos, used + left, used);
    for (const Item& it : items) {
        // The child's own gravity wins; Default defers to the parent's, applied here across the
        // line.
        const Gravity g = it.window->GetLayoutParam().gravity != Gravity::Default ? it.window->GetLayoutParam().gravity
                                                                                  : parent->GetChildGravity();
        CRect rc;
        if (vertical) {
            pos += it.margin.top;
            const int roomX = client.Width() - it.margin.left - it.margin.right;
            const int x = Align(g, client.left + it.margin.left, roomX, it.cross);
            rc = CRect(x, pos, x + it.cross, pos + it.main);
            pos += it.main + it.margin.bottom + interval;
        } else {
            pos += it.margin.left;
            const int roomY = client.Height() - it.margin.top - it.margin.bottom;
            const int y = Align(g, client.top + it.margin.top, roomY, it.cross);
            rc = CRect(pos, y, pos + it.main, y + it.cross);
            pos += it.main + it.margin.right + interval;
        }
        it.window->Move(rc);
    }
}

// Collect gets room -1 and the given cross size, so match-parent children fill it across; along
// the line sizes, margins and intervals add up, and across it the largest child with its margins
// counts.
CSize SLinearLayout::Measure(SWindow* parent, bool vertical, int wid, int hei) {
    const int interval = parent->GetInterval();
    std::vector<Item> items = Collect(parent, vertical, -1, vertical ? wid : hei);
    int main = 0, cross = 0;
    for (const Item& it : items) {
        main += it.main + (vertical ? it.margin.top + it.margin.bottom : it.margin.left + it.margin.right);
        cross = std::max(cross,
                         it.cross + (vertical ? it.margin.left + it.margin.right : it.margin.top + it.margin.bottom));
    }
    if (!items.empty())
        main += interval * static_cast<int>(items.size() - 1);
    return vertical ? CSize(cross, main) : CSize(main, cross);
}

}  // namespace SOUI
