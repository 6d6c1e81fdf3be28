#include <algorithm>
#include <string>

#include "engine/CBLLMain.h"
#include "foundation/ITipBox.h"
#include "platform/kit/controls/SEdit.h"
#include "platform/kit/controls/SItemPanel.h"
#include "platform/kit/controls/SListView.h"
#include "ui/main/roles/CListAnchorsAdapter.h"
#include "ui/main/text/SettingLabels.h"
#include "ui/main/voices/SDlgAnchors.h"
#include "ui/main/window/CUIMain.h"

// The multi-voice page's role list as the page logic answers it: a row's
// listen, selection, removal and voice buttons, and the voice button of the
// settings panel.
namespace SOUI {
namespace {

constexpr int kDefaultSpeedIndex = 6;

// Slider index 1..16 of a speed of 50..200 percent in steps of ten; the default index for
// any other speed.
int SpeedIndexOfPercent(int percent) {
    if (percent < 50 || percent > 200 || percent % 10 != 0)
        return kDefaultSpeedIndex;
    return (percent - 40) / 10;
}

}  // namespace

bool CUIMain::OnRoleListen(int row) {
    CListAnchorsAdapter* roles = GetRoleAdapter();
    if (!roles)
        return true;
    const CAnchorParam role = roles->GetRole(row);
    if (role.listenCaption == CListAnchorsAdapter::kListenStop)
        Engine().StopTryListen(false);
    else if (AudioOutputReady() && Engine().TryListenAnchor(row, 1, role))
        roles->SetListenText(row, CListAnchorsAdapter::kListenStop);
    return true;
}

bool CUIMain::OnRoleSelected(int volume, int speedPercent, int tone, const CAnchorParam& role,
                             const std::wstring& /*emotionLabel*/) {
    ShowVoiceSliders(kTextPage, volume, SpeedIndexOfPercent(speedPercent), tone);
    // A role keeps its volume step as given and its speed in percent, shown as they are.
    if (SWindow* label = FindInPage(kTextPage, L"wnd_volume"))
        label->SetWindowText(std::to_wstring(5 * volume));
    if (SWindow* label = FindInPage(kTextPage, L"wnd_speed"))
        label->SetWindowText(SpeedFactorLabel(speedPercent));
    SetVoiceLabel(role.anchor);
    return true;
}

bool CUIMain::OnRoleRemove(int roleCount) {
    // A trial under way is stopped with its notice; the next press removes.
    if (!Engine().StopTryListen(true))
        return false;
    if (!m_tipBox)
        return false;
    if (roleCount <= 2) {
        m_tipBox->ShowTip(m_owner, L"提示", L"当前角色数量不能少于两个！", L"", L"", L"确定", L"");
        return false;
    }
    return m_tipBox->ShowTip(m_owner, L"提示", L"是否删除该主播及其文本内容？", L"", L"", L"确定", L"取消") ==
           ITipBox::kOk;
}

bool CUIMain::OnRoleChangeVoice(int row) {
    OpenVoicePickerForRole(row);
    return true;
}

void CUIMain::OpenVoicePickerForRole(int row) { RunVoicePicker(1, row); }

void CUIMain::OnAddRole() {
    CListAnchorsAdapter* roles = GetRoleAdapter();
    const int before = roles ? roles->GetRowCount() : 0;
    RunVoicePicker(0, -1);
    if (roles && roles->GetRowCount() > before)
        RevealRole(roles->GetRowCount() - 1);
}

void CUIMain::RevealRole(int row, int caret) {
    auto* list = dynamic_cast<SListView*>(m_roleListView);
    if (!list)
        return;
    // The rows as they are now, the new one counted, before the list scrolls to it.
    list->UpdateChildrenPosition();
    list->EnsureVisible(row);
    SItemPanel* panel = list->GetItemPanel(row);
    auto* edit = panel ? dynamic_cast<SEdit*>(panel->FindChildByName(L"anchor_edit")) : nullptr;
    if (!edit)
        return;
    const int size = static_cast<int>(edit->GetText().size());
    const int at = caret < 0 ? size : std::min(caret, size);
    edit->SetFocus();
    edit->SetSel(at, at);
    Engine().SetCaret(row, at);
}

int CUIMain::RunVoicePicker(int mode, int row) {
    m_voicePicker.reset();
    m_voicePicker = std::make_unique<SDlgAnchors>(m_engine);
    m_voicePicker->SetRoleIndex(row);
    m_voicePicker->SetMode(mode);
    m_voicePicker->SetAudioOutputCheck([this](HWND picker) { return AudioOutputReady(picker); });
    Engine().SetVoicePickerOpen(1);
    const auto result = static_cast<int>(m_voicePicker->DoModal(m_owner));
    Engine().SetVoicePickerOpen(0);
    return result;
}

void CUIMain::UpdateVoicePickerListen(int tile, int emotion, int reset) {
    if (m_voicePicker && m_voicePicker->GetHwnd())
        m_voicePicker->SetListenState(tile, emotion, reset != 0);
}

void CUIMain::OnReplaceVoice() {
    if (!IsLeftBarChecked(kSingleVoiceButton) && (!m_roleSettings || m_roleSettings->GetRoleCount() == 0)) {
        if (m_tipBox)
            m_tipBox->ShowTip(m_owner, L"提示", L"请先添加角色", L"", L"", L"确定", L"");
        return;
    }
    if (IsLeftBarChecked(kSingleVoiceButton)) {
        RunVoicePicker(2, -1);
        return;
    }
    const auto* list = dynamic_cast<const SListView*>(m_roleListView);
    RunVoicePicker(1, list ? list->GetSel() : 0);
}

void CUIMain::SelectFirstRole() {
    CListAnchorsAdapter* roles = GetRoleAdapter();
    if (!roles)
        return;
    // The count below the list is the page's: the roles' texts without markers.
    if (m_charCount)
        m_charCount->SetWindowText(std::to_wstring(roles->GetTotalPlainLength()));
    CAnchorParam role;
    if (roles->GetRowCount() > 0) {
        Engine().SetCaret(0, 0);
        if (auto* list = dynamic_cast<SListView*>(m_roleListView))
            list->SetSel(0);
        roles->SetCurrentRow(0);
        roles->NotifyDataChanged();
        role = roles->GetRole(0);
    }
    OnRoleSelected(role.volume, role.speed, role.tone, role, role.emotion.labelText);
}

void CUIMain::SetRoleListenIdle(int row) {
    if (CListAnchorsAdapter* roles = GetRoleAdapter())
        roles->SetListenText(row, CListAnchorsAdapter::kListenIdle);
}

}  // namespace SOUI
