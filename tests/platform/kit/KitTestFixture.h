/*
 * Shared gtest fixture: an SApplication on a headless back end with an in-memory resource
 * provider, a registered test button class and kit debug lines redirected into m_log. Tests add
 * resources with AddResource and look for logged text with LogContains. The constructor saves the
 * previous log sink, and the destructor restores it and then clears the thread's back end.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/kit/SApplication.h"
#include "platform/kit/SHeadlessBackend.h"
#include "platform/kit/SHostDialog.h"
#include "platform/kit/SKitLog.h"
#include "platform/kit/SResProviderMemory.h"
#include "platform/kit/SWindow.h"
#include "platform/win/WinMessages.h"

namespace SOUI {

// A clickable control for the tests: a click fires EVT_CMD.
class STestButton : public SWindow {
    SOUI_CLASS_NAME(STestButton, SWindow, L"button")

protected:
    void OnClick() override { FireCommand(); }
};

// An application on a headless back end with resources in memory; debug
// lines are collected instead of printed.
class KitTest : public ::testing::Test {
protected:
    KitTest() : m_app(&m_backend, L"KitTestHost") {
        m_resources = SAutoRefPtr<SResProviderMemory>::Adopt(new SResProviderMemory());
        m_app.AddResProvider(m_resources);
        m_app.RegisterWindowClass<STestButton>();
        // The previous sink is kept so the destructor can put it back.
        m_oldSink = SetKitLogSink([this](const std::wstring& line) { m_log.push_back(line); });
    }
    ~KitTest() override {
        SetKitLogSink(m_oldSink);
        // This runs before the members are destroyed, so the thread no longer refers to m_backend
        // when it goes.
        SetThreadBackend(nullptr);
    }

    void AddResource(const std::wstring& type, const std::wstring& name, const std::string& bytes) {
        m_resources->Add(type, name, bytes);
    }
    // Any line containing part as a substring counts, across every line logged since the last
    // clear.
    bool LogContains(const std::wstring& part) const {
        for (const std::wstring& line : m_log)
            if (line.find(part) != std::wstring::npos)
                return true;
        return false;
    }

    // Declared before m_app, so it is built first for m_app's constructor and destroyed after
    // m_app.
    SHeadlessBackend m_backend;
    SApplication m_app;
    SAutoRefPtr<SResProviderMemory> m_resources;
    std::vector<std::wstring> m_log;
    KitLogSink m_oldSink;
};

}  // namespace SOUI
