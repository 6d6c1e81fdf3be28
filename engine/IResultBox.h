#pragma once

#include <string>

#include "platform/win/WinTypes.h"

// The horizontal result box of a finished run: page 0 "导出成功" with the button
// "前往导出文件位置", page 1 "导出失败" with "联系客服" and "取消". Runs modally over an owner;
// UI thread only.
class IResultBox {
public:
    static constexpr int kPageSuccess = 0;
    static constexpr int kPageFailure = 1;

    virtual ~IResultBox() = default;

    // Returns 1 when its OK button closed it.
    virtual int Show(HWND owner, int page, const std::wstring& firstLine, const std::wstring& secondLine,
                     const std::wstring& title, const std::wstring& okText, const std::wstring& cancelText) = 0;
};
