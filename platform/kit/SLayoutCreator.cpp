/*
 * Builds window trees from layout XML. CreateChildren walks a node's element children, skips
 * layout-only elements, creates each window through the application's object factory, inserts it
 * and initialises it from its element. "include" elements go to Include, which loads another
 * layout resource and calls CreateChildren on it. Two thread-local stacks track this work: the
 * keys of the includes open now, used for cycle and depth checks, and the layout names pushed by
 * CLayoutScope, used in log lines. Window depth is found by walking parents.
 */
#include "platform/kit/SLayoutCreator.h"

#include <string>
#include <vector>

#include <pugixml.hpp>

#include "platform/kit/SApplication.h"
#include "platform/kit/SKitLog.h"
#include "platform/kit/SWindow.h"
#include "platform/win/UnicodeCodec.h"

namespace SOUI {
namespace {

// Includes being built on this thread, outermost first (lower-cased TYPE:NAME).
std::vector<std::wstring>& IncludeStack() {
    thread_local std::vector<std::wstring> stack;
    return stack;
}

// Layouts being built on this thread, outermost first, as their names were given.
std::vector<std::wstring>& LayoutNames() {
    thread_local std::vector<std::wstring> names;
    return names;
}

std::wstring CurrentLayoutName() { return LayoutNames().empty() ? L"(markup given in code)" : LayoutNames().back(); }

// Levels of windows above window, window included.
int WindowDepth(const SWindow* window) {
    int depth = 0;
    for (; window; window = window->GetParent())
        ++depth;
    return depth;
}

bool IsLayoutOnly(const std::wstring& name) {
    return EqualNoCase(name, L"themeStyle") || EqualNoCase(name, L"style") || EqualNoCase(name, L"skin") ||
           EqualNoCase(name, L"color") || EqualNoCase(name, L"string");
}

bool Include(SWindow* parent, pugi::xml_node node) {
    SApplication* app = SApplication::getSingletonPtr();
    std::wstring src = platform::Utf8ToWide(node.attribute("src").value());
    // A src with no type prefix is taken as a LAYOUT resource, so "main" becomes "LAYOUT:main".
    // Lower-casing the key makes "Layout:Main" match it as well.
    if (src.find(L':') == std::wstring::npos)
        src = L"LAYOUT:" + src;
    const std::wstring key = LowerAscii(src);
    auto& stack = IncludeStack();
    for (const std::wstring& open : stack) {
        if (open == key) {
            KitLog(L"layout includes itself: " + src);
            return false;
        }
    }
    // With kMaxIncludeDepth at 16, an include nested inside 16 open ones is refused.
    if (static_cast<int>(stack.size()) >= SLayoutCreator::kMaxIncludeDepth) {
        KitLog(L"layout includes nest too deep: " + src);
        return false;
    }
    pugi::xml_document doc;
    if (!app || !app->LoadXmlDocument(doc, src))
        return false;
    // The key is pushed only after the document loads and is popped once building ends. Two
    // sibling includes of one resource are therefore allowed; only nesting counts as a cycle.
    stack.push_back(key);
    SLayoutCreator::CLayoutScope scope(src);
    bool ok = SLayoutCreator::CreateChildren(parent, doc.document_element());
    stack.pop_back();
    return ok;
}

}  // namespace

SLayoutCreator::CLayoutScope::CLayoutScope(const std::wstring& layoutName) { LayoutNames().push_back(layoutName); }

SLayoutCreator::CLayoutScope::~CLayoutScope() { LayoutNames().pop_back(); }

bool SLayoutCreator::CreateChildren(SWindow* parent, pugi::xml_node node) {
    SApplication* app = SApplication::getSingletonPtr();
    if (!app || !parent)
        return false;
    // The parent's depth is computed once, since it does not change during the loop. The refusal
    // fires only when an element that would create a window or include actually appears.
    const bool full = WindowDepth(parent) >= kMaxWindowDepth;
    bool ok = true;
    for (pugi::xml_node child : node.children()) {
        if (child.type() != pugi::node_element)
            continue;
        const std::wstring cls = platform::Utf8ToWide(child.name());
        if (IsLayoutOnly(cls))
            continue;
        if (full) {
            // Reached through includes or windows built in code, where the
            // loader's check of one document's nesting cannot see the tree.
            KitLog(L"layout " + CurrentLayoutName() + L": windows nest deeper than " +
                   std::to_wstring(kMaxWindowDepth) + L" levels; the children of " + parent->GetObjectClass() + L" \"" +
                   parent->GetName() + L"\" are not created");
            return false;
        }
        if (EqualNoCase(cls, L"include")) {
            // Include is evaluated first, so it still runs after an earlier failure has already
            // cleared ok.
            ok = Include(parent, child) && ok;
            continue;
        }
        SObject* obj = app->CreateObject(cls, ObjType_Window);
        if (!obj) {
            KitLog(L"unknown window class " + cls);
            ok = false;
            continue;
        }
        SAutoRefPtr<SWindow> window = SAutoRefPtr<SWindow>::Adopt(static_cast<SWindow*>(obj));
        // The window is inserted before InitFromXml, so when its own children are built,
        // WindowDepth already counts the parents above it.
        parent->InsertChild(window.get());
        window->InitFromXml(child);
    }
    return ok;
}

}  // namespace SOUI
