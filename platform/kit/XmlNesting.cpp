#include "platform/kit/XmlNesting.h"

#include <pugixml.hpp>

namespace SOUI {

bool XmlNestsDeeperThan(const pugi::xml_node& root, int maxDepth) {
    pugi::xml_node node = root.first_child();
    int depth = 1;
    while (node) {
        if (node.type() == pugi::node_element && depth > maxDepth)
            return true;
        if (pugi::xml_node child = node.first_child()) {
            node = child;
            ++depth;
            continue;
        }
        // Up to the nearest ancestor with a next sibling, stopping at root.
        while (!node.next_sibling()) {
            node = node.parent();
            --depth;
            if (!node || node == root)
                return false;
        }
        node = node.next_sibling();
    }
    return false;
}

}  // namespace SOUI
