#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "engine/CFileStamp.h"

// Job records of the two file features: one job per input file, with its row
// part (what the list view shows) and the work files reserved from the input's
// title. Jobs are plain values; the input file itself is never held open, its
// path is enough for every later step.

// Row status codes.
constexpr int STATUS_STOPPED = -3;
constexpr int STATUS_WAITING = -2;
constexpr int STATUS_RUNNING = -1;
constexpr int STATUS_FAILED = 0;
constexpr int STATUS_DONE = 1;

// What a row's button offers next.
constexpr int ACTION_START = 1;
constexpr int ACTION_CANCEL = 0;
constexpr int ACTION_RERUN = -1;

struct CLongTextItem {
    std::wstring name;  // title + "." + extension as written
    std::wstring path;  // full input path, the job's key
    std::wstring sizeText;
    int64_t size = 0;
    double progress = 0;
    int status = STATUS_WAITING;
    int actionState = ACTION_START;
};

struct CMediaTextItem {
    std::wstring name;
    std::wstring path;
    std::wstring sizeText;
    int64_t size = 0;
    std::wstring durationText;  // hours:minutes:seconds
    int64_t duration = 0;       // whole seconds
    double progress = 0;
    int status = STATUS_WAITING;
    int actionState = ACTION_START;
};

class CLongTextJob : public CLongTextItem {
public:
    CLongTextJob() = default;
    // Fills the row from the path and reserves the work files: "temp"/title.txt,
    // "pcm"/title_src.pcm and "pcm"/title_mix.pcm, each unique on disk. Work
    // paths stay empty when the data folder is unknown.
    explicit CLongTextJob(const std::wstring& inputPath);

    // Deletes the work files (never the output); errors are ignored.
    void DeleteWorkFiles();
    // The work-file fields, for keeping names apart among listed jobs.
    std::vector<std::wstring*> WorkFiles() { return {&textFile, &srcPcmFile, &mixPcmFile}; }

    std::wstring textFile;
    std::wstring srcPcmFile;
    std::wstring mixPcmFile;
    std::wstring outputFile;
    std::wstring ext;  // as written in the path
    // The input as it was when textFile was converted from it (unknown while textFile holds no
    // conversion): the converted text serves only while the input still has this stamp.
    CFileStamp textSource;
};

class CMediaTextJob : public CMediaTextItem {
public:
    CMediaTextJob() = default;
    // Fills the row from the path (ext lower-cased) and reserves "pcm"/title.pcm
    // and "temp"/title.txt, each unique on disk.
    explicit CMediaTextJob(const std::wstring& inputPath);

    void DeleteWorkFiles();
    std::vector<std::wstring*> WorkFiles() { return {&pcmFile, &textFile}; }

    int started = 0;
    std::wstring ext;  // lower case
    std::wstring pcmFile;
    std::wstring textFile;
    std::wstring outputFile;
    std::wstring extraText;
};

// One row of the file-type table.
struct FileTypeInfo {
    int id = 11;
    std::wstring ext;
    std::wstring feature;  // "LONG_TEXT", "AUDIO" or "VIDEO"
    int isMedia = 0;
    int isOutputFormat = 0;  // 1 for the formats the program also writes
};

// The process-wide table, built on first use (thread-safe).
const std::vector<FileTypeInfo>& GetFileTypeTable();
// Copies of a row; the row {11, "", "", 0, 0} when nothing matches. The
// extension match is exact (case-sensitive).
FileTypeInfo FindFileTypeById(int id);
FileTypeInfo FindFileTypeByExt(const std::wstring& ext);
std::vector<FileTypeInfo> GetAudioFileTypes();
std::vector<FileTypeInfo> GetVideoFileTypes();
std::vector<FileTypeInfo> GetLongTextFileTypes();
std::vector<FileTypeInfo> GetOutputFileTypes();
std::set<std::wstring> GetAudioExtensions();
std::set<std::wstring> GetVideoExtensions();
std::set<std::wstring> GetLongTextExtensions();
