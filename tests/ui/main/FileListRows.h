#pragma once

#include "engine/CBLLTaskMgr.h"
#include "engine/EngineMessages.h"

// Rows of the audio/video list and of the long-text list, as jobs of the
// engine's task lists: one of each state for the pictures of the lists.
namespace SOUI {

struct FileListRow {
    const wchar_t* name;
    const wchar_t* size;
    const wchar_t* duration;
    double progress;
    int status;
    int action;
};

template <typename JOB>
JOB FileListJob(const FileListRow& row, int index) {
    JOB job;
    job.name = row.name;
    job.path = L"/srv/in/" + std::to_wstring(index) + L"/" + row.name;
    job.sizeText = row.size;
    if constexpr (requires { job.durationText; })
        job.durationText = row.duration;
    job.progress = row.progress;
    job.status = row.status;
    job.actionState = row.action;
    return job;
}

// Waiting, at 45.6 percent, failed and done.
inline constexpr FileListRow kMediaRowsInEveryState[] = {
    {L"访谈录音_第一段.mp3", L"12.35MB", L"00:12:48", 0, STATUS_WAITING, ACTION_START},
    {L"产品发布会现场视频_完整版_含问答环节与嘉宾访谈.mp4", L"356.80MB", L"01:02:07", 0.456, STATUS_RUNNING,
     ACTION_CANCEL},
    {L"损坏的文件.wav", L"0.02MB", L"00:00:01", 0.2, STATUS_FAILED, ACTION_RERUN},
    {L"周会纪要.m4a", L"4.10MB", L"00:25:30", 1.0, STATUS_DONE, ACTION_START},
};
inline constexpr FileListRow kLongTextRowsInEveryState[] = {
    {L"第一章_序言.txt", L"18.20KB", L"", 0, STATUS_WAITING, ACTION_START},
    {L"长篇小说_第二卷_风起云涌_全文校对稿_最终版.docx", L"1.25MB", L"", 0.456, STATUS_RUNNING, ACTION_CANCEL},
    {L"无法读取.doc", L"0.50KB", L"", 0.2, STATUS_FAILED, ACTION_RERUN},
    {L"讲稿.txt", L"6.40KB", L"", 1.0, STATUS_DONE, ACTION_START},
};

// The rows in every state in the engine's list for the feature, in place of what it held.
inline void FillFileListInEveryState(CBLLTaskMgr& tasks, bool longText) {
    tasks.GetVoiceJobs().Clear();
    tasks.GetLongTextJobs().Clear();
    for (int i = 0; i < 4; ++i) {
        if (longText)
            tasks.GetLongTextJobs().Add(FileListJob<CLongTextJob>(kLongTextRowsInEveryState[i], i));
        else
            tasks.GetVoiceJobs().Add(FileListJob<CMediaTextJob>(kMediaRowsInEveryState[i], i));
    }
}

}  // namespace SOUI
