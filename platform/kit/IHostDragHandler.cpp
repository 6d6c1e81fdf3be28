#include "platform/kit/IHostDragHandler.h"

#include <map>

namespace SOUI {
namespace {

// Windows belong to the thread that made them, and so do their handlers.
std::map<HWND, IHostDragHandler*>& Handlers() {
    thread_local std::map<HWND, IHostDragHandler*> handlers;
    return handlers;
}

}  // namespace

void IHostDragHandler::Set(HWND hwnd, IHostDragHandler* handler) {
    if (handler)
        Handlers()[hwnd] = handler;
    else
        Handlers().erase(hwnd);
}

IHostDragHandler* IHostDragHandler::Get(HWND hwnd) {
    auto it = Handlers().find(hwnd);
    return it == Handlers().end() ? nullptr : it->second;
}

}  // namespace SOUI
