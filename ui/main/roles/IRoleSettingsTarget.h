#pragma once

// What the text page's buttons and settings panel ask of the multi-voice
// page's role list: its size, its texts and the selected role's settings.
// UI thread only.
class IRoleSettingsTarget {
public:
    virtual ~IRoleSettingsTarget() = default;

    virtual int GetRoleCount() const = 0;
    // The roles' texts summed, markers left out.
    virtual int GetTotalPlainLength() const = 0;
    // Every role's text becomes empty.
    virtual void ClearAllTexts() = 0;
    // The selected role's settings; nothing when no role is selected.
    virtual void SetCurrentVolume(int volume) = 0;
    virtual void SetCurrentSpeed(int percent) = 0;
    virtual void SetCurrentTone(int tone) = 0;
    // Every role back to volume 10, speed 100 % and tone 0.
    virtual void ResetRoleSettings() = 0;
};
