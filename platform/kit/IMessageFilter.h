#pragma once

#include "platform/win/WinTypes.h"

namespace SOUI {

// Sees input before the windows do (tooltips relay mouse moves, menus take
// keys). Non-zero from PreTranslateMessage swallows the message.
class IMessageFilter {
public:
    virtual ~IMessageFilter() = default;
    virtual BOOL PreTranslateMessage(MSG* msg) = 0;
};

}  // namespace SOUI
