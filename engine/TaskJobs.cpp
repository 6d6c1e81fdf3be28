/*
 * Builds job records for input files and answers questions about the fixed file-type table. Each
 * job constructor derives the shown name and extension from the path and reserves its work files
 * in the product's pcm and temp folders. DeleteWorkFiles later removes just those reserved paths.
 * The type table is one static list; every lookup or filtered view reads it in table order and
 * returns copies.
 */
#include "engine/TaskJobs.h"

#include "foundation/GeneralHelpers.h"
#include "foundation/OutputFiles.h"
#include "foundation/PathHelpers.h"
#include "foundation/ProductDataFolder.h"

namespace {

// A unique work path in the folder, or empty when the folder is unknown.
std::wstring ReserveWorkFile(const std::wstring& folder, const std::wstring& name) {
    // With no data folder the path stays empty and DeleteIfNamed later skips it, so a job without
    // work files still works as a row.
    if (folder.empty())
        return {};
    return MakeUniqueFilePath(folder + name, false);
}

void DeleteIfNamed(const std::wstring& path) {
    if (!path.empty())
        DeleteFileIfExists(path);
}

// The name a job shows: the source's name, with its extension when it has one.
std::wstring JobName(const std::wstring& title, const std::wstring& ext) {
    // For example, title "report" with ext "docx" gives "report.docx", and a path with no
    // extension gives just "report".
    return ext.empty() ? title : title + L"." + ext;
}

// Takes a plain function pointer, so only captureless lambdas can be passed. Kept rows follow the
// table's order.
std::vector<FileTypeInfo> RowsWhere(bool (*keep)(const FileTypeInfo&)) {
    std::vector<FileTypeInfo> rows;
    for (const FileTypeInfo& row : GetFileTypeTable())
        if (keep(row))
            rows.push_back(row);
    return rows;
}

// A set, so the extensions come back sorted and a repeated one is kept only once.
std::set<std::wstring> ExtensionsOf(const std::vector<FileTypeInfo>& rows) {
    std::set<std::wstring> exts;
    for (const FileTypeInfo& row : rows)
        exts.insert(row.ext);
    return exts;
}

}  // namespace

CLongTextJob::CLongTextJob(const std::wstring& inputPath) {
    path = inputPath;
    ext = GetFileExt(inputPath);
    const std::wstring title = GetFileBaseName(inputPath);
    name = JobName(title, ext);
    // Both pcm files come from the same title with different suffixes, so a job's source and mixed
    // audio never share a name.
    srcPcmFile = ReserveWorkFile(GetPcmFolder(), title + L"_src.pcm");
    mixPcmFile = ReserveWorkFile(GetPcmFolder(), title + L"_mix.pcm");
    textFile = ReserveWorkFile(GetTempFolder(), title + L".txt");
}

void CLongTextJob::DeleteWorkFiles() {
    DeleteIfNamed(textFile);
    DeleteIfNamed(srcPcmFile);
    DeleteIfNamed(mixPcmFile);
}

CMediaTextJob::CMediaTextJob(const std::wstring& inputPath) {
    path = inputPath;
    const std::wstring title = GetFileBaseName(inputPath);
    ext = GetFileExt(inputPath);
    // The name is built before the extension is lower-cased, so "Clip.MP4" still shows as
    // "Clip.MP4" while ext becomes "mp4".
    name = JobName(title, ext);
    // The table's extensions are lower case and FindFileTypeByExt compares exactly, so only a
    // lower-cased ext can match a row.
    StrLowerAscii(ext);
    pcmFile = ReserveWorkFile(GetPcmFolder(), title + L".pcm");
    textFile = ReserveWorkFile(GetTempFolder(), title + L".txt");
}

void CMediaTextJob::DeleteWorkFiles() {
    DeleteIfNamed(pcmFile);
    DeleteIfNamed(textFile);
}

const std::vector<FileTypeInfo>& GetFileTypeTable() {
    // A function-local static, built once on first call. Each row's id equals its position in the
    // list.
    static const std::vector<FileTypeInfo> table = {
        {0, L"txt", L"LONG_TEXT", 0, 1}, {1, L"doc", L"LONG_TEXT", 0, 1}, {2, L"docx", L"LONG_TEXT", 0, 1},
        {3, L"mp3", L"AUDIO", 1, 1},     {4, L"m4a", L"AUDIO", 1, 1},     {5, L"wav", L"AUDIO", 1, 1},
        {6, L"amr", L"AUDIO", 1, 1},     {7, L"mp4", L"VIDEO", 1, 0},     {8, L"avi", L"VIDEO", 1, 0},
        {9, L"mpeg", L"VIDEO", 1, 0},    {10, L"wmv", L"VIDEO", 1, 0},
    };
    return table;
}

FileTypeInfo FindFileTypeById(int id) {
    for (const FileTypeInfo& row : GetFileTypeTable())
        if (row.id == id)
            return row;
    // The value-initialised row, with the default id 11 and empty texts, signals "no match";
    // callers compare against it rather than getting an error.
    return {};
}

FileTypeInfo FindFileTypeByExt(const std::wstring& ext) {
    for (const FileTypeInfo& row : GetFileTypeTable())
        if (row.ext == ext)
            return row;
    return {};
}

std::vector<FileTypeInfo> GetAudioFileTypes() {
    return RowsWhere([](const FileTypeInfo& r) { return r.feature == L"AUDIO"; });
}
std::vector<FileTypeInfo> GetVideoFileTypes() {
    return RowsWhere([](const FileTypeInfo& r) { return r.feature == L"VIDEO"; });
}
std::vector<FileTypeInfo> GetLongTextFileTypes() {
    return RowsWhere([](const FileTypeInfo& r) { return r.feature == L"LONG_TEXT"; });
}
std::vector<FileTypeInfo> GetOutputFileTypes() {
    return RowsWhere([](const FileTypeInfo& r) { return r.isOutputFormat == 1; });
}
std::set<std::wstring> GetAudioExtensions() { return ExtensionsOf(GetAudioFileTypes()); }
std::set<std::wstring> GetVideoExtensions() { return ExtensionsOf(GetVideoFileTypes()); }
std::set<std::wstring> GetLongTextExtensions() { return ExtensionsOf(GetLongTextFileTypes()); }
