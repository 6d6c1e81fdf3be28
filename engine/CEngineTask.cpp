#include "engine/CEngineTask.h"

#include <algorithm>
#include <chrono>

#include "engine/CErrorLog.h"
#include "engine/CTaskResult.h"
#include "engine/EngineMessages.h"
#include "engine/OutputFolderName.h"
#include "foundation/OutputFiles.h"
#include "foundation/PathHelpers.h"
#include "foundation/ProductDataFolder.h"
#include "media/CPlayPcm.h"
#include "platform/win/WinMessages.h"

namespace {

constexpr int64_t kPcmBytesPerSecond = 16000 * 2;  // the work format: 16 kHz, 16-bit, mono

}  // namespace

CEngineTask::CEngineTask(CTaskEnvironment environment)
    : m_environment(std::move(environment)),
      m_context(m_environment.context, m_environment.doneCreatDir) {}

bool CEngineTask::ClaimStopRecordOfUnstartedTask() {
    {
        CTaskStateLock lock(*this);
        if (HasAll(kStarted))
            return false;
        // No worker may pick the task up any more: it is over before it began.
        RemoveState(kWaiting);
    }
    return ClaimFinalRecord();
}

void CEngineTask::SendStopRecord(std::unique_ptr<CTaskResult> record) const {
    record->cancelled = 1;
    record->success = 1;
    SendRecord(WM_TASK_DONE, std::move(record));
}

void CEngineTask::SendRunRecord(UINT message, std::unique_ptr<CTaskResult> record) {
    record->cancelled = GetStopFlag();
    if (ClaimFinalRecord())
        SendRecord(message, std::move(record));
}

bool CEngineTask::SendRecord(UINT message, std::unique_ptr<CTaskResult> record) const {
    const auto wParam = reinterpret_cast<WPARAM>(record.get());
    if (!TrySendMessageW(m_environment.mainWindow, message, wParam, 0))
        return false;        // not delivered: the record is still ours and goes with the pointer
    (void)record.release();  // the receiver has freed it
    return true;
}

void CEngineTask::SendTrialState(WPARAM source, LPARAM value) const {
    SendMessageW(m_environment.mainWindow, WM_TRYLISTEN_STATE, source, value);
}

void CEngineTask::WriteErrorLine(const std::wstring& line) const {
    if (m_environment.errorLog)
        m_environment.errorLog->Append(line);
}

std::wstring CEngineTask::MakeOutputPath(const std::wstring& input, const std::wstring& outputFolder,
                                         const std::wstring& format) const {
    if (input.empty())
        return std::wstring();
    std::wstring folder;
    if (m_environment.outputType != 0) {
        folder = TrimTrailingSlash(outputFolder.empty() ? GetDesktopDir() : outputFolder);
        if (m_environment.doneCreatDir != 0)
            folder += std::wstring(L"/") + kProductOutputFolderName;
    } else {
        folder = GetFileDir(input, false);
    }
    return MakeUniqueFilePath(folder + L"/" + GetFileBaseName(input) + L"." + format, false);
}

void CEngineTask::DropEmptyReservation(const std::wstring& output) {
    if (!output.empty() && GetFileSizeByName(output) == 0)
        DeleteFileIfExists(output);
}

bool CEngineTask::PlayAndWait(const std::wstring& path) {
    // The caller has just told the window that the preview plays; a stop handled before that
    // notice (the user pressed while the voice was still loading) must not start it.
    if (GetStopFlag())
        return false;
    std::unique_ptr<CPlayPcm> player = m_environment.makePlayer ? m_environment.makePlayer() : nullptr;
    if (!player || !player->Play(path))
        return false;
    const auto seconds = std::max<int64_t>(GetFileSizeByName(path), 0) / kPcmBytesPerSecond + kPlaybackSlackSeconds;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    {
        std::unique_lock lock(m_workerMutex);
        while (!m_stop.load() && !player->IsFinished() && std::chrono::steady_clock::now() < deadline)
            m_wake.wait_for(lock, std::chrono::milliseconds(kPollIntervalMs));
    }
    player->Stop();
    player->Close();
    return true;
}
