#pragma once

#include <map>
#include <string>
#include <vector>

#include <json/value.h>

// A JSON object builder keyed by wide texts: string members, string arrays,
// nested objects and object arrays. Written compactly as UTF-8 (no
// whitespace, non-ASCII characters as UTF-8 bytes), members in key order.
// An empty builder is written as "null". Copies are deep. Single-threaded.
class CqJsonCpp {
public:
    CqJsonCpp() = default;
    CqJsonCpp(const CqJsonCpp&) = default;
    CqJsonCpp& operator=(const CqJsonCpp&) = default;
    virtual ~CqJsonCpp() = default;

    // The member under `key`, created empty when missing.
    std::wstring& GetString(const std::wstring& key) { return m_strings[key]; }
    std::vector<std::wstring>& GetStringArray(const std::wstring& key) { return m_stringArrays[key]; }
    CqJsonCpp& GetObject(const std::wstring& key) { return m_objects[key]; }

    void SetString(const std::wstring& key, const std::wstring& value) { m_strings[key] = value; }
    // Copies every pair in, replacing existing keys.
    void SetStrings(const std::map<std::wstring, std::wstring>& values);
    void SetStringArray(const std::wstring& key, const std::vector<std::wstring>& values) {
        m_stringArrays[key] = values;
    }
    void AppendToStringArray(const std::wstring& key, const std::wstring& value) {
        m_stringArrays[key].push_back(value);
    }
    void SetObject(const std::wstring& key, const CqJsonCpp& object) { m_objects[key] = object; }
    void SetObjectArray(const std::wstring& key, const std::vector<CqJsonCpp>& objects) {
        m_objectArrays[key] = objects;
    }

    // Strings, then string arrays, nested objects and object arrays; an empty
    // array adds no member. Where two kinds share a key, the later kind wins.
    Json::Value ToValue() const;
    // Compact UTF-8 JSON text of ToValue.
    virtual std::string ToString() const;
    // ToString (an override included) as wide text.
    std::wstring ToWString() const;

private:
    std::map<std::wstring, CqJsonCpp> m_objects;
    std::map<std::wstring, std::wstring> m_strings;
    std::map<std::wstring, std::vector<std::wstring>> m_stringArrays;
    std::map<std::wstring, std::vector<CqJsonCpp>> m_objectArrays;
};

// Compact UTF-8 text of a JSON value, or jsoncpp's default indentation when
// `styled`; characters outside ASCII stay UTF-8 bytes.
enum class JsonLayout { Compact, Styled };
std::string WriteJsonText(const Json::Value& value, JsonLayout layout);
