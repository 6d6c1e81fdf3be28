#pragma once

#include <vector>

#include "engine/CAnchorLabel.h"
#include "engine/CAnchorParam.h"
#include "engine/CDalAnchor.h"

// The multi-voice page's role list as the engine sees it: one voice use per row, in list
// order. Called on the UI thread; the list guards its rows with a lock of its own, so a copy
// handed out stays valid.
class IRoleList {
public:
    virtual ~IRoleList() = default;

    virtual int GetRowCount() const = 0;
    virtual std::vector<CAnchorParam> GetRoles() const = 0;
    // A copy of the row's role; an empty record when the row does not exist.
    virtual CAnchorParam GetRole(int row) const = 0;
    // Replaces the row's role and refreshes the list; nothing when the row does not exist.
    virtual void SetRole(int row, const CAnchorParam& role) = 0;
    virtual void AddRole(const CAnchorParam& role) = 0;
    // Replaces the voice part (voice and emotion) of the row's role and refreshes the list.
    virtual void SetRoleVoice(const CDalAnchor& voice, const CAnchorLabel& emotion, int row) = 0;
    // The caret position for the row's text box when the row is next built.
    virtual void SetPendingCaret(int row, int caret) = 0;
    // The sum of the roles' text lengths.
    virtual int GetTotalTextLength() const = 0;
    // Tells the list view that its data changed.
    virtual void NotifyDataChanged() = 0;
};
