#pragma once

#include <string>

// The kind of a queued task; its number is the run mode under which the task manager registers
// it, and its prefix begins the task's key in the pool ("text|0", "voice|/path/a.mp3").
enum class TaskKind {
    Text = 0,
    LongText = 1,
    Voice = 2,
    Translate = 3,
    TryListen = 4,
    InitInfo = 5,  // nothing is ever queued under it
};

// The prefix of a kind number; empty for a number that names no kind.
inline std::wstring TaskKindPrefix(int kind) {
    switch (kind) {
    case 0:
        return L"text|";
    case 1:
        return L"long_text|";
    case 2:
        return L"voice|";
    case 3:
        return L"translate|";
    case 4:
        return L"trylisten|";
    case 5:
        return L"initInfo|";
    default:
        return std::wstring();
    }
}
