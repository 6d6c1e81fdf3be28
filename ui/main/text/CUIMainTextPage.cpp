#include <algorithm>
#include <functional>
#include <string>

#include "engine/CBLLMain.h"
#include "engine/CSpeechScript.h"
#include "foundation/ITipBox.h"
#include "media/CPlayPcm.h"
#include "platform/kit/SEventArgs.h"
#include "platform/kit/controls/SEdit.h"
#include "ui/main/roles/CListAnchorsAdapter.h"
#include "ui/main/roles/IRoleSettingsTarget.h"
#include "ui/main/text/PlainTextLimit.h"
#include "ui/main/window/CUIMain.h"
#include "ui/main/window/MainWindowMessages.h"

// The text page: the editor with its marker buttons, pop-ups and count, the
// clear button and the trial and convert buttons.
namespace SOUI {
namespace {

constexpr int kTextLimit = 5000;  // characters without markers
constexpr const wchar_t* kTryListenIdle = L"试听前30字";

struct TrialSkin {
    const wchar_t* text;
    const wchar_t* skin;
};
constexpr TrialSkin kTrialSkins[] = {{L"试听前30字", L"skin_btn_try_listen_start"},
                                     {L"加载中", L"skin_btn_try_listen_wait"},
                                     {L"停止播放", L"skin_btn_try_listen_stop"}};

constexpr const wchar_t* kPauseButtonNames[] = {L"btn_sec05", L"btn_sec1", L"btn_sec2", L"btn_sec3", L"btn_sec5"};

int SelectionEnd(const SWindow* editor) {
    const auto* edit = dynamic_cast<const SEdit*>(editor);
    if (!edit)
        return 0;
    int start = 0;
    int end = 0;
    edit->GetSel(&start, &end);
    return end;
}

void ShowPopup(SWindow* popup, const wchar_t* text, const wchar_t* pos) {
    if (!popup)
        return;
    popup->SetWindowText(text);
    popup->SetAttribute(L"size", L"-1,-1");
    popup->SetAttribute(L"pos", pos);
    popup->SetVisible(true);
}

void HidePopup(SWindow* popup) {
    if (popup)
        popup->SetVisible(false);
}

// Subscribes a handler of the page logic to a window's event; answers whether the event counts
// as handled.
template <typename Handler>
void Subscribe(SWindow* window, int event, Handler handler, bool handled) {
    if (window)
        window->SubscribeEvent(event, [handler, handled](EventArgs*) {
            handler();
            return handled;
        });
}

}  // namespace

void CUIMain::BindTextPage() {
    Subscribe(
        FindInPage(kTextPage, L"btn_stop"), EVT_MOUSE_HOVER, [this] { OnPauseHover(); }, true);
    Subscribe(
        FindInPage(kTextPage, L"wnd_all_stop"), EVT_MOUSE_LEAVE, [this] { OnPauseLeave(); }, false);
    Subscribe(
        FindInPage(kTextPage, L"btn_stop"), EVT_MOUSE_LEAVE, [this] { OnPauseLeave(); }, false);
    // The pop-up stays while the pointer moves from the button onto it: the hover that follows a
    // leave in the same move shows it again before anything is drawn.
    Subscribe(
        m_pausePopup, EVT_MOUSE_HOVER, [this] { OnPauseHover(); }, true);
    Subscribe(
        m_pausePopup, EVT_MOUSE_LEAVE, [this] { OnPauseLeave(); }, false);
    for (const wchar_t* name : kPauseButtonNames) {
        SWindow* button = m_pausePopup ? m_pausePopup->FindChildByName(name) : nullptr;
        Subscribe(
            button, EVT_MOUSE_HOVER, [this] { OnPauseHover(); }, false);
        Subscribe(
            button, EVT_MOUSE_LEAVE, [this] { OnPauseLeave(); }, false);
    }
    SWindow* help = FindInPage(kTextPage, L"btn_help_pixel");
    Subscribe(
        help, EVT_MOUSE_HOVER, [this] { OnHelpHover(); }, true);
    Subscribe(
        help, EVT_MOUSE_LEAVE, [this] { OnHelpLeave(); }, false);

    for (int page : {kTextPage, kLongTextPage}) {
        Subscribe(
            FindInPage(page, L"slider_volume"), EVT_SLIDER_POS, [this] { OnVolumeSlider(); }, true);
        Subscribe(
            FindInPage(page, L"slider_speed"), EVT_SLIDER_POS, [this] { OnSpeedSlider(); }, true);
        Subscribe(
            FindInPage(page, L"slider_tone"), EVT_SLIDER_POS, [this] { OnToneSlider(); }, true);
        Subscribe(
            FindInPage(page, L"cbx_format"), EVT_CB_SELCHANGE, [this] { OnFormatChanged(); }, true);
    }
    Subscribe(
        FindInPage(kLongTextPage, L"cbx_anchor"), EVT_CB_SELCHANGE, [this] { OnVoiceKindChanged(); }, true);
}

void CUIMain::OnInsertPolyphone() {
    // The pinyin is typed next: the caret goes between "=" and "]".
    InsertKeepingTheEditor([this] { Engine().InsertTextAtCaret(L"[=]"); }, 1);
}

void CUIMain::OnInsertPause(const wchar_t* seconds) {
    // The text goes on after the pause.
    InsertKeepingTheEditor([&] { Engine().InsertPause(seconds); }, 0);
}

void CUIMain::InsertKeepingTheEditor(const std::function<void()>& insert, int caretBack) {
    // The marker's button took the focus: typing goes on where the marker went.
    auto* editor = dynamic_cast<SEdit*>(m_editor);
    CListAnchorsAdapter* roles = GetRoleAdapter();
    if (editor && IsLeftBarChecked(kSingleVoiceButton)) {
        const std::wstring before = editor->GetText();
        insert();
        if (editor->GetText() == before)
            return;
        const int caret = std::max(0, SelectionEnd(editor) - caretBack);
        editor->SetFocus();
        editor->SetSel(caret, caret);
        Engine().SetCaret(-1, caret);
    } else if (roles && IsLeftBarChecked(kMultiVoiceButton)) {
        insert();
        const int row = roles->GetPendingCaretRow();
        if (row < 0 || row >= roles->GetRowCount())
            return;
        const int caret = std::max(0, roles->GetPendingCaretPosition() - caretBack);
        roles->SetPendingCaret(-1, -1);  // placed here, not when the row is next filled
        RevealRole(row, caret);
    } else {
        insert();
    }
}

void CUIMain::OnPauseHover() {
    if (m_pausePopup)
        m_pausePopup->SetVisible(true);
}

void CUIMain::OnPauseLeave() { HidePopup(m_pausePopup); }

void CUIMain::OnHelpHover() {
    ShowPopup(FindInPage(kTextPage, L"text_helpinfo"), L"在文本中插入多音字标识[=]\n例如：睡觉[=jiao4]，发第四声",
              L"70,41");
}

void CUIMain::OnHelpLeave() { HidePopup(FindInPage(kTextPage, L"text_helpinfo")); }

void CUIMain::OnTranslateHelpHover() {
    ShowPopup(FindInPage(kTextPage, L"text_trans_tip"),
              L"翻译结果根据转换模式进行翻译，\n若选中“中文”，则进行中译英\n若选中“英文”，则进行英译中", L"-315,41");
}

void CUIMain::OnTranslateHelpLeave() { HidePopup(FindInPage(kTextPage, L"text_trans_tip")); }

void CUIMain::OnEditorKillFocus() {
    if (!m_editor)
        return;
    Engine().SetCaret(-1, SelectionEnd(m_editor));
    if (m_editorHint && GetEditorText().empty())
        m_editorHint->SetVisible(true, false);
}

void CUIMain::OnEditorNotify(EventArgs* evt) {
    if (!m_charCount || !m_editorHint || !m_editor)
        return;
    Engine().SetCaret(-1, SelectionEnd(m_editor));
    const auto* notify = dynamic_cast<const EventRENotify*>(evt);
    if (!notify || notify->iNotify != EN_CHANGE)
        return;
    m_editorHint->SetVisible(false, false);
    std::wstring text = GetEditorText();
    const PlainTextCut kept = CutToPlainLimit(text, kTextLimit);
    if (kept.cut) {
        ::PostMessageW(m_owner, WM_TEXT_LIMIT, 0, 0);
        // Raises a change of its own, which counts the kept text again and cuts nothing.
        m_editor->SetWindowText(text);
    }
    m_charCount->SetWindowText(std::to_wstring(kept.count));
}

void CUIMain::ClearEditor() {
    if (m_editor)
        m_editor->SetWindowText(L"");
}

void CUIMain::OnClearText() {
    if (!m_tipBox ||
        m_tipBox->ShowTip(m_owner, L"提示", L"是否清空所有文本内容？", L"", L"", L"确定", L"取消") != ITipBox::kOk)
        return;
    if (IsLeftBarChecked(kSingleVoiceButton))
        ClearEditor();
    else if (m_roleSettings)
        m_roleSettings->ClearAllTexts();
}

void CUIMain::OnTryListen() {
    // Stopping needs no network: only a start asks for it.
    if (!m_tryButton || m_tryButton->GetWindowText() != kTryListenIdle) {
        Engine().StopTryListen(false);
        return;
    }
    if (NetworkUp() && AudioOutputReady())
        Engine().TryListenText();
}

bool CUIMain::AudioOutputReady(HWND tipOwner) {
    if (m_audioOutputCheck ? m_audioOutputCheck() : (Engine().WaitForAudio(), CPlayPcm::HasOutputDevice()))
        return true;
    if (m_tipBox)
        m_tipBox->ShowTip(tipOwner ? tipOwner : m_owner, L"提示", L"没有可用的音频输出设备，无法试听", L"", L"",
                          L"确定", L"");
    return false;
}

void CUIMain::OnConvert() {
    if (!NetworkUp())
        return;
    const auto refuse = [this](const wchar_t* line) {
        if (m_tipBox)
            m_tipBox->ShowTip(m_owner, L"提示", line, L"", L"", L"确定", L"");
    };
    if (IsLeftBarChecked(kSingleVoiceButton)) {
        // Blanks and markers alone leave the service nothing to speak.
        if (!CSpeechScript::HasSomethingToSpeak(GetEditorText()))
            return refuse(L"请输入文本内容");
    } else {
        // Roles of blanks and markers alone are refused by the engine with the same words.
        if (!m_roleSettings || m_roleSettings->GetRoleCount() == 0)
            return refuse(L"请先添加角色");
        if (m_roleSettings->GetTotalPlainLength() < 1)
            return refuse(L"请输入文本内容");
    }
    Engine().StartTextToVoice();
}

std::wstring CUIMain::GetEditorText() const {
    const auto* editor = dynamic_cast<const SEdit*>(m_editor);
    return editor ? editor->GetText() : L"";
}

void CUIMain::SetEditorText(const std::wstring& text, int caret) {
    auto* editor = dynamic_cast<SEdit*>(m_editor);
    if (!editor)
        return;
    editor->SetWindowText(text);
    editor->SetSel(caret, caret);
    // The change notification remembered the end of the text; the next marker goes where the
    // caret now is.
    Engine().SetCaret(-1, SelectionEnd(editor));
}

void CUIMain::SetTryListenButton(const std::wstring& text) {
    SWindow* button = IsLeftBarChecked(kLongTextButton) ? m_longTryButton : m_tryButton;
    if (!button)
        return;
    for (const TrialSkin& row : kTrialSkins)
        if (text == row.text)
            button->SetAttribute(L"skin", row.skin);
    button->SetWindowText(text);
}

// Not offered on this page yet.

}  // namespace SOUI
