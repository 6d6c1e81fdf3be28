#pragma once

#include <string>

#include "engine/CAnchorParam.h"

// What the multi-voice page's role list reports to the page logic. UI thread only.
class IAnchorsClickListener {
public:
    virtual ~IAnchorsClickListener() = default;
    // The row's listen button; true when the press was taken.
    virtual bool OnRoleListen(int row) = 0;
    // A row was selected: its settings (speed in percent) and the emotion label it shows.
    virtual bool OnRoleSelected(int volume, int speedPercent, int tone, const CAnchorParam& role,
                                const std::wstring& emotionLabel) = 0;
    // The remove button with the list's role count; true: remove the role.
    virtual bool OnRoleRemove(int roleCount) = 0;
    // The row's voice button.
    virtual bool OnRoleChangeVoice(int row) = 0;
};
