#pragma once

#include <string>

// Cutting of one segment's SSML body into the requests the speech service accepts: runs of
// under 300 characters of text, cut after the last sentence delimiter, each carrying at most
// one break or phoneme element, wrapped in the emotion and speak elements. A piece with nothing
// to speak (blanks and line ends only) is not sent.
// Pure text work; the caller synthesises the requests.

constexpr int kMaxRequestCharacters = 300;

// Receives the requests of a segment in order.
class ISpeechRequestSink {
public:
    virtual ~ISpeechRequestSink() = default;
    // One wrapped request; consumed is the share (0..1) of the segment's text handled before
    // it. False stops the segment as failed.
    virtual bool SendRequest(const std::wstring& ssml, double consumed) = 0;
    // True once the run was asked to stop: the cutting ends early (not as a failure).
    virtual bool IsStopped() const = 0;
};

// Sends the requests of one segment body (after BuildSsmlBody) to sink. 1 when every request
// was accepted or the run stopped, 0 when one failed.
int SplitSegmentIntoRequests(const std::wstring& body, const std::wstring& emotionCategory, ISpeechRequestSink& sink);

// The first `budget` characters of a text, counting only characters outside break and phoneme
// elements and never cutting inside one; budget is lowered by what was taken (0 when the text
// reached it).
std::wstring CutToBudget(const std::wstring& text, int& budget);
