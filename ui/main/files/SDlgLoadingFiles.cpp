/*
 * Runs a file import on a worker thread behind a modal progress dialog. OnInit starts the thread
 * and a timer. ImportAll walks the paths, writing the index, name and processed count under
 * m_progressLock, and OnTick copies that snapshot into the labels and bar. Each path passes
 * ImportOne's extension and duplicate checks, then goes to ImportMedia or ImportLongText by
 * feature. Stop, Close, WM_CLOSE and the destructor all go through StopImport, which raises the
 * stop flag and joins, so the thread, which captures this, ends before the dialog does.
 */
#include "ui/main/files/SDlgLoadingFiles.h"

#include <utility>

#include "engine/CBLLMain.h"
#include "engine/EngineMessages.h"
#include "ui/main/window/MainWindowMessages.h"
#include "engine/FeatureNames.h"
#include "engine/TaskJobs.h"
#include "foundation/DebugOutput.h"
#include "foundation/GeneralHelpers.h"
#include "foundation/OutputFiles.h"
#include "foundation/StrFormat.h"
#include "media/MediaRunners.h"
#include "platform/kit/SEventArgs.h"
#include "platform/kit/controls/SProgress.h"
#include "platform/win/WinMessages.h"

namespace SOUI {
namespace {

constexpr wchar_t kReasonExtension[] = L"不支持该文件格式";
constexpr wchar_t kReasonDuplicate[] = L"已存在重复文件";
constexpr wchar_t kReasonNoAudio[] = L"文件中不存在音频";
constexpr wchar_t kReasonParse[] = L"解析文件失败";

// Shows a zero-based index as one-based: index 0 of 5 reads "1/5".
std::wstring PositionText(int index, int count) { return StrFormat(L"%d/%d", index + 1, count); }

}  // namespace

SDlgLoadingFiles::SDlgLoadingFiles(std::vector<std::wstring> paths, std::wstring feature, HWND notifyWnd,
                                   CBLLMain& engine)
    : SDlgBase(L"LAYOUT:XML_LOADINGFILES"),
      m_total(static_cast<int>(paths.size())),
      m_feature(std::move(feature)),
      m_paths(std::move(paths)),
      m_notifyWnd(notifyWnd),
      m_engine(engine) {}

SDlgLoadingFiles::~SDlgLoadingFiles() { StopImport(); }

BOOL SDlgLoadingFiles::ProcessWindowMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    switch (msg) {
    case WM_INITDIALOG:
        // The base class handles the message first, so its own set-up is done before OnInit looks
        // up the named children.
        SDlgBase::ProcessWindowMessage(hwnd, msg, wParam, lParam, result);
        OnInit();
        result = 1;
        return 1;
    case WM_TIMER:
        if (wParam != kTimerId)
            break;
        OnTick();
        result = 0;
        return 1;
    case WM_CLOSE:
        Stop();
        result = 0;
        return 1;
    case WM_DESTROY:
        KillTick();
        // The control pointers are cleared so a later tick cannot touch controls of a destroyed
        // window.
        m_labelName = m_labelIndex = nullptr;
        m_bar = nullptr;
        break;
    default:
        break;
    }
    return SDlgBase::ProcessWindowMessage(hwnd, msg, wParam, lParam, result);
}

BOOL SDlgLoadingFiles::OnEvent(EventArgs* evt) {
    if (evt->id == EVT_CMD && evt->nameFrom == L"btn_close") {
        Stop();
        return 1;
    }
    return SDlgBase::OnEvent(evt);
}

void SDlgLoadingFiles::OnInit() {
    CenterWindow(GetOwner());
    m_labelName = FindChildByName(L"labelCurrentFileName");
    m_labelIndex = FindChildByName(L"labelCurrentFileIndex");
    m_bar = FindChildByName2<SProgress>(L"proProgress");
    if (m_bar) {
        m_bar->SetRange(0, m_total);
        m_bar->SetValue(0);
    }
    m_count = static_cast<int>(m_paths.size());
    {
        std::lock_guard lock(m_progressLock);
        m_progress.index = 0;
        m_progress.name = m_paths.empty() ? std::wstring() : GetFileBaseName(m_paths.front());
        if (m_labelName)
            m_labelName->SetWindowText(m_progress.name);
    }
    if (m_labelIndex)
        m_labelIndex->SetWindowText(PositionText(0, m_count));
    if (IKitBackend* backend = GetThreadBackend())
        m_ticking = backend->SetTimer(m_hWnd, kTimerId, kTimerMs);
    // Cleared before the thread is created, so the thread's first check sees false.
    m_stopRequest = false;
    m_thread = std::make_unique<std::thread>([this] { ImportAll(); });
    m_running = 1;
}

SDlgLoadingFiles::Progress SDlgLoadingFiles::GetProgress() const {
    std::lock_guard lock(m_progressLock);
    return m_progress;
}

void SDlgLoadingFiles::OnTick() {
    // One copy taken under the lock, so the name, index and count shown all come from the same
    // moment.
    const Progress now = GetProgress();
    if (m_labelName)
        m_labelName->SetWindowText(now.name);
    if (m_labelIndex)
        m_labelIndex->SetWindowText(PositionText(now.index, m_count));
    if (m_bar)
        m_bar->SetValue(now.processed);
    // Once every path is counted the timer is no longer needed; a stopped run has its timer killed
    // in StopImport instead.
    if (now.processed == m_total)
        KillTick();
}

void SDlgLoadingFiles::KillTick() {
    // m_ticking makes repeated calls harmless, since WM_DESTROY, OnTick and StopImport can all
    // reach here.
    if (!m_ticking)
        return;
    m_ticking = false;
    if (IKitBackend* backend = GetThreadBackend())
        backend->KillTimer(m_hWnd, kTimerId);
}

void SDlgLoadingFiles::Stop() {
    StopImport();
    // Outside a modal run the import still stops, but no dialog result is set.
    if (IsModal())
        EndDialog(kResult);
}

int SDlgLoadingFiles::Close() {
    StopImport();
    return SDlgBase::Close();
}

void SDlgLoadingFiles::StopImport() {
    m_running = 0;
    KillTick();
    if (m_thread) {
        // The flag is raised only while a thread exists, and lowered after the join so a later
        // start begins clear.
        m_stopRequest = true;
        if (m_thread->joinable())
            m_thread->join();
        m_thread.reset();
    }
    m_stopRequest = false;
}

// ---- the import thread ----

void SDlgLoadingFiles::ImportAll() {
    auto failures = std::make_unique<FailureMap>();
    for (size_t i = 0; i < m_paths.size(); ++i) {
        const std::wstring& path = m_paths[i];
        {
            std::lock_guard lock(m_progressLock);
            m_progress.index = static_cast<int>(i);
            m_progress.name = GetFileBaseName(path);
        }
        // A failure with an empty reason means a stop interrupted this file, and it is then not
        // listed as failed.
        std::wstring reason;
        if (!ImportOne(path, &reason) && !reason.empty())
            (*failures)[reason].push_back(path);
        {
            std::lock_guard lock(m_progressLock);
            m_progress.processed = static_cast<int>(i) + 1;
        }
        // Checked after the count is stored, so the file in hand is finished and counted before
        // the loop ends.
        if (m_stopRequest)
            break;
    }
    auto feature = std::make_unique<std::wstring>(m_feature);
    const auto wParam = reinterpret_cast<WPARAM>(failures.get());
    const auto lParam = reinterpret_cast<LPARAM>(feature.get());
    // Ownership passes to the receiver only when the post succeeds; otherwise both unique_ptrs
    // free their objects at the end of the scope.
    if (::PostMessageW(m_notifyWnd, WM_IMPORT_FAILED, wParam, lParam)) {
        // The receiver deletes both.
        failures.release();
        feature.release();
    }
}

bool SDlgLoadingFiles::ImportOne(const std::wstring& path, std::wstring* reason) {
    CBLLTaskMgr& tasks = m_engine.GetTaskMgr();
    if (!tasks.IsAcceptedExtension(path, m_feature)) {
        *reason = kReasonExtension;
        return false;
    }
    // Any feature other than audio or video is taken as long text, and each kind checks for
    // duplicates by path in its own job list.
    const bool longText = m_feature != kFeatureAudio && m_feature != kFeatureVideo;
    if ((longText ? tasks.IndexOfLongTextJob(path) : tasks.IndexOfVoiceJob(path)) >= 0) {
        *reason = kReasonDuplicate;
        return false;
    }
    return longText ? ImportLongText(path, reason) : ImportMedia(path, reason);
}

bool SDlgLoadingFiles::ImportMedia(const std::wstring& path, std::wstring* reason) {
    CMediaTextJob job(path);
    job.size = GetFileSizeByPath(path);
    FormatFileSize(job.size, job.sizeText);
    // The duration is probed only for a file with a positive size; a duration of zero or less
    // refuses the file as having no audio.
    if (job.size > 0) {
        job.duration = GetMediaDuration(path);
        if (job.duration > 0)
            job.durationText = FormatHms(job.duration);
    }
    if (job.duration <= 0) {
        *reason = kReasonNoAudio;
        job.DeleteWorkFiles();
        return false;
    }
    m_engine.GetTaskMgr().GetVoiceJobs().Add(job);
    return true;
}

bool SDlgLoadingFiles::ImportLongText(const std::wstring& path, std::wstring* reason) {
    CLongTextJob job(path);
    job.size = GetFileSizeByPath(path);
    FormatFileSize(job.size, job.sizeText);
    // Lowered so that an upper-case extension such as "DOCX" still goes through the converter.
    StrLowerAscii(job.ext);
    if (job.ext == L"doc" || job.ext == L"docx") {
        // A stop ends the converter at once; the document in hand is then dropped.
        // The work folder may not exist yet (nothing made it since start-up).
        if (!job.textFile.empty())
            CreateFolderPath(GetFileDir(job.textFile, false));
        std::wstring why;
        // The callback hands the converter the stop flag to poll.
        const bool converted = ConvertDocument(
            path, job.textFile, [this] { return m_stopRequest.load(); }, why);
        if (!converted) {
            // During a stop the reason stays empty, so ImportAll does not report this document as
            // failed.
            if (!m_stopRequest) {
                *reason = kReasonParse;
                DebugLine(L"import: %ls not converted: %ls", path.c_str(), why.c_str());
            }
            job.DeleteWorkFiles();
            return false;
        }
    }
    // A job left without size text is refused with the parse reason.
    if (job.sizeText.empty()) {
        *reason = kReasonParse;
        job.DeleteWorkFiles();
        return false;
    }
    m_engine.GetTaskMgr().GetLongTextJobs().Add(job);
    return true;
}

}  // namespace SOUI
