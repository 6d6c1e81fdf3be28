#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Runners of the two converter programs in the program folder ("ffmpeg" for
// raw PCM conversions, "build_3party" for documents) and the duration of a
// media file.
//
// Every program gets an argument vector, never a shell, and every path handed
// to ffmpeg carries the "file:" prefix, so no file name can split, become an
// option or name a network address. The runners block the calling thread until
// the child ends, or until the caller's stop condition returns true, which
// ends the child (and what it started) and fails the run. Stale targets are
// deleted before a run; a target that is the source itself is refused without
// deleting anything; whatever a run that did not succeed (failure, stop, full
// disk) left at the target is deleted, so only a complete result carries the
// target's name. Stateless apart from the program folder; any thread.
//
// Every runner has a second form that also gives the reason of a failure in
// reason (emptied on success): the program that could not start and why, its
// exit code or the signal that ended it with the last line it wrote to its
// standard error, a stop, or the refused input. The text is for the error
// text of a run and the error log, not a fixed message of its own.

// Asked about every 20 ms while a child runs; true stops the run.
using StopCondition = std::function<bool()>;

// Folder the runners take "ffmpeg" and "build_3party" from; by default the
// folder of the running executable. Tests point it elsewhere; set it before
// runs start.
void SetMediaProgramFolder(const std::wstring& folder);
std::wstring GetMediaProgramFolder();

// Starts program with args and waits; true when it ended with exit code 0.
bool RunExeWait(const std::wstring& program, const std::vector<std::wstring>& args, const StopCondition& stop = {});
bool RunExeWait(const std::wstring& program, const std::vector<std::wstring>& args, const StopCondition& stop,
                std::wstring& reason);

// Argument vectors of the ffmpeg runs, as the runners pass them.
std::vector<std::wstring> BuildToPcmArgs(const std::wstring& source, const std::wstring& target, double volume);
std::vector<std::wstring> BuildPcmToAudioArgs(const std::wstring& sourcePcm, const std::wstring& target);
std::vector<std::wstring> BuildConvertArgs(const std::wstring& source, const std::wstring& target);

// Any audio file to PCM work format; volume 0 leaves the level alone,
// otherwise it is the factor of a volume filter.
bool ConvertToPcm(const std::wstring& source, const std::wstring& target, double volume,
                  const StopCondition& stop = {});
bool ConvertToPcm(const std::wstring& source, const std::wstring& target, double volume, const StopCondition& stop,
                  std::wstring& reason);
// PCM work format to mp3, m4a, wav (16000 Hz, two identical channels) or amr
// (8000 Hz mono, 12.2 kbit/s) by the target's extension. The target is deleted
// on failure. A PCM file without one whole sample fails: there is no audio.
bool ConvertPcmToAudio(const std::wstring& sourcePcm, const std::wstring& target, const StopCondition& stop = {});
bool ConvertPcmToAudio(const std::wstring& sourcePcm, const std::wstring& target, const StopCondition& stop,
                       std::wstring& reason);
// txt to txt is a copy; otherwise build_3party with "CTxt2Word", "CWord2Txt" or
// "CWord2Word" (extension "txt" compared case-sensitively). True when the
// target exists after a successful run.
bool ConvertDocument(const std::wstring& source, const std::wstring& target, const StopCondition& stop = {});
bool ConvertDocument(const std::wstring& source, const std::wstring& target, const StopCondition& stop,
                     std::wstring& reason);

// Whole seconds of a local media file; 0 when it cannot be opened or read, a
// negative libavformat code when it has no audio stream.
std::int64_t GetMediaDuration(const std::wstring& path);
// "hh:mm:ss", each field at least two digits.
std::wstring FormatHms(std::int64_t seconds);

// Two conversions no feature uses: any audio to PCM work format without a
// volume filter, and any media file to another chosen by the extensions. Both
// create the target's folder when it is missing.
bool ConvertAudioToPcm(const std::wstring& source, const std::wstring& target, const StopCondition& stop = {});
bool ConvertAudioToPcm(const std::wstring& source, const std::wstring& target, const StopCondition& stop,
                       std::wstring& reason);
bool ConvertMediaFile(const std::wstring& source, const std::wstring& target, const StopCondition& stop = {});
bool ConvertMediaFile(const std::wstring& source, const std::wstring& target, const StopCondition& stop,
                      std::wstring& reason);
