// Work on a finished transcript that no page offers yet: translating it, and saving an edited
// text as the row's output again.

#include "engine/CBLLMain.h"

#include "engine/IBusyDialog.h"
#include "engine/IEngineDialogs.h"
#include "engine/IResultBox.h"
#include "engine/IWaitBox.h"
#include "engine/ReasonText.h"
#include "foundation/PathHelpers.h"
#include "foundation/StrConvert.h"
#include "media/MediaRunners.h"

namespace {

constexpr uint32_t kMediaRunBits = CBLLMain::kStateMediaRow | CBLLMain::kStateMediaList;
constexpr const wchar_t* kSaveFailed = L"保存失败！";

}  // namespace

int CBLLMain::StartTranslate(const std::wstring& key, const std::wstring& secondText, const std::wstring& appId,
                             const std::wstring& appKey, const std::string& targetLanguage) {
    if (RefusedWhileRunning(kMediaRunBits))
        return 0;
    AddState(kStateTranslating);
    m_translationFailure.reset();
    m_taskMgr.StartTranslateTask(key, secondText, appId, appKey, targetLanguage, m_common.num, MainHwnd());
    if (!m_services.dialogs)
        return 1;
    m_waitBox = m_services.dialogs->CreateWaitBox(L"提示", L"", L"取消");
    if (!m_waitBox)
        return 1;
    m_waitBox->AddLine(L"正在翻译中，请耐心等待...");
    // The completion ends the box with its OK command when the translation is done.
    if (m_waitBox->DoModal(BestOwner()) != 1 && ShowTip(L"正在翻译中，是否停止翻译？", L"", L"取消") == 1) {
        ShowBusy(IBusyDialog::kStoppingTranslation);
        m_taskMgr.StopTasksOfKind(static_cast<int>(TaskKind::Translate));
    }
    return 1;
}

int CBLLMain::SaveEditedText(const std::wstring& key, const std::wstring& text) {
    if (RefusedWhileRunning(kMediaRunBits))
        return 0;
    const CMediaTextJob job = m_taskMgr.GetVoiceJob(key);
    // UTF-16LE with its byte-order mark, as the transcripts are written.
    const std::string bytes = "\xFF\xFE" + WideToUtf16LeBytes(text);
    if (job.textFile.empty() || !WriteWholeFile(job.textFile, bytes.data(), bytes.size())) {
        ShowTip(kSaveFailed, L"创建文本文件失败");
        return 0;
    }
    // The output is the result: a success box for a file that was not written would lie.
    std::wstring reason;
    if (job.outputFile.empty() || !ConvertDocument(job.textFile, job.outputFile, {}, reason)) {
        ShowTip(kSaveFailed, WithReason(L"输出文件格式转换失败", reason));
        return 0;
    }
    m_usageEvents.ReportSaveEdit(job, text);
    if (m_services.dialogs && m_services.dialogs->GetResultBox().Show(BestOwner(), IResultBox::kPageSuccess, L"", L"",
                                                                      L"提示", L"确认", L"取消") == 1) {
        OpenOutputFolder(BestOwner());
    }
    return 1;
}
