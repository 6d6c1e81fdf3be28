#pragma once

#include <map>
#include <string>

#include "engine/CAnchorParam.h"
#include "engine/CCommonSettings.h"
#include "engine/CConvertSettings.h"
#include "engine/COutputOptions.h"
#include "foundation/CFileIni.h"

class CDalAnchorArray;

// The user's choices kept from one start to the next in "usersetting.ini" (UTF-16LE): the single
// voice and the text pages' audio options, the multi-voice roles, the long-text voice and
// options, the transcript format and language, and the common options.
//
// Voices are stored by name and looked up in the catalogue when loaded. A voice the catalogue
// does not hold falls back to "小云"; when that is missing too (no catalogue could be loaded),
// the stored names are kept, so that a start without the web service never erases them.
// The roles' JSON text is checked member by member: an element of the wrong shape or a value
// that is no text gives the defaults, never a crash, and a text beyond kMaxAnchorsArrayLength
// characters is not read. A stored role list that was not read (too long, damaged, or the file
// could not be read) is left in the file by Save until roles of the user's own replace it.
// The file is read once per Load and written once per Save.
// Single-threaded: loaded and saved on the UI thread.
class CBLLConfigFile : public CFileIni {
public:
    // Longest "anchors_array" text that is parsed (characters).
    static constexpr int kMaxAnchorsArrayLength = 1 << 20;
    // "array_sizes" below 1 stands for this length.
    static constexpr int kDefaultAnchorsArrayLength = 260;

    CBLLConfigFile() = default;
    explicit CBLLConfigFile(const std::wstring& path) { SetFile(path); }

    // Reads every key into the records; catalogue may be null (no voice is found then). The
    // common values are read with their current values as defaults.
    void Load(const CDalAnchorArray* catalogue, CCommonSettings* common);
    // Writes every key in one read-modify-write of the file; false when no file is set, and false
    // with the reason in GetErrorText when the file cannot be read or written (nothing is
    // written then).
    bool Save(const CCommonSettings& common);

    CConvertSettings GetConvertSettings() const { return m_settings; }
    void SetConvertSettings(const CConvertSettings& settings) { m_settings = settings; }
    CAnchorParam GetOneAnchor() const { return m_oneAnchor; }
    void SetOneAnchor(const CAnchorParam& anchor) { m_oneAnchor = anchor; }
    const std::map<int, CAnchorParam>& GetMoreAnchors() const { return m_moreAnchors; }
    void SetMoreAnchors(const std::map<int, CAnchorParam>& roles);
    // The long-text voice: its index (the long-text service's voice number) in segmentIndex.
    CAnchorParam GetLongTextAnchor() const { return m_longTextAnchor; }
    void SetLongTextAnchor(const CAnchorParam& anchor) { m_longTextAnchor = anchor; }
    COutputOptions GetOneAnchorOutput() const { return m_oneAnchorOutput; }
    void SetOneAnchorOutput(const COutputOptions& options) { m_oneAnchorOutput = options; }
    COutputOptions GetLongTextOutput() const { return m_longTextOutput; }
    void SetLongTextOutput(const COutputOptions& options) { m_longTextOutput = options; }

    // The voice stored under the two names: the catalogue's, else the catalogue's "小云", else
    // a voice that carries just the stored names.
    static CDalAnchor ResolveVoice(const CDalAnchorArray* catalogue, const std::wstring& displayName,
                                   const std::wstring& apiName);

private:
    void LoadRoles(const CDalAnchorArray* catalogue);
    std::wstring BuildRolesText() const;

    CConvertSettings m_settings;
    CAnchorParam m_oneAnchor;
    std::map<int, CAnchorParam> m_moreAnchors;
    CAnchorParam m_longTextAnchor;
    COutputOptions m_oneAnchorOutput;
    COutputOptions m_longTextOutput;
    bool m_rolesKept = false;  // the stored role list was not read: Save leaves it alone
};
