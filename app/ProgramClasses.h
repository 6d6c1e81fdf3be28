#pragma once

#include <functional>
#include <span>
#include <string_view>

namespace SOUI {

class SApplication;
class SObject;

// One of the program's own window or skin classes: its XML name, its kind
// (ObjType_Window or ObjType_Skin) and its maker.
struct SProgramClass {
    std::wstring_view name;
    int type;
    SObject* (*create)();
};

// The program's window and skin classes, in the order start-up registers
// them. "wkeWebkit" is the eighth: the web views start just before it.
std::span<const SProgramClass> GetProgramClasses();

// Hands the program's classes in order to `sink`, calling `startWebViews`
// (may be empty) just before "wkeWebkit".
void RegisterProgramClasses(const std::function<void(const SProgramClass&)>& sink,
                            const std::function<void()>& startWebViews);

// Registers the program's classes with the application's factory, in order,
// with what they need besides: the names of their events, the program's
// tooltips in the window bases, and the one-line label "ellipsistext" that
// the layouts use to shorten file names in the middle (a class of the kit's
// extensions, registered before the program's own). UI thread, once, after
// the application object exists and before any resource is loaded.
void RegisterProgramClasses(SApplication& app, const std::function<void()>& startWebViews);

}  // namespace SOUI
