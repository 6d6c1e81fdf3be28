#pragma once

#include <vector>

#include "engine/CAnchorParam.h"

// What the settings exchange asks of the multi-voice page's role list: its
// roles in row order at save, one more row at restore. UI thread only.
class IRoleStore {
public:
    virtual ~IRoleStore() = default;

    virtual std::vector<CAnchorParam> GetRoles() const = 0;
    virtual void AddRole(const CAnchorParam& role) = 0;
};
