/*
 * Backs the role list, where each row is a CAnchorParam holding a voice, its text and its volume,
 * speed and tone; m_roles sits under m_lock for callers that read counts or copies. getView fills
 * a recycled panel and stamps the row into the panel and its controls, and Subscribe attaches
 * handlers once per panel that read the row back from the sender. A press or a focus makes a row
 * current, and the listener's sliders show it; the SetCurrent setters then write back into that
 * row. Swaps and removals keep the current row, the selection, a pending caret and the engine's
 * caret with the roles they point at.
 */
#include "ui/main/roles/CListAnchorsAdapter.h"

#include <algorithm>
#include <utility>

#include "engine/CBLLMain.h"
#include "engine/SsmlMarkup.h"
#include "platform/kit/SEventArgs.h"
#include "platform/kit/SWindow.h"
#include "platform/kit/controls/SEdit.h"
#include "platform/kit/controls/SListView.h"
#include "platform/win/WinMessages.h"
#include "ui/kit/SImageWndEx.h"
#include "ui/main/roles/IAnchorsClickListener.h"
#include "ui/main/text/PlainTextLimit.h"
#include "ui/main/window/MainWindowMessages.h"

namespace SOUI {
namespace {

constexpr const wchar_t* kEdit = L"anchor_edit";
constexpr const wchar_t* kListen = L"btn_listen";
constexpr const wchar_t* kRemove = L"btn_list_remove";
constexpr const wchar_t* kUp = L"btn_up";
constexpr const wchar_t* kDown = L"btn_down";
constexpr const wchar_t* kChangeVoice = L"btn_listCange";
// Each control named here gets its row as user data, so its handlers can recover the row through
// Row.
constexpr const wchar_t* kRowControls[] = {kEdit, kListen, kRemove, kUp, kDown, kChangeVoice};

int Row(const EventArgs* evt) { return static_cast<int>(evt->sender->GetUserData()); }

int SelectionEnd(SWindow* edit) {
    int start = 0;
    int end = 0;
    // EM_GETSEL writes the selection's start and end through the two pointers; the end is the
    // value reported as the caret.
    edit->SSendMessage(EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return end;
}

std::wstring TextOf(SWindow* edit) {
    const auto* box = dynamic_cast<const SEdit*>(edit);
    // A control that is not an SEdit falls back to its window text.
    return box ? box->GetText() : edit->GetWindowText();
}

}  // namespace

CListAnchorsAdapter::CListAnchorsAdapter(SListView* list, CBLLMain* engine, HWND owner, SWindow* charCount)
    : m_list(list),
      m_engine(engine),
      m_owner(owner),
      m_charCount(charCount) {}

CListAnchorsAdapter::~CListAnchorsAdapter() = default;

// textLength counts every character, markup included; StripMarkup works on a copy, so the stored
// text keeps its markup and plainLength is the count left after stripping.
void CListAnchorsAdapter::Measure(CAnchorParam& role) {
    role.textLength = static_cast<int>(role.text.size());
    std::wstring plain = role.text;
    role.plainLength = StripMarkup(plain);
}

int CListAnchorsAdapter::GetRowCount() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return static_cast<int>(m_roles.size());
}

int CListAnchorsAdapter::getCount() { return GetRowCount(); }

void CListAnchorsAdapter::getView(int position, SWindow* panel, pugi::xml_node) {
    // Positions outside the roles leave the panel as it is.
    if (position < 0 || position >= GetRowCount())
        return;
    // A copy, so the row's data stays fixed while the panel is being filled.
    const CAnchorParam role = m_roles[position];
    panel->SetUserData(position);
    for (const wchar_t* name : kRowControls)
        if (SWindow* child = panel->FindChildByName(name))
            child->SetUserData(position);
    Subscribe(panel);

    // The role the panel's sliders edit stands out.
    if (SWindow* frame = panel->FindChildByName(L"wnd_panel"))
        frame->SetAttribute(L"skin", position == m_currentRow ? L"skin_bg_item_anchors_sel" : L"skin_bg_item_anchors");
    if (SWindow* listen = panel->FindChildByName(kListen))
        listen->SetWindowText(role.listenCaption);
    if (SWindow* name = panel->FindChildByName(L"anchor_name"))
        name->SetWindowText(role.anchor.displayName);
    if (auto* head = dynamic_cast<SImageWndEx*>(panel->FindChildByName(L"img_list_head")))
        if (head->GetUrl() != role.anchor.head_img)
            head->SetAttribute(L"url", role.anchor.head_img);
    // The first row cannot move up and the last row cannot move down.
    if (SWindow* up = panel->FindChildByName(kUp))
        up->EnableWindow(position != 0, true);
    if (SWindow* down = panel->FindChildByName(kDown))
        down->EnableWindow(position != GetRowCount() - 1, true);
    auto* edit = dynamic_cast<SEdit*>(panel->FindChildByName(kEdit));
    if (!edit)
        return;
    // m_filling makes OnTextChanged ignore the change notice that this write raises; the write is
    // skipped when the box already holds the text, so an unchanged box is left untouched.
    m_filling = true;
    if (edit->GetText() != role.text)
        edit->SetWindowText(role.text);
    m_filling = false;
    // A pending caret is placed once, when its row is drawn and the position still falls within
    // the text, and then cleared; a position beyond the text stays pending.
    if (position == m_pendingRow && m_pendingPosition <= static_cast<int>(role.text.size())) {
        edit->SetSel(m_pendingPosition, m_pendingPosition);
        m_pendingRow = m_pendingPosition = -1;
    }
}

void CListAnchorsAdapter::Subscribe(SWindow* panel) {
    // A recycled panel keeps its subscriptions; the handlers read the row from the sender.
    if (!m_subscribed.insert(panel).second)
        return;
    if (SWindow* edit = panel->FindChildByName(kEdit)) {
        // Asks the edit to send change notices, which arrive as EVT_RE_NOTIFY.
        edit->SSendMessage(EM_SETEVENTMASK, 0, ENM_CHANGE);
        edit->SubscribeEvent(EVT_RE_NOTIFY, [this](EventArgs* evt) {
            const auto* notify = dynamic_cast<const EventRENotify*>(evt);
            // A notice of another event type passes 0, so it reports the caret but stores no text.
            return OnTextChanged(Row(evt), evt->sender, notify ? notify->iNotify : 0);
        });
        edit->SubscribeEvent(EVT_KILLFOCUS, [this](EventArgs* evt) { return OnTextLeft(Row(evt), evt->sender); });
        edit->SubscribeEvent(EVT_SETFOCUS, [this](EventArgs* evt) { return OnTextEntered(Row(evt)); });
    }
    // A press anywhere in the row (its text box and buttons included) reaches the panel as its
    // click before the control inside handles it: the row is the current one from then on.
    panel->SubscribeEvent(EVT_ITEMPANEL_CLICK, [this](EventArgs* evt) { return OnRowSelected(Row(evt)); });
    // Each button maps to its handler, and the lambda copies the member pointer so it outlives
    // this table.
    const std::pair<const wchar_t*, bool (CListAnchorsAdapter::*)(int)> buttons[] = {
        {kListen, &CListAnchorsAdapter::OnListen},
        {kRemove, &CListAnchorsAdapter::OnRemove},
        {kUp, &CListAnchorsAdapter::OnUp},
        {kDown, &CListAnchorsAdapter::OnDown},
        {kChangeVoice, &CListAnchorsAdapter::OnChangeVoice}};
    for (const auto& [name, handler] : buttons)
        if (SWindow* button = panel->FindChildByName(name))
            button->SubscribeEvent(EVT_CMD,
                                   [this, handler = handler](EventArgs* evt) { return (this->*handler)(Row(evt)); });
}

std::vector<CAnchorParam> CListAnchorsAdapter::GetRoles() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_roles;
}

CAnchorParam CListAnchorsAdapter::GetRole(int row) const {
    std::lock_guard<std::mutex> lock(m_lock);
    // An index out of range returns a default-built role rather than failing.
    return row >= 0 && row < static_cast<int>(m_roles.size()) ? m_roles[row] : CAnchorParam();
}

void CListAnchorsAdapter::SetRole(int row, const CAnchorParam& role) {
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (row < 0 || row >= static_cast<int>(m_roles.size()))
            return;
        m_roles[row] = role;
        // The engine writes texts with a marker put in; the counts follow the text.
        Measure(m_roles[row]);
    }
    // The refresh runs after the lock is released, since it may lead back into getCount, which
    // takes the same lock.
    notifyDataSetChanged();
}

// No refresh here, unlike SetRole.
void CListAnchorsAdapter::AddRole(const CAnchorParam& role) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_roles.push_back(role);
    Measure(m_roles.back());
}

void CListAnchorsAdapter::SetRoleVoice(const CDalAnchor& voice, const CAnchorLabel& emotion, int row) {
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (row < 0 || row >= static_cast<int>(m_roles.size()))
            return;
        m_roles[row].anchor = voice;
        m_roles[row].emotion = emotion;
    }
    notifyDataSetChanged();
}

// Kept until getView next draws that row; see the check there.
void CListAnchorsAdapter::SetPendingCaret(int row, int caret) {
    m_pendingRow = row;
    m_pendingPosition = caret;
}

int CListAnchorsAdapter::GetTotalTextLength() const {
    std::lock_guard<std::mutex> lock(m_lock);
    int total = 0;
    for (const CAnchorParam& role : m_roles)
        total += role.textLength;
    return total;
}

int CListAnchorsAdapter::GetTotalPlainLength() const {
    std::lock_guard<std::mutex> lock(m_lock);
    int total = 0;
    for (const CAnchorParam& role : m_roles)
        total += role.plainLength;
    return total;
}

void CListAnchorsAdapter::ClearAllTexts() {
    {
        std::lock_guard<std::mutex> lock(m_lock);
        // An empty list returns before the refresh.
        if (m_roles.empty())
            return;
        for (CAnchorParam& role : m_roles) {
            role.text.clear();
            role.textLength = role.plainLength = 0;
        }
    }
    notifyDataSetChanged();
}

void CListAnchorsAdapter::SetCurrentVolume(int volume) {
    std::lock_guard<std::mutex> lock(m_lock);
    // Only the current row changes, with no refresh; when there is no valid current row the value
    // is dropped.
    if (m_currentRow >= 0 && m_currentRow < static_cast<int>(m_roles.size()))
        m_roles[m_currentRow].volume = volume;
}

void CListAnchorsAdapter::SetCurrentSpeed(int percent) {
    std::lock_guard<std::mutex> lock(m_lock);
    if (m_currentRow >= 0 && m_currentRow < static_cast<int>(m_roles.size()))
        m_roles[m_currentRow].speed = percent;
}

void CListAnchorsAdapter::SetCurrentTone(int tone) {
    std::lock_guard<std::mutex> lock(m_lock);
    if (m_currentRow >= 0 && m_currentRow < static_cast<int>(m_roles.size()))
        m_roles[m_currentRow].tone = tone;
}

void CListAnchorsAdapter::ResetRoleSettings() {
    std::lock_guard<std::mutex> lock(m_lock);
    // The defaults come from a default-built CAnchorParam, so they follow its member initialisers.
    const CAnchorParam defaults;
    for (CAnchorParam& role : m_roles) {
        role.volume = defaults.volume;
        role.speed = defaults.speed;
        role.tone = defaults.tone;
    }
}

void CListAnchorsAdapter::SetListenText(int row, const std::wstring& caption) {
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (row < 0 || row >= static_cast<int>(m_roles.size()))
            return;
        m_roles[row].listenCaption = caption;
    }
    notifyDataSetChanged();
}

void CListAnchorsAdapter::ResetListenTexts() {
    {
        std::lock_guard<std::mutex> lock(m_lock);
        // Only rows whose caption shows kListenStop go back to kListenIdle; all other captions are
        // kept.
        for (CAnchorParam& role : m_roles)
            if (role.listenCaption == kListenStop)
                role.listenCaption = kListenIdle;
    }
    notifyDataSetChanged();
}

void CListAnchorsAdapter::SwapRoles(int a, int b) {
    // The count is read before the lock is taken, because GetRowCount takes m_lock itself and a
    // std::mutex must not be locked twice by the same thread.
    const int count = GetRowCount();
    if (a < 0 || b < 0 || a >= count || b >= count || a == b)
        return;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        std::swap(m_roles[a], m_roles[b]);
    }
    // The current role and the selected row go with their role.
    const auto moved = [a, b](int row) { return row == a ? b : row == b ? a : row; };
    m_currentRow = moved(m_currentRow);
    if (m_list && m_list->GetSel() >= 0)
        m_list->SetSel(moved(m_list->GetSel()));
    if (m_engine) {
        // The engine's caret follows its role to the other index and keeps its position within the
        // text.
        const int caretRole = m_engine->GetCaretRole();
        if (caretRole == a || caretRole == b)
            m_engine->SetCaret(caretRole == a ? b : a, m_engine->GetCaretPosition());
    }
    notifyDataSetChanged();
}

void CListAnchorsAdapter::RemoveRole(int row) {
    int left = 0;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (row < 0 || row >= static_cast<int>(m_roles.size()))
            return;
        m_roles.erase(m_roles.begin() + row);
        left = static_cast<int>(m_roles.size());
    }
    if (m_engine) {
        const int caretRole = m_engine->GetCaretRole();
        // With three rows: removing row 1 moves a caret in row 2 to row 1, and a caret in row 1
        // goes to the end of the new row 1; removing row 2 with the caret there puts the caret at
        // the end of row 1; removing the only row passes -1 and position 0.
        if (caretRole > row) {
            m_engine->SetCaret(caretRole - 1, m_engine->GetCaretPosition());
        } else if (caretRole == row) {
            // The row that now stands there (or the last), at the end of its text.
            const int target = std::min(row, left - 1);
            m_engine->SetCaret(target, target < 0 ? 0 : m_roles[target].textLength);
        }
    }
    // A pending caret in the removed row is dropped, and one in a later row shifts up with its
    // row.
    if (m_pendingRow == row)
        m_pendingRow = m_pendingPosition = -1;
    else if (m_pendingRow > row)
        --m_pendingRow;
    notifyDataSetChanged();
    // The current role stays the current one; when it went, the role now in its place (or the
    // last) is, and the page's sliders show that one.
    if (m_currentRow > row) {
        --m_currentRow;
    } else if (m_currentRow == row && left > 0) {
        const int now = std::min(row, left - 1);
        if (m_list)
            m_list->SetSel(now);
        OnRowSelected(now);
    }
}

void CListAnchorsAdapter::RemoveAllRoles() {
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_roles.clear();
    }
    // The caret is reset to (0, 0) only when the engine has it in a role.
    if (m_engine && m_engine->GetCaretRole() >= 0)
        m_engine->SetCaret(0, 0);
    m_pendingRow = m_pendingPosition = -1;
    notifyDataSetChanged();
}

CAnchorParam CListAnchorsAdapter::GetCurrentRole() const { return GetRole(m_currentRow); }

void CListAnchorsAdapter::ReportCaret(int row, SWindow* edit) {
    if (m_engine)
        m_engine->SetCaret(row, SelectionEnd(edit));
}

bool CListAnchorsAdapter::OnTextChanged(int row, SWindow* edit, int notify) {
    // Without the count label nothing is stored; while m_filling is set, the text comes from
    // getView and is already stored.
    if (!m_charCount || m_filling || row < 0 || row >= GetRowCount())
        return false;
    // The caret is reported for every notice, before the check for a text change.
    ReportCaret(row, edit);
    if (notify != EN_CHANGE)
        return false;
    std::wstring text = TextOf(edit);
    if (text == m_roles[row].text)
        return false;
    // The other rows' share of the limit; this row keeps what fits beside them.
    const int others = GetTotalPlainLength() - m_roles[row].plainLength;
    // The other rows' plain length is the total minus this row's stored count, and the allowance
    // is floored at 0: were kTextLimit 100 with 90 plain characters elsewhere, this row would keep
    // at most 10.
    const PlainTextCut kept = CutToPlainLimit(text, std::max(kTextLimit - others, 0));
    {
        std::lock_guard<std::mutex> lock(m_lock);
        // The text is stored as CutToPlainLimit left it, so the counts below already reflect the
        // limit.
        m_roles[row].text = text;
        Measure(m_roles[row]);
    }
    // PostMessageW queues WM_TEXT_LIMIT for the owner instead of handling it inside this notice.
    if (kept.cut) {
        ::PostMessageW(m_owner, WM_TEXT_LIMIT, 0, 0);
        // Its own change notice finds the text stored and changes nothing.
        edit->SetWindowText(text);
    }
    // Shows the plain-text total over all rows, not this row's count.
    m_charCount->SetWindowText(std::to_wstring(GetTotalPlainLength()));
    return true;
}

bool CListAnchorsAdapter::OnTextLeft(int row, SWindow* edit) {
    // A focus loss stores the text without the limit check or a count update.
    if (row < 0 || row >= GetRowCount())
        return false;
    ReportCaret(row, edit);
    const std::wstring text = TextOf(edit);
    if (text != m_roles[row].text) {
        std::lock_guard<std::mutex> lock(m_lock);
        m_roles[row].text = text;
        Measure(m_roles[row]);
    }
    return true;
}

bool CListAnchorsAdapter::OnTextEntered(int row) {
    // The keyboard went into a row's text some other way than a press in the row (a role just
    // added takes it): the row typed in is the one the sliders edit.
    if (row == m_currentRow || row < 0 || row >= GetRowCount())
        return false;
    if (m_list)
        m_list->SetSel(row);
    OnRowSelected(row);
    return false;
}

bool CListAnchorsAdapter::OnRowSelected(int row) {
    // An index beyond the rows that is not the count itself stays as set, and the listener then
    // gets a default role.
    m_currentRow = row;
    CAnchorParam role;
    const int count = GetRowCount();
    if (row >= 0 && row < count) {
        role = GetRole(row);
    } else if (row == count && count > 0) {
        // A row left over from a removal: the last row stands in for it.
        if (m_list)
            m_list->SetSel(count - 1);
        m_currentRow = count - 1;
        role = GetRole(m_currentRow);
    }
    notifyDataSetChanged();
    if (!m_listener)
        return true;
    return m_listener->OnRoleSelected(role.volume, role.speed, role.tone, role, role.emotion.labelText);
}

bool CListAnchorsAdapter::OnListen(int row) { return m_listener && m_listener->OnRoleListen(row); }

bool CListAnchorsAdapter::OnChangeVoice(int row) { return m_listener && m_listener->OnRoleChangeVoice(row); }

bool CListAnchorsAdapter::OnRemove(int row) {
    // The listener is asked with the row count, not the row, and only its yes removes the row.
    if (!m_listener || !m_listener->OnRoleRemove(GetRowCount()))
        return false;
    RemoveRole(row);
    return true;
}

bool CListAnchorsAdapter::OnUp(int row) {
    // A move happens only when the engine's StopTryListen(true) succeeds, and the first row is
    // never moved up.
    if (row - 1 < 0 || !m_engine || !m_engine->StopTryListen(true))
        return false;
    SwapRoles(row - 1, row);
    return true;
}

bool CListAnchorsAdapter::OnDown(int row) {
    // The last row is never moved down.
    if (row + 1 >= GetRowCount() || !m_engine || !m_engine->StopTryListen(true))
        return false;
    SwapRoles(row, row + 1);
    return true;
}

}  // namespace SOUI
