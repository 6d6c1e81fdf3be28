#pragma once

namespace pugi {
class xml_node;
}  // namespace pugi

namespace SOUI {

// Deepest element nesting that a layout or a markup text may have. Windows are built, drawn
// and destroyed by walking the tree recursively, so a document nested thousands of levels deep
// would overflow the stack; no real layout comes near this.
constexpr int kMaxXmlNesting = 260;

// Whether elements below root nest deeper than maxDepth levels (root's element children are
// level 1). Walks the tree without recursion, so any depth is measured safely.
bool XmlNestsDeeperThan(const pugi::xml_node& root, int maxDepth);

}  // namespace SOUI
