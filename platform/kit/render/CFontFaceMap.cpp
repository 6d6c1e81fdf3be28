#include "platform/kit/render/CFontFaceMap.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <mutex>

#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>
#include <unistd.h>

#include "platform/win/UnicodeCodec.h"

namespace SOUI {

namespace {

// Windows faces that layouts and dialogs name, which the alias maps. Chinese
// Windows programs name Chinese and Latin faces alike; all of them are drawn
// with the CJK families, whose Latin letters match the usual default face
// ("微软雅黑") better than a Latin family would.
const wchar_t* const kMappedFaces[] = {
    L"微软雅黑",
    L"Microsoft YaHei",
    L"Microsoft YaHei UI",
    L"微软正黑体",
    L"Microsoft JhengHei",
    L"黑体",
    L"SimHei",
    L"宋体",
    L"SimSun",
    L"新宋体",
    L"NSimSun",
    L"楷体",
    L"KaiTi",
    L"仿宋",
    L"FangSong",
    L"等线",
    L"DengXian",
    L"Segoe UI",
    L"Tahoma",
    L"Arial",
    L"Verdana",
    L"Calibri",
    L"MS Shell Dlg",
    L"MS Shell Dlg 2",
};

constexpr wchar_t kDefaultFace[] = L"微软雅黑";

std::wstring Lower(const std::wstring& text) {
    std::wstring out = text;
    for (wchar_t& c : out)
        if (c >= L'A' && c <= L'Z')
            c = c - L'A' + L'a';
    return out;
}

std::string EscapeXml(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

struct FontMapUnref {
    void operator()(PangoFontMap* map) const { g_object_unref(map); }
};

}  // namespace

#if defined(TVC_ADDRESS_SANITIZER)
// fontconfig keeps the parts of a loaded configuration behind encoded offsets
// that LeakSanitizer cannot follow, so the memory of every configuration still
// in use (ours, and the default one cairo loads) is reported as leaked at exit.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
#endif
#if defined(TVC_THREAD_SANITIZER)
// GLib locks with futexes and fontconfig with atomics of its own, neither of
// which ThreadSanitizer sees in the uninstrumented libraries; Pango loads its
// configuration on a GLib worker thread even for a single caller, so every text
// call would be reported. cairo hands the objects one thread freed (clips,
// patterns) to the next through lock-free pools, so a clip freed on an image
// worker and taken again by the UI thread looks like a race. Their own
// internals are left out of the reports.
extern "C" const char* __tsan_default_suppressions() {
    return "called_from_lib:libglib-2.0.so.0\n"
           "called_from_lib:libcairo.so.2\n"
           "called_from_lib:libgobject-2.0.so.0\n"
           "called_from_lib:libfontconfig.so.1\n"
           "called_from_lib:libpango-1.0.so.0\n"
           "called_from_lib:libpangoft2-1.0.so.0\n"
           "called_from_lib:libpangocairo-1.0.so.0\n"
           "called_from_lib:libharfbuzz.so.0\n"
           "race:libglib-2.0.so.0\n"
           "race:libgobject-2.0.so.0\n"
           "race:libfontconfig.so.1\n"
           "race:libpango\n"
           "race:libharfbuzz.so.0\n";
}
#endif

const char* const CFontFaceMap::kCjkFamilies[] = {"Noto Sans CJK SC", "WenQuanYi Zen Hei"};
const int CFontFaceMap::kCjkFamilyCount = 2;

bool CFontFaceMap::IsMappedFace(const std::wstring& face) {
    const std::wstring lower = Lower(face);
    return std::any_of(std::begin(kMappedFaces), std::end(kMappedFaces),
                       [&](const wchar_t* known) { return Lower(known) == lower; });
}

std::string CFontFaceMap::FamilyFor(const std::wstring& face) {
    return platform::WideToUtf8(face.empty() ? std::wstring(kDefaultFace) : face);
}

std::string CFontFaceMap::BuildFontconfigXml(const std::string& includeFile) {
    std::string prefer;
    for (int i = 0; i < kCjkFamilyCount; ++i)
        prefer += std::string("<family>") + kCjkFamilies[i] + "</family>";
    std::string xml =
        "<?xml version=\"1.0\"?>\n"
        "<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
        "<fontconfig>\n";
    if (!includeFile.empty())
        xml += "  <include ignore_missing=\"yes\">" + EscapeXml(includeFile) + "</include>\n";
    for (const wchar_t* face : kMappedFaces) {
        // Strong binding: the stand-in wins over the fallbacks of the system
        // configuration, which would otherwise pick any face with the glyphs.
        xml += "  <alias binding=\"strong\"><family>" + EscapeXml(platform::WideToUtf8(face)) + "</family><prefer>" +
               prefer + "</prefer></alias>\n";
    }
    xml += "</fontconfig>\n";
    return xml;
}

bool CFontFaceMap::WriteFontconfigFile(const std::string& utf8Path, const std::string& includeFile) {
    if (utf8Path.empty())
        return false;
    const std::string xml = BuildFontconfigXml(includeFile);
    const std::string temp = utf8Path + ".tmp";
    FILE* file = std::fopen(temp.c_str(), "wb");
    if (!file)
        return false;
    bool ok = std::fwrite(xml.data(), 1, xml.size(), file) == xml.size();
    ok = std::fflush(file) == 0 && ok;
    ok = fsync(fileno(file)) == 0 && ok;
    ok = std::fclose(file) == 0 && ok;
    if (ok)
        ok = std::rename(temp.c_str(), utf8Path.c_str()) == 0;
    if (!ok)
        std::remove(temp.c_str());
    return ok;
}

FcConfig* CFontFaceMap::GetConfig() {
    static FcConfig* const config = [] {
        FcConfig* c = FcInitLoadConfigAndFonts();
        if (!c)
            return c;
        const std::string xml = BuildFontconfigXml();
        if (!FcConfigParseAndLoadFromMemory(c, reinterpret_cast<const FcChar8*>(xml.c_str()), FcTrue)) {
            FcConfigDestroy(c);
            return static_cast<FcConfig*>(nullptr);
        }
        return c;
    }();
    return config;
}

PangoFontMap* CFontFaceMap::GetThreadFontMap() {
    thread_local std::unique_ptr<PangoFontMap, FontMapUnref> map;
    if (!map) {
        map.reset(pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT));
        if (FcConfig* config = GetConfig())
            pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(map.get()), config);
    }
    return map.get();
}

std::string CFontFaceMap::MatchFamily(FcConfig* config, const std::string& family) {
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(config, pattern, &result);
    std::string matched;
    FcChar8* name = nullptr;
    if (match && FcPatternGetString(match, FC_FAMILY, 0, &name) == FcResultMatch && name)
        matched = reinterpret_cast<const char*>(name);
    if (match)
        FcPatternDestroy(match);
    FcPatternDestroy(pattern);
    return matched;
}

std::string CFontFaceMap::ResolveFamily(const std::wstring& face) {
    FcConfig* config = GetConfig();
    return config ? MatchFamily(config, FamilyFor(face)) : std::string();
}

}  // namespace SOUI
