#pragma once

#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "engine/IRoleList.h"
#include "platform/kit/controls/ILvAdapter.h"
#include "platform/win/WinTypes.h"
#include "ui/main/roles/IRoleSettingsTarget.h"
#include "ui/main/roles/IRoleStore.h"

class CBLLMain;
class IAnchorsClickListener;

namespace SOUI {

class SListView;
class SWindow;
struct EventArgs;

// The rows of the multi-voice page's role list ("lv_anchors"): one role per
// row, each with its own text box, voice button, move, listen and remove
// buttons. Keeps every role's text and its two counts (as typed, and without
// pause and polyphone markers) in step with its box, holds the page to 5000
// characters without markers, and reports the row buttons to a listener.
//
// The engine's insertion point (CBLLMain::SetCaret) follows its role when
// rows move or go: a removed role's point moves to a row and position that
// exist.
//
// UI thread only; the setters of existing roles take a lock of their own, so
// a copy handed out is never half written. The list view, the engine and the
// count label are borrowed and outlive the adapter.
class CListAnchorsAdapter : public ILvAdapter, public IRoleList, public IRoleSettingsTarget, public IRoleStore {
public:
    static constexpr int kTextLimit = 5000;  // characters without markers, on the whole page
    static constexpr const wchar_t* kListenIdle = L"试听";
    static constexpr const wchar_t* kListenStop = L"停止试听";

    // `owner` gets the text-limit message; `charCount` (may be null) shows the page's total.
    CListAnchorsAdapter(SListView* list, CBLLMain* engine, HWND owner, SWindow* charCount);
    ~CListAnchorsAdapter() override;

    void SetListener(IAnchorsClickListener* listener) { m_listener = listener; }

    // ---- ILvAdapter ----
    int getCount() override;
    void getView(int position, SWindow* panel, pugi::xml_node xmlTemplate) override;

    // ---- IRoleList, IRoleStore ----
    int GetRowCount() const override;
    std::vector<CAnchorParam> GetRoles() const override;
    CAnchorParam GetRole(int row) const override;
    void SetRole(int row, const CAnchorParam& role) override;
    void AddRole(const CAnchorParam& role) override;
    void SetRoleVoice(const CDalAnchor& voice, const CAnchorLabel& emotion, int row) override;
    void SetPendingCaret(int row, int caret) override;
    int GetTotalTextLength() const override;
    void NotifyDataChanged() override { notifyDataSetChanged(); }

    // ---- IRoleSettingsTarget ----
    int GetRoleCount() const override { return GetRowCount(); }
    int GetTotalPlainLength() const override;
    void ClearAllTexts() override;
    void SetCurrentVolume(int volume) override;
    void SetCurrentSpeed(int percent) override;
    void SetCurrentTone(int tone) override;
    void ResetRoleSettings() override;

    // The row's listen button caption ("试听" or "停止试听"); nothing when the row does not exist.
    void SetListenText(int row, const std::wstring& caption);
    // Every "停止试听" back to "试听".
    void ResetListenTexts();
    // Exchanges two rows; nothing unless both exist.
    void SwapRoles(int a, int b);
    // Removes a row; nothing when it does not exist.
    void RemoveRole(int row);
    void RemoveAllRoles();
    // A copy of the role whose settings the page's sliders edit; empty without one.
    CAnchorParam GetCurrentRole() const;
    int GetCurrentRow() const { return m_currentRow; }
    void SetCurrentRow(int row) { m_currentRow = row; }
    int GetPendingCaretRow() const { return m_pendingRow; }
    int GetPendingCaretPosition() const { return m_pendingPosition; }

    // The row buttons and the text box of a row, as their events call them; true when handled.
    bool OnTextChanged(int row, SWindow* edit, int notify);
    bool OnTextLeft(int row, SWindow* edit);
    // The row's text box took the keyboard.
    bool OnTextEntered(int row);
    bool OnRowSelected(int row);
    bool OnListen(int row);
    bool OnChangeVoice(int row);
    bool OnRemove(int row);
    bool OnUp(int row);
    bool OnDown(int row);

private:
    // Counts a role's text: as typed and without markers.
    static void Measure(CAnchorParam& role);
    // Tells the engine the row and the box's selection end as the insertion point.
    void ReportCaret(int row, SWindow* edit);
    void Subscribe(SWindow* panel);

    std::vector<CAnchorParam> m_roles;  // display order; fields written under m_lock
    int m_pendingRow = -1;
    int m_pendingPosition = -1;
    IAnchorsClickListener* m_listener = nullptr;
    mutable std::mutex m_lock;
    int m_currentRow = 0;
    SListView* m_list;
    CBLLMain* m_engine;
    HWND m_owner;
    SWindow* m_charCount;
    std::set<SWindow*> m_subscribed;  // row panels whose events are bound
    bool m_filling = false;           // a row's view is being filled: its box's changes are ours
};

}  // namespace SOUI
