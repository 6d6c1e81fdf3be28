#include "platform/kit/IHostDragHandler.h"

#include <map>
#include <mutex>

namespace SOUI {
namespace {

// Window handles are unique in the process. The table outlives every window:
// a window held by a static object may unregister at exit, after the
// thread's and the program's other objects are gone, so it is never freed.
struct HandlerTable {
    std::mutex lock;
    std::map<HWND, IHostDragHandler*> handlers;
};

HandlerTable& Table() {
    static HandlerTable* table = new HandlerTable;
    return *table;
}

}  // namespace

void IHostDragHandler::Set(HWND hwnd, IHostDragHandler* handler) {
    HandlerTable& table = Table();
    std::lock_guard<std::mutex> guard(table.lock);
    if (handler)
        table.handlers[hwnd] = handler;
    else
        table.handlers.erase(hwnd);
}

IHostDragHandler* IHostDragHandler::Get(HWND hwnd) {
    HandlerTable& table = Table();
    std::lock_guard<std::mutex> guard(table.lock);
    auto it = table.handlers.find(hwnd);
    return it == table.handlers.end() ? nullptr : it->second;
}

}  // namespace SOUI
