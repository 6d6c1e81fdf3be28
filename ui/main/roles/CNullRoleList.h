#pragma once

#include <vector>

#include "engine/IRoleList.h"

// The role list of a window whose multi-voice page has no list adapter: no rows, and every
// change is dropped. UI thread only.
class CNullRoleList : public IRoleList {
public:
    int GetRowCount() const override { return 0; }
    std::vector<CAnchorParam> GetRoles() const override { return {}; }
    CAnchorParam GetRole(int /*row*/) const override { return CAnchorParam(); }
    void SetRole(int /*row*/, const CAnchorParam& /*role*/) override {}
    void AddRole(const CAnchorParam& /*role*/) override {}
    void SetRoleVoice(const CDalAnchor& /*voice*/, const CAnchorLabel& /*emotion*/, int /*row*/) override {}
    void SetPendingCaret(int /*row*/, int /*caret*/) override {}
    int GetTotalTextLength() const override { return 0; }
    void NotifyDataChanged() override {}
};
