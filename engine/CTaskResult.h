#pragma once

#include <string>

// The record a task hands to the main window with WM_TASK_STARTED, WM_TASK_DONE and
// WM_TRANSLATE_DONE. Allocated by the sender; the receiver frees it after handling it, and the
// sender frees it when the send was not delivered (the window is gone). A plain value.
class CTaskResult {
public:
    static constexpr int kKindText = 0;
    static constexpr int kKindLongText = 1;
    static constexpr int kKindMedia = 2;

    std::wstring key;         // the job's input path; empty for a text run
    std::wstring firstText;   // an audio/video job's text work file
    std::wstring secondText;  // the output path, or the translation's second text
    int cancelled = 0;        // the task's stop flag when the record was sent
    int success = 0;          // nonzero: done (a translation: 0 translated, -1 failed)
    std::wstring errorText;   // the worker's failure message, or empty
    std::wstring resultText;  // the recognised or translated text, or empty
    int kind = kKindText;     // kKindText, kKindLongText or kKindMedia
};
