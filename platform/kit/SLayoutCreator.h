#pragma once

#include <string>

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
//
// Window trees are bounded: children are not created under a window that is
// already kMaxWindowDepth levels deep (through includes too), and a layout
// document whose elements nest deeper than kMaxXmlNesting (XmlNesting.h) is
// refused when it is loaded. Either refusal is logged with the layout's name.
// Creating children and initialising a window from XML recurse into each
// other, so these bounds keep the stack small. UI thread only.
class SLayoutCreator {
public:
    static constexpr int kMaxIncludeDepth = 16;
    static constexpr int kMaxWindowDepth = 256;

    // Names the layout being built on this thread for the messages of the
    // layouts it builds, until the scope ends.
    class CLayoutScope {
    public:
        explicit CLayoutScope(const std::wstring& layoutName);
        ~CLayoutScope();
        CLayoutScope(const CLayoutScope&) = delete;
        CLayoutScope& operator=(const CLayoutScope&) = delete;
    };

    // Creates the windows of `node`'s element children under `parent`.
    // Returns false when something was refused or unknown (the rest is built).
    static bool CreateChildren(SWindow* parent, pugi::xml_node node);
};

}  // namespace SOUI
