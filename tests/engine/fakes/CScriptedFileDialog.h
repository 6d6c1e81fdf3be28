#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/IFileDialog.h"

// A file dialog that answers with paths the test scripted, and records how the engine set it
// up. The record is shared with the factory, so it outlives the dialog.
class CScriptedFileDialog : public IFileDialog {
public:
    struct Record {
        int pickFolders = -1;
        bool multiSelect = false;
        bool mustExist = false;
        std::vector<std::pair<std::wstring, std::wstring>> filters;
        HWND owner = nullptr;
        int shows = 0;
    };

    CScriptedFileDialog(std::vector<std::wstring> answer, std::shared_ptr<Record> record)
        : m_answer(std::move(answer)),
          m_record(std::move(record)) {}

    void SetPickFolders(int pick) override { m_record->pickFolders = pick; }
    void SetMultiSelect(bool multiSelect) override { m_record->multiSelect = multiSelect; }
    void SetFileMustExist(bool mustExist) override { m_record->mustExist = mustExist; }
    void AddFilter(const std::wstring& name, const std::wstring& pattern) override {
        if (!pattern.empty())
            m_record->filters.emplace_back(name, pattern);
    }
    std::vector<std::wstring> Show(HWND owner) override {
        m_record->owner = owner;
        ++m_record->shows;
        return m_answer;
    }

private:
    std::vector<std::wstring> m_answer;
    std::shared_ptr<Record> m_record;
};
