/*
 * A page-logic fake: getters return public fields with simple defaults, and setters store values
 * and append "Operation argument" lines to log. RestoreSettings and SaveSettings count their calls
 * and then run optional hooks. Count matches log lines by operation name.
 */
#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/IPageLogic.h"

// The page logic as plain values a test sets, with a log of every change the engine made
// ("SetStartButtonText 开始转换", ...). RestoreSettings and SaveSettings run the test's hooks,
// which stand for the controls being read or written.
class CFakePageLogic : public IPageLogic {
public:
    std::wstring GetAudioFormat() const override { return audioFormat; }
    std::wstring GetTextOutputFormat() const override { return textOutputFormat; }
    std::wstring GetEditorText() const override { return editorText; }
    void SetEditorText(const std::wstring& text, int caret) override {
        editorText = text;
        editorCaret = caret;
        Log(L"SetEditorText", text);
    }

    int GetVolume() const override { return volume; }
    int GetTone() const override { return tone; }
    int GetSpeed() const override { return speed; }
    // Maps speed index 1..16 to 50..200 in steps of 10, so index 6 gives L"100"; any other index
    // yields an empty string.
    std::wstring GetSpeedText(int index) const override {
        return index >= 1 && index <= 16 ? std::to_wstring(40 + 10 * index) : std::wstring();
    }

    std::wstring GetBgmPath(const std::wstring& feature) const override {
        // Only the feature L"LONG_TEXT" reads the long-text path; every other feature name,
        // including an empty one, gets the text-page path.
        return feature == L"LONG_TEXT" ? longTextBgmPath : textBgmPath;
    }
    void SetBgmPath(const std::wstring& path) override {
        currentBgmPath = path;
        Log(L"SetBgmPath", path);
    }
    double GetBgmVolume() const override { return bgmVolume; }
    // A control counts as checked only when the test has put its name in checked.
    bool IsOptionChecked(const std::wstring& controlName) const override { return checked.count(controlName) > 0; }
    CAudioFormatSettings GetLongTextOptions() const override { return longTextOptions; }

    void RestoreSettings() override {
        ++restoreCalls;
        // The counter rises before the hook runs, so a hook that reads restoreCalls sees its own
        // call already counted.
        if (onRestoreSettings)
            onRestoreSettings();
    }
    void SaveSettings() override {
        ++saveCalls;
        if (onSaveSettings)
            onSaveSettings();
    }
    void RememberSliderValues() override { Log(L"RememberSliderValues", L""); }

    void SelectFirstRole() override { Log(L"SelectFirstRole", L""); }
    void SetVoiceLabel(const CDalAnchor& voice) override { Log(L"SetVoiceLabel", voice.displayName); }
    CAnchorParam GetSingleVoiceUse() const override { return singleVoiceUse; }
    void SetSingleVoiceUse(const CAnchorParam& voiceUse) override { singleVoiceUse = voiceUse; }

    void RefreshFileList(const std::wstring& feature) override { Log(L"RefreshFileList", feature); }
    // Row and feature are joined by a space, so an entry looks like L"RefreshAndSelectRow 3
    // LONG_TEXT".
    void RefreshAndSelectRow(int row, const std::wstring& feature) override {
        Log(L"RefreshAndSelectRow", std::to_wstring(row) + L" " + feature);
    }
    void SetLongPage(int index) override { Log(L"SetLongPage", std::to_wstring(index)); }
    void SetVoicePage(int index) override { Log(L"SetVoicePage", std::to_wstring(index)); }
    void SetStartButtonText(const std::wstring& text) override { Log(L"SetStartButtonText", text); }
    void SetTryListenButton(const std::wstring& text) override { Log(L"SetTryListenButton", text); }
    void SetRoleListenIdle(int row) override { Log(L"SetRoleListenIdle", std::to_wstring(row)); }
    void UpdateOutputFolderCombos(const std::wstring& folder) override { Log(L"UpdateOutputFolderCombos", folder); }
    void UpdateVoicePickerListen(int tile, int emotion, int reset) override {
        Log(L"UpdateVoicePickerListen",
            std::to_wstring(tile) + L" " + std::to_wstring(emotion) + L" " + std::to_wstring(reset));
    }

    // How often an operation was logged.
    int Count(const std::wstring& operation) const {
        int n = 0;
        for (const std::wstring& entry : log)
            if (entry == operation || entry.rfind(operation + L" ", 0) == 0)
                ++n;
        return n;
    }

    // Defaults are mp3 audio, txt text output, volume 10, tone 0, and speed index 6 (shown as
    // 100).
    std::wstring audioFormat = L"mp3";
    std::wstring textOutputFormat = L"txt";
    std::wstring editorText;
    int editorCaret = 0;
    int volume = 10;
    int tone = 0;
    int speed = 6;
    std::wstring textBgmPath;
    std::wstring longTextBgmPath;
    std::wstring currentBgmPath;
    double bgmVolume = 1.0;
    std::set<std::wstring> checked;
    CAudioFormatSettings longTextOptions;
    CAnchorParam singleVoiceUse;
    int restoreCalls = 0;
    int saveCalls = 0;
    std::function<void()> onRestoreSettings;
    std::function<void()> onSaveSettings;
    std::vector<std::wstring> log;

private:
    // An operation with an empty argument is logged as the bare name, which is why Count also
    // accepts an exact match.
    void Log(const std::wstring& operation, const std::wstring& argument) {
        log.push_back(argument.empty() ? operation : operation + L" " + argument);
    }
};
