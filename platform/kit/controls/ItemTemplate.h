#pragma once

#include <pugixml.hpp>

namespace SOUI {

// The item template of a view type in an adapter list's "template" element: with more than one
// view type, the root's element child of that index; else the root itself.
pugi::xml_node ItemTemplateFor(pugi::xml_node root, int viewTypeCount, int viewType);

}  // namespace SOUI
