#pragma once

#include <map>
#include <vector>

#include "engine/IRoleList.h"

// The role list as plain rows a test fills; records pending carets and change notices.
class CFakeRoleList : public IRoleList {
public:
    int GetRowCount() const override { return static_cast<int>(roles.size()); }
    std::vector<CAnchorParam> GetRoles() const override { return roles; }
    CAnchorParam GetRole(int row) const override { return Has(row) ? roles[static_cast<size_t>(row)] : CAnchorParam(); }
    void SetRole(int row, const CAnchorParam& role) override {
        if (!Has(row))
            return;
        roles[static_cast<size_t>(row)] = role;
        ++dataChanged;
    }
    void AddRole(const CAnchorParam& role) override { roles.push_back(role); }
    void SetRoleVoice(const CDalAnchor& voice, const CAnchorLabel& emotion, int row) override {
        if (!Has(row))
            return;
        roles[static_cast<size_t>(row)].anchor = voice;
        roles[static_cast<size_t>(row)].emotion = emotion;
        ++dataChanged;
    }
    void SetPendingCaret(int row, int caret) override { pendingCarets[row] = caret; }
    int GetTotalTextLength() const override {
        int total = 0;
        for (const CAnchorParam& role : roles)
            total += static_cast<int>(role.text.size());
        return total;
    }
    void NotifyDataChanged() override { ++dataChanged; }

    std::vector<CAnchorParam> roles;
    std::map<int, int> pendingCarets;
    int dataChanged = 0;

private:
    bool Has(int row) const { return row >= 0 && row < GetRowCount(); }
};
