#pragma once

namespace pugi {
class xml_node;
}  // namespace pugi

namespace SOUI {

class SWindow;

// Builds window trees from layout elements: each element names a window
// class of the object factory; "include" (src="TYPE:NAME") pulls in the
// children of another layout resource. Unknown classes are skipped with a
// debug line; an include that is already being built (a layout that includes
// itself, directly or not) or that nests deeper than kMaxIncludeDepth is
// refused. Layout-only elements ("themeStyle", "style", "skin") are left to
// the host.
class SLayoutCreator {
public:
    static constexpr int kMaxIncludeDepth = 16;

    // Creates the windows of `node`'s element children under `parent`.
    // Returns false when something was refused or unknown (the rest is built).
    static bool CreateChildren(SWindow* parent, pugi::xml_node node);
};

}  // namespace SOUI
