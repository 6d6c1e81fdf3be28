#pragma once

// Filter graphs with buffer sources and sinks: the open ends are described
// by plain records, the graph itself by FFmpeg's filter-graph syntax.
//
// Plain functions over objects the caller owns and uses from one thread.
// Results follow FfCommon.h.

#include <cstdint>
#include <string>
#include <vector>

#include "media/FfOwners.h"

enum class FfMediaKind : int { Video = 0, Audio = 1 };

// One buffer source. Fields that its kind does not use are not read.
struct FfSourceDescriptor {
    int format = -1;             // pixel format (video) or sample format (audio)
    int width = 0;               // pixels
    int height = 0;              // pixels
    uint64_t channelLayout = 0;  // channel mask; 0 when the order is not a mask
    int sampleRate = 0;          // samples per second
    int channels = 0;
    AVRational timeBase{0, 1};  // of the frames that will be pushed
    AVRational frameRate{0, 1};
    AVRational pixelAspect{0, 1};
    std::string label;  // name of the source inside the graph, e.g. "in"
    int kind = -1;      // FfMediaKind
};

// One buffer sink: the one format it accepts.
struct FfSinkDescriptor {
    int format = -1;
    std::string label;  // e.g. "out"
    int kind = -1;      // FfMediaKind
};

void FfInitVideoSource(FfSourceDescriptor* source, const std::string& label, int width, int height, int pixelFormat,
                       AVRational timeBase, AVRational frameRate, AVRational pixelAspect);
void FfInitAudioSource(FfSourceDescriptor* source, const std::string& label, uint64_t channelLayout, int channels,
                       int sampleFormat, AVRational timeBase, int sampleRate);
void FfInitVideoSink(FfSinkDescriptor* sink, const std::string& label, int pixelFormat);
void FfInitAudioSink(FfSinkDescriptor* sink, const std::string& label, int sampleFormat);

// The argument text of a source's buffer filter, e.g.
// "sample_rate=16000:sample_fmt=8:time_base=1/16000:channel_layout=4:channels=1".
std::string FfSourceArguments(const FfSourceDescriptor& source);

// Builds and configures a graph from `description` whose labelled open ends
// are the given sources and sinks. Null on any failure (an unknown kind, a
// description that does not parse or connect).
FfFilterGraphPtr FfCreateFilterGraphEx(const std::string& description, const std::vector<FfSourceDescriptor>& sources,
                                       const std::vector<FfSinkDescriptor>& sinks, const AVDictionary* options);
FfFilterGraphPtr FfCreateFilterGraph(const std::string& description, const FfSourceDescriptor& source,
                                     const FfSinkDescriptor& sink, const AVDictionary* options);
// A graph without sources, for generator filters.
FfFilterGraphPtr FfCreateSinkOnlyGraph(const std::string& description, const FfSinkDescriptor& sink,
                                       const AVDictionary* options);
FfFilterGraphPtr FfCreateMultiSourceGraph(const std::string& description,
                                          const std::vector<FfSourceDescriptor>& sources, const FfSinkDescriptor& sink,
                                          const AVDictionary* options);

inline void FfFreeFilterGraph(FfFilterGraphPtr& graph) { graph.reset(); }

// Pushes a new reference of `frame` (the caller keeps its frame) into the
// source named `label`; null marks the end of the stream. -22 when the graph
// has no buffer source of that name.
int FfFilterPushFrame(AVFilterGraph* graph, const std::string& label, const AVFrame* frame);

// Pulls one frame from the sink named `label`. `gotFrame` (may be null) is
// cleared first and set when a frame came out; `frame` (may be null: the frame
// is dropped) then takes its content. 0 with no frame when the graph needs
// more input; AVERROR_EOF once the end of the stream has come through.
int FfFilterPullFrame(AVFilterGraph* graph, const std::string& label, AVFrame* frame, int* gotFrame);

// Texts put into a filter description. Every value a user or a file can
// influence goes through one of these, so that it can never end the value,
// the filter or the chain it belongs to.

// A plain option value (colour, font name, font file): a name or number as
// it is, anything else quoted for the graph parser and escaped for the
// option parser.
std::string FfQuoteFilterValue(const std::string& value);

// The text of a drawtext filter, escaped for the graph parser, the option
// parser and drawtext's own expansion; it goes between single quotes.
std::string FfEscapeDrawText(const std::string& text);

// `text` with every `pattern` character replaced by `replacement`; the
// search goes on after each inserted replacement.
std::string FfReplaceAll(const std::string& text, char pattern, const std::string& replacement);
