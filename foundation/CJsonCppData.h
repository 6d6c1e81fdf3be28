#pragma once

#include <map>
#include <string>
#include <vector>

#include <json/value.h>

#include "foundation/CqJsonCpp.h"

// A JSON document builder of flat string maps: string members, arrays of
// strings, arrays of flat objects and flat nested objects make an object;
// root objects make the whole document an array instead. Written compactly
// as UTF-8 and returned as wide text. Single-threaded.
class CJsonCppData {
public:
    using StringMap = std::map<std::wstring, std::wstring>;

    CJsonCppData() = default;
    CJsonCppData(const CJsonCppData&) = delete;
    CJsonCppData& operator=(const CJsonCppData&) = delete;
    virtual ~CJsonCppData() = default;

    void SetString(const std::wstring& key, const std::wstring& value) { m_strings[key] = value; }
    void AppendToStringArray(const std::wstring& key, const std::wstring& value) {
        m_stringArrays[key].push_back(value);
    }
    void AppendToObjectArray(const std::wstring& key, const StringMap& object) {
        m_objectArrays[key].push_back(object);
    }
    void SetObject(const std::wstring& key, const StringMap& object) { m_objects[key] = object; }
    void AppendRootObject(const StringMap& object) { m_rootObjects.push_back(object); }

    // Empty when nothing was added. An array that holds no non-empty element
    // is written as [], an empty nested object not at all, an empty root
    // object is skipped. A document with both members and non-empty root
    // objects has no JSON form: the result is then empty.
    std::wstring ToString() const;

    // A jsoncpp value as UTF-8 text (WriteJsonText), and as wide text.
    static std::string ToJsonText(const Json::Value& value, JsonLayout layout) { return WriteJsonText(value, layout); }
    static std::wstring ToJsonWText(const Json::Value& value, JsonLayout layout);

private:
    std::map<std::wstring, std::wstring> m_strings;
    std::map<std::wstring, std::vector<StringMap>> m_objectArrays;
    std::map<std::wstring, std::vector<std::wstring>> m_stringArrays;
    std::vector<StringMap> m_rootObjects;
    std::map<std::wstring, StringMap> m_objects;
};
