/*
 * Picks a view type's template by counting only element children, so text and comments do not
 * shift the index. Past the last element, the root is used.
 */
#include "platform/kit/controls/ItemTemplate.h"

namespace SOUI {

pugi::xml_node ItemTemplateFor(pugi::xml_node root, int viewTypeCount, int viewType) {
    if (viewTypeCount > 1) {
        int i = 0;
        for (pugi::xml_node child : root.children())
            if (child.type() == pugi::node_element && i++ == viewType)
                return child;
    }
    return root;
}

}  // namespace SOUI
