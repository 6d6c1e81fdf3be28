#pragma once

#include <string>
#include <vector>

#include "foundation/CqJsonCpp.h"

// One usage record: the top-level texts "window", "button" and "type" and
// the details collected apart ("ext"), written as the object "ext_data".
// ToString writes the whole record compactly, members in key order; writing
// it twice gives the same text. Single-threaded.
class CCodeData : public CqJsonCpp {
public:
    CCodeData() = default;

    void SetWindow(const std::wstring& text) { SetString(L"window", text); }
    void SetButton(const std::wstring& text) { SetString(L"button", text); }
    void SetType(const std::wstring& text) { SetString(L"type", text); }

    void SetExtString(const std::wstring& key, const std::wstring& text) { m_ext.SetString(key, text); }
    // A deep copy of the object.
    void SetExtObject(const std::wstring& key, const CqJsonCpp& object) { m_ext.SetObject(key, object); }
    void SetExtStringArray(const std::wstring& key, const std::vector<std::wstring>& texts) {
        m_ext.SetStringArray(key, texts);
    }
    void SetExtObjectArray(const std::wstring& key, const std::vector<CqJsonCpp>& objects) {
        m_ext.SetObjectArray(key, objects);
    }
    const CqJsonCpp& GetExt() const { return m_ext; }

    // The record with the details as "ext_data" (the details as they are now).
    std::string ToString() const override;

private:
    CqJsonCpp m_ext;
};
