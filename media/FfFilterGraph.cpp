/*
 * Builds FFmpeg filter graphs whose open ends are buffer sources and sinks made from descriptor
 * records, then pushes frames into those ends and pulls frames out of them by label.
 * FfCreateFilterGraphEx creates one end filter per descriptor and links each into an AVFilterInOut
 * list under its label. It passes both lists to the graph parser, which joins them to the labels
 * in the description before the graph is configured. Push and pull find an end by label and accept
 * it only if it is a buffer filter. The escaping helpers prepare user text for the nested parsers
 * that read a description.
 */
#include "media/FfFilterGraph.h"

#include <algorithm>
#include <cctype>
#include <cstring>

extern "C" {
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavutil/opt.h>
}

#include "media/FfCommon.h"

namespace {

// The "num/den" form that the buffer filters' rational options take: for example, {1,16000} gives
// "1/16000".
std::string RationalText(AVRational value) { return std::to_string(value.num) + "/" + std::to_string(value.den); }

// The buffer filters at the open ends of a graph, one per FfMediaKind.
struct EndFilters {
    const char* video;
    const char* audio;
};
// Sources use buffer/abuffer and sinks buffersink/abuffersink; CreateEnd picks the member by kind.
constexpr EndFilters kSourceFilters{"buffer", "abuffer"};
constexpr EndFilters kSinkFilters{"buffersink", "abuffersink"};

// Puts a new open end named `label`, bound to pad 0 of `instance`, at the
// head of `list`. The graph parser matches the ends by name.
int LinkOpenEnd(FfFilterInOutPtr& list, const std::string& label, AVFilterContext* instance) {
    FfFilterInOutPtr entry(avfilter_inout_alloc());
    if (!entry)
        return AVERROR(ENOMEM);
    entry->name = av_strdup(label.c_str());
    if (!entry->name)
        return AVERROR(ENOMEM);
    entry->filter_ctx = instance;
    entry->pad_idx = 0;
    // The existing list is linked behind the new entry, so the ends come out in reverse order,
    // which is harmless because the parser matches them by name. If av_strdup fails, the owner
    // frees the unlinked entry.
    entry->next = list.release();
    list = std::move(entry);
    return 0;
}

// Creates the end filter of `kind` named `label` in the graph.
int CreateEnd(AVFilterGraph* graph, const EndFilters& filters, int kind, const std::string& label,
              const char* arguments, AVFilterContext** instance) {
    // A kind that is neither Video nor Audio, such as the descriptors' default of -1, yields no
    // name and fails as AVERROR_FILTER_NOT_FOUND.
    const char* name = kind == static_cast<int>(FfMediaKind::Video)   ? filters.video
                       : kind == static_cast<int>(FfMediaKind::Audio) ? filters.audio
                                                                      : nullptr;
    const AVFilter* filter = name ? avfilter_get_by_name(name) : nullptr;
    if (!filter)
        return AVERROR_FILTER_NOT_FOUND;
    // The instance takes `label` as its name, which is how FindEnd finds it again later; the graph
    // owns it.
    return avfilter_graph_create_filter(instance, filter, label.c_str(), arguments, nullptr, graph);
}

int AddSource(AVFilterGraph* graph, const FfSourceDescriptor& source, FfFilterInOutPtr& outputs) {
    AVFilterContext* instance = nullptr;
    // The argument string is a temporary that lives until the whole call ends, so c_str() stays
    // valid inside it.
    int rc = CreateEnd(graph, kSourceFilters, source.kind, source.label, FfSourceArguments(source).c_str(), &instance);
    if (rc < 0)
        return rc;
    return LinkOpenEnd(outputs, source.label, instance);
}

int AddSink(AVFilterGraph* graph, const FfSinkDescriptor& sink, FfFilterInOutPtr& inputs) {
    AVFilterContext* instance = nullptr;
    int rc = CreateEnd(graph, kSinkFilters, sink.kind, sink.label, nullptr, &instance);
    if (rc < 0)
        return rc;
    // The list holds one format and ends with -1, so the sink accepts only that format and graph
    // configuration must deliver it.
    const int formats[] = {sink.format, -1};
    // The option name depends on the kind: "pix_fmts" for video sinks and "sample_fmts" for audio
    // sinks.
    rc = av_opt_set_int_list(instance, sink.kind == static_cast<int>(FfMediaKind::Video) ? "pix_fmts" : "sample_fmts",
                             formats, -1, AV_OPT_SEARCH_CHILDREN);
    if (rc < 0)
        return rc;
    return LinkOpenEnd(inputs, sink.label, instance);
}

// The instance named `label` when it is one of `filters`; pushing into or
// pulling from any other filter would misread its private data.
AVFilterContext* FindEnd(AVFilterGraph* graph, const std::string& label, const EndFilters& filters) {
    if (!graph)
        return nullptr;
    // The lookup uses the instance name, which CreateEnd set to the label.
    AVFilterContext* instance = avfilter_graph_get_filter(graph, label.c_str());
    if (!instance || !instance->filter)
        return nullptr;
    const char* name = instance->filter->name;
    // Checked by filter type, so a label that names an ordinary filter in the description is
    // refused.
    if (std::strcmp(name, filters.video) != 0 && std::strcmp(name, filters.audio) != 0)
        return nullptr;
    return instance;
}

}  // namespace

void FfInitVideoSource(FfSourceDescriptor* source, const std::string& label, int width, int height, int pixelFormat,
                       AVRational timeBase, AVRational frameRate, AVRational pixelAspect) {
    source->label = label;
    source->width = width;
    source->height = height;
    source->format = pixelFormat;
    source->timeBase = timeBase;
    source->frameRate = frameRate;
    source->pixelAspect = pixelAspect;
    source->kind = static_cast<int>(FfMediaKind::Video);
}

void FfInitAudioSource(FfSourceDescriptor* source, const std::string& label, uint64_t channelLayout, int channels,
                       int sampleFormat, AVRational timeBase, int sampleRate) {
    source->label = label;
    source->channelLayout = channelLayout;
    source->channels = channels;
    source->format = sampleFormat;
    source->timeBase = timeBase;
    source->sampleRate = sampleRate;
    source->kind = static_cast<int>(FfMediaKind::Audio);
}

void FfInitVideoSink(FfSinkDescriptor* sink, const std::string& label, int pixelFormat) {
    sink->label = label;
    sink->format = pixelFormat;
    sink->kind = static_cast<int>(FfMediaKind::Video);
}

void FfInitAudioSink(FfSinkDescriptor* sink, const std::string& label, int sampleFormat) {
    sink->label = label;
    sink->format = sampleFormat;
    sink->kind = static_cast<int>(FfMediaKind::Audio);
}

std::string FfSourceArguments(const FfSourceDescriptor& source) {
    if (source.kind == static_cast<int>(FfMediaKind::Video)) {
        // For example, 640x480, format 0, time base 1/25, aspect 1/1 and rate 25/1 give
        // "video_size=640x480:pix_fmt=0:time_base=1/25:pixel_aspect=1/1:frame_rate=25/1"; formats
        // are written as numbers.
        return "video_size=" + std::to_string(source.width) + "x" + std::to_string(source.height) +
               ":pix_fmt=" + std::to_string(source.format) + ":time_base=" + RationalText(source.timeBase) +
               ":pixel_aspect=" + RationalText(source.pixelAspect) + ":frame_rate=" + RationalText(source.frameRate);
    }
    std::string text = "sample_rate=" + std::to_string(source.sampleRate) +
                       ":sample_fmt=" + std::to_string(source.format) + ":time_base=" + RationalText(source.timeBase);
    // A stream whose channels have no mask (unspecified order) is described
    // by its count alone: a layout of 0 would not parse.
    if (source.channelLayout != 0)
        text += ":channel_layout=" + std::to_string(source.channelLayout);
    // The channel count is appended whether or not a mask was written.
    return text + ":channels=" + std::to_string(source.channels);
}

FfFilterGraphPtr FfCreateFilterGraphEx(const std::string& description, const std::vector<FfSourceDescriptor>& sources,
                                       const std::vector<FfSinkDescriptor>& sinks, const AVDictionary* options) {
    FfFilterGraphPtr graph(avfilter_graph_alloc());
    if (!graph)
        return nullptr;
    // Graph-level options are applied from a private copy.
    if (FfWithOptionsCopy(options, [&](AVDictionary** copy) { return av_opt_set_dict(graph.get(), copy); }) < 0)
        return nullptr;

    FfFilterInOutPtr outputs;  // the sources' open outputs
    FfFilterInOutPtr inputs;   // the sinks' open inputs
    for (const FfSourceDescriptor& source : sources) {
        if (AddSource(graph.get(), source, outputs) < 0)
            return nullptr;
    }
    for (const FfSinkDescriptor& sink : sinks) {
        if (AddSink(graph.get(), sink, inputs) < 0)
            return nullptr;
    }
    // The parser takes and updates both lists, so they are handed over as raw pointers and taken
    // back afterwards; whatever remains is then freed on every path.
    AVFilterInOut* openInputs = inputs.release();
    AVFilterInOut* openOutputs = outputs.release();
    int rc = avfilter_graph_parse_ptr(graph.get(), description.c_str(), &openInputs, &openOutputs, nullptr);
    inputs.reset(openInputs);
    outputs.reset(openOutputs);
    // Configuration comes after parsing and negotiates formats across every link; on failure the
    // owner frees the partly built graph.
    if (rc < 0 || avfilter_graph_config(graph.get(), nullptr) < 0)
        return nullptr;
    return graph;
}

FfFilterGraphPtr FfCreateFilterGraph(const std::string& description, const FfSourceDescriptor& source,
                                     const FfSinkDescriptor& sink, const AVDictionary* options) {
    return FfCreateFilterGraphEx(description, {source}, {sink}, options);
}

FfFilterGraphPtr FfCreateSinkOnlyGraph(const std::string& description, const FfSinkDescriptor& sink,
                                       const AVDictionary* options) {
    // With no sources, the description itself must produce the frames.
    return FfCreateFilterGraphEx(description, {}, {sink}, options);
}

FfFilterGraphPtr FfCreateMultiSourceGraph(const std::string& description,
                                          const std::vector<FfSourceDescriptor>& sources, const FfSinkDescriptor& sink,
                                          const AVDictionary* options) {
    return FfCreateFilterGraphEx(description, sources, {sink}, options);
}

int FfFilterPushFrame(AVFilterGraph* graph, const std::string& label, const AVFrame* frame) {
    AVFilterContext* source = FindEnd(graph, label, kSourceFilters);
    if (!source)
        return AVERROR(EINVAL);
    FfFramePtr reference;
    if (frame) {
        // The clone is a new reference to the caller's data. av_buffersrc_add_frame takes its
        // content, and the owner then frees the emptied frame.
        reference.reset(av_frame_clone(frame));
        if (!reference)
            return AVERROR(ENOMEM);
    }
    // A null reference tells the source that its stream has ended.
    int rc = av_buffersrc_add_frame(source, reference.get());
    return rc < 0 ? rc : 0;
}

int FfFilterPullFrame(AVFilterGraph* graph, const std::string& label, AVFrame* frame, int* gotFrame) {
    if (gotFrame)
        *gotFrame = 0;
    AVFilterContext* sink = FindEnd(graph, label, kSinkFilters);
    if (!sink)
        return AVERROR(EINVAL);
    FfFramePtr pulled = FfAllocFrame();
    if (!pulled)
        return AVERROR(ENOMEM);
    // EAGAIN means no frame is ready yet, which is not an error: the result is 0 and gotFrame
    // stays 0.
    int rc = av_buffersink_get_frame(sink, pulled.get());
    if (rc == AVERROR(EAGAIN))
        return 0;
    if (rc < 0)
        return rc;
    if (gotFrame)
        *gotFrame = 1;
    // With a null `frame` the pulled frame is freed with its owner, so it is dropped.
    if (frame)
        FfHandOver(frame, pulled.get());
    return rc;
}

std::string FfReplaceAll(const std::string& text, char pattern, const std::string& replacement) {
    std::string result = text;
    std::string::size_type position = 0;
    // The search resumes after the inserted text, so a replacement that contains the pattern is
    // not replaced again: for example, "a'b" with ' replaced by \' becomes a\'b in one pass.
    while (position < result.size()) {
        position = result.find(pattern, position);
        if (position == std::string::npos)
            break;
        result.replace(position, 1, replacement);
        position += replacement.size();
    }
    return result;
}

std::string FfQuoteFilterValue(const std::string& value) {
    // Names and numbers ("white", "0x336699@0.5", "#ff0000") pass as they are.
    const bool plain = !value.empty() && std::all_of(value.begin(), value.end(), [](char c) {
        // The c != 0 test is needed because strchr would match the string's terminating null for a
        // zero character.
        return std::isalnum(static_cast<unsigned char>(c)) || (c != 0 && std::strchr("#@._+-", c) != nullptr);
    });
    if (plain)
        return value;
    // The option parser reads backslash escapes; the graph parser then
    // takes everything between single quotes literally, so a quote inside
    // is closed, escaped and reopened.
    std::string escaped = FfReplaceAll(value, '\\', "\\\\");
    // For example, "it's" becomes it\'s here, and the line after the next turns each quote into
    // '\'' , giving 'it\'\''s'.
    escaped = FfReplaceAll(escaped, '\'', "\\'");
    // For example, "a:b" becomes a\:b, so the option parser reads the colon as text rather than as
    // the start of a new option; the result is 'a\:b'.
    escaped = FfReplaceAll(escaped, ':', "\\:");
    return "'" + FfReplaceAll(escaped, '\'', "'\\''") + "'";
}

std::string FfEscapeDrawText(const std::string& text) {
    // Three readers: the graph parser (quotes), the option parser
    // (backslashes, ':') and drawtext's expansion (backslashes, '%').
    std::string escaped = FfReplaceAll(text, '\\', "\\\\\\\\");
    // Each quote closes the graph parser's quoting, emits a quote escaped for the later readers,
    // and reopens the quoting.
    escaped = FfReplaceAll(escaped, '\'', "'\\\\\\''");
    // The option parser reduces \\% to \%, which drawtext reads as a literal percent sign.
    escaped = FfReplaceAll(escaped, '%', "\\\\%");
    // The colon is escaped for the option parser only, because the surrounding quotes already hide
    // it from the graph parser.
    return FfReplaceAll(escaped, ':', "\\:");
}
