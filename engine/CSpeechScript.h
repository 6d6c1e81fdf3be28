#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "engine/CAnchorParam.h"
#include "engine/QxVector.h"

// What a text run or a trial listening speaks: the ordered segments (one per
// voice use) and the run's audio options, work files and output names.
//
// Threads: the segment list and the output path are guarded by the script's
// mutex, each operation locking once (Count followed by Get is not atomic).
// The other options are plain fields, written on the UI thread while no run
// is active and only read by the worker during a run.
class CSpeechScript {
public:
    // The three work paths are fixed here, in the PCM work folder; they stay
    // empty when the data folder is unknown.
    CSpeechScript();
    CSpeechScript(const CSpeechScript&) = delete;
    CSpeechScript& operator=(const CSpeechScript&) = delete;

    int Count() const;
    // Stores a copy under the key "%d" of the position: replaces the segment of
    // that key, or appends it.
    void Set(int position, const CAnchorParam& segment);
    // Each element gets its position as its segment index, then as Set.
    void SetAll(const std::vector<CAnchorParam>& segments);
    void Clear();
    // Copy of the segment at the position; a default segment when out of range.
    CAnchorParam Get(int position) const;
    // Later segments move up one place and keep their keys. Returns 1.
    int RemoveAt(int position);
    // Replaces the segment at the position; false when out of range.
    bool Update(int position, const CAnchorParam& segment);
    // Turns every segment's text into an SSML body: the characters ' & > <
    // are removed first, the head pause goes to the first segment and the tail
    // pause to the last; a polyphone's pinyin is escaped for its attribute. Records whether
    // pause and polyphone markers were met (this script's own, not another's).
    // 0 when there are no segments, else 1.
    int Prepare();
    // Whether a typed text leaves anything for the service to speak: once Prepare's removals and
    // every pause and polyphone marker are gone, something but blanks (spaces, tabs, line ends,
    // the ideographic space) remains.
    static bool HasSomethingToSpeak(const std::wstring& text);
    // Whether any of the segments' texts does.
    static bool HasSomethingToSpeak(const std::vector<CAnchorParam>& segments);

    std::wstring GetOutputPath() const;
    void SetOutputPath(const std::wstring& path);

    int headPause = 0;         // seconds of silence before the speech
    int tailPause = 0;         // seconds after it, while the music goes on
    int ducking = 0;           // lower the music wherever the voice sounds
    double musicVolume = 1.0;  // volume factor for decoding the music
    int addMusic = 0;
    int loopMusic = 0;
    int hasPauseMarks = 0;      // as met by the last Prepare
    int hasPolyphoneMarks = 0;  // as met by the last Prepare
    std::wstring musicFile;
    const std::wstring musicPcmFile;  // "bgm_pcm.pcm"
    const std::wstring voicePcmFile;  // "voice_pcm.pcm"
    const std::wstring mixPcmFile;    // "mix_pcm.pcm"
    std::wstring outputFolder;
    std::wstring outputFormat;  // file extension: "mp3", "m4a", "wav" or "amr"
    std::wstring namePrefix;

private:
    QxVector<std::wstring, CAnchorParam> m_segments;
    std::wstring m_outputPath;
    mutable std::mutex m_mutex;
};
