#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/ProgramResources.h"
#include "platform/kit/SApplication.h"
#include "platform/kit/SHeadlessBackend.h"
#include "platform/kit/SKitLog.h"

namespace SOUI {

// The value of one attribute of a style class, or a marker text when the
// class or the attribute is missing.
inline std::wstring AttrOf(const SStylePool& pool, const std::wstring& cls, const std::wstring& attr) {
    const SStyleAttrs* style = pool.Find(cls);
    if (!style)
        return L"(no class)";
    for (const auto& [k, v] : *style)
        if (k == attr)
            return v;
    return L"(no attribute)";
}

// An application on a headless back end, with the program's resource folder
// (built beside the test programs) and the kit's debug lines collected.
class AppResourceTest : public ::testing::Test {
protected:
    AppResourceTest() : m_app(&m_backend, L"AppResourceTestHost") {
        m_oldSink = SetKitLogSink([this](const std::wstring& line) { m_log.push_back(line); });
        m_folder = GetProgramResourceFolder();
    }
    ~AppResourceTest() override {
        SetKitLogSink(m_oldSink);
        SetThreadBackend(nullptr);
    }

    bool LogContains(const std::wstring& part) const {
        for (const std::wstring& line : m_log)
            if (line.find(part) != std::wstring::npos)
                return true;
        return false;
    }
    std::string LogText() const {
        std::wstring all;
        for (const std::wstring& line : m_log)
            all += line + L"\n";
        return std::string(all.begin(), all.end());
    }

    SHeadlessBackend m_backend;
    SApplication m_app;
    std::filesystem::path m_folder;
    std::vector<std::wstring> m_log;
    KitLogSink m_oldSink;
};

}  // namespace SOUI
