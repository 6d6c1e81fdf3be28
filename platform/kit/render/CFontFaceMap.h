#pragma once

#include <string>

typedef struct _FcConfig FcConfig;
typedef struct _PangoFontMap PangoFontMap;

namespace SOUI {

// Maps the font faces layouts name (Windows faces: "微软雅黑", "宋体", "Arial",
// ...) to faces installed on Linux: Noto Sans CJK SC first, then WenQuanYi Zen Hei.
// The mapping is a fontconfig alias held in a configuration of our own (the
// system configuration plus the alias), so it needs nothing installed in the
// user's fontconfig files and changes nothing for other programs. Web views,
// which read fontconfig files, get the same alias as a file (WriteFontconfigFile).
//
// Thread rule: every function may be called from any thread. The shared
// configuration is built once; each thread gets its own Pango font map over it,
// because Pango font maps are not thread-safe.
class CFontFaceMap {
public:
    // The installed families that stand in for those faces, best first.
    static const char* const kCjkFamilies[];
    static const int kCjkFamilyCount;

    // The family name handed to Pango for a face. Faces the alias knows keep
    // their name (the alias resolves them); an empty face gives the default face
    // "微软雅黑".
    static std::string FamilyFor(const std::wstring& face);
    // Whether the face is one the alias maps.
    static bool IsMappedFace(const std::wstring& face);

    // The fontconfig file text of the alias; with includeFile, that file (the
    // system configuration, when the text is to be a whole configuration)
    // comes first.
    static std::string BuildFontconfigXml(const std::string& includeFile = {});
    // Writes that text to the path (replacing the file through a temporary one).
    static bool WriteFontconfigFile(const std::string& utf8Path, const std::string& includeFile = {});

    // The configuration with the alias; null when fontconfig could not load it.
    // Owned by this class for the life of the process.
    static FcConfig* GetConfig();
    // The calling thread's Pango font map over that configuration (owned by the
    // thread, released when it ends).
    static PangoFontMap* GetThreadFontMap();
    // The family fontconfig picks for a face (to check that the alias works).
    // The family `config` (null: fontconfig's current default) picks for the family name
    // `family`; empty when it picks none.
    static std::string MatchFamily(FcConfig* config, const std::string& family);
    static std::string ResolveFamily(const std::wstring& face);
};

}  // namespace SOUI
