#pragma once

#include <string>

// The fixed message of a failed step followed by the converter's or the
// loader's reason, so that the error text and "Error.log" say why.
inline std::wstring WithReason(const std::wstring& message, const std::wstring& reason) {
    return reason.empty() ? message : message + L"：" + reason;
}
