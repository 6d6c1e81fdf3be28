/*
 * Makes labels message-transparent so mouse input passes to the window beneath.
 */
#include "platform/kit/controls/SStatic.h"

namespace SOUI {

SStatic::SStatic() { SetAttribute(L"msgTransparent", L"1"); }

}  // namespace SOUI
