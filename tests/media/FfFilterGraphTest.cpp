/*
 * Checks the filter-graph wrapper: it builds source argument strings from descriptors and builds
 * graphs from a text description joined to one or more labelled sources and a sink. It also covers
 * the push and pull cycle, where frames go in, a null push marks the end of input, and pulls drain
 * the output until AVERROR_EOF. Two text helpers are tested as well: one escapes user text for
 * drawtext and one quotes a value for a filter option list, so the text cannot add filters or
 * options.
 */
#include <gtest/gtest.h>

extern "C" {
#include <libavutil/channel_layout.h>
}

#include "media/FfFilterGraph.h"
#include "media/FfFrameConvert.h"

namespace {

// Mono float-planar source labelled "in" at 16 kHz, with a 1/16000 time base so that one tick is
// one sample.
FfSourceDescriptor MonoSource() {
    FfSourceDescriptor source;
    FfInitAudioSource(&source, "in", AV_CH_LAYOUT_MONO, 1, AV_SAMPLE_FMT_FLTP, AVRational{1, 16000}, 16000);
    return source;
}

// Float-planar audio sink; the label defaults to "out", which is the name the pulls below use.
FfSinkDescriptor AudioSink(const char* label = "out") {
    FfSinkDescriptor sink;
    FfInitAudioSink(&sink, label, AV_SAMPLE_FMT_FLTP);
    return sink;
}

TEST(FfFilterGraph, SourceArgumentsNameEveryProperty) {
    FfSourceDescriptor video;
    // The expected string below shows each value under its own key: 1920x1080, time base 1/25,
    // frame rate 25/1 and square pixels.
    FfInitVideoSource(&video, "in", 1920, 1080, AV_PIX_FMT_YUV420P, AVRational{1, 25}, AVRational{25, 1},
                      AVRational{1, 1});
    FfSourceDescriptor unmapped;
    FfInitAudioSource(&unmapped, "in", 0, 3, AV_SAMPLE_FMT_S16, AVRational{1, 8000}, 8000);
    // Each row pairs a descriptor with its exact argument string, where formats and the layout
    // mask appear as numbers. The third row shows that a zero mask drops the channel_layout key
    // and leaves only channels.
    const struct {
        const char* name;
        FfSourceDescriptor source;
        const char* expected;
    } rows[] = {
        {"mono 16 kHz", MonoSource(), "sample_rate=16000:sample_fmt=8:time_base=1/16000:channel_layout=4:channels=1"},
        {"video", video, "video_size=1920x1080:pix_fmt=0:time_base=1/25:pixel_aspect=1/1:frame_rate=25/1"},
        {"channels without a mask", unmapped, "sample_rate=8000:sample_fmt=1:time_base=1/8000:channels=3"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.expected, FfSourceArguments(row.source));
    }
}

TEST(FfFilterGraph, BuilderRefusesUnknownKindsAndBadDescriptions) {
    FfSourceDescriptor strange = MonoSource();
    // Kind 2 is not one the builder accepts, so a source or a sink with it must be refused.
    strange.kind = 2;
    FfSinkDescriptor strangeSink = AudioSink();
    strangeSink.kind = 2;
    EXPECT_FALSE(FfCreateFilterGraph("anull", strange, AudioSink(), nullptr));
    EXPECT_FALSE(FfCreateFilterGraph("anull", MonoSource(), strangeSink, nullptr));
    // An unknown filter name fails, and so does a description whose second chain is a bare label
    // with no filter.
    EXPECT_FALSE(FfCreateFilterGraph("nosuchfilter", MonoSource(), AudioSink(), nullptr));
    EXPECT_FALSE(FfCreateFilterGraph("anull,anull[x];[x]", MonoSource(), AudioSink(), nullptr));
    // A null last argument is accepted; this is the working baseline the failures above differ
    // from.
    EXPECT_TRUE(FfCreateFilterGraph("anull", MonoSource(), AudioSink(), nullptr));
}

TEST(FfFilterGraph, PullBeforePushThenDrainThenEnd) {
    // The aformat settings match the source's own format, rate and layout, so samples pass
    // straight through and the drained count must equal the pushed count.
    FfFilterGraphPtr graph = FfCreateFilterGraph("aformat=sample_fmts='fltp':sample_rates=16000:channel_layouts=4",
                                                 MonoSource(), AudioSink(), nullptr);
    ASSERT_TRUE(graph);
    FfFramePtr pulled = FfAllocFrame();
    // 7 is a sentinel the pull must overwrite. Before any push, a pull returns 0 with no frame
    // rather than an error.
    int gotFrame = 7;
    EXPECT_EQ(0, FfFilterPullFrame(graph.get(), "out", pulled.get(), &gotFrame));
    EXPECT_EQ(0, gotFrame);

    FfFramePtr input = FfMakeSilentFrame(1, 16000, AV_SAMPLE_FMT_FLTP, 400);
    input->pts = 0;
    ASSERT_EQ(0, FfFilterPushFrame(graph.get(), "in", input.get()));
    EXPECT_EQ(400, input->nb_samples) << "the caller keeps its frame";
    // A null frame marks the end of input; without it the drain loop would never see AVERROR_EOF.
    ASSERT_EQ(0, FfFilterPushFrame(graph.get(), "in", nullptr));

    int samples = 0;
    int rc = 0;
    // Pull until the first negative code; the guard of 100 pulls stops a graph that never ends
    // from hanging the test.
    for (int guard = 0; guard < 100; ++guard) {
        rc = FfFilterPullFrame(graph.get(), "out", pulled.get(), &gotFrame);
        if (rc < 0)
            break;
        ASSERT_EQ(1, gotFrame);
        samples += pulled->nb_samples;
    }
    EXPECT_EQ(AVERROR_EOF, rc);
    EXPECT_EQ(0, gotFrame);
    EXPECT_EQ(400, samples);
    // After the end, pulling keeps returning AVERROR_EOF, even with null frame and flag addresses.
    EXPECT_EQ(AVERROR_EOF, FfFilterPullFrame(graph.get(), "out", nullptr, nullptr));
}

TEST(FfFilterGraph, EndsAreFoundOnlyByTheirOwnNames) {
    FfFilterGraphPtr graph = FfCreateFilterGraph("anull", MonoSource(), AudioSink(), nullptr);
    ASSERT_TRUE(graph);
    FfFramePtr input = FfMakeSilentFrame(1, 16000, AV_SAMPLE_FMT_FLTP, 10);
    int gotFrame = 7;
    // Ends are looked up by label in their own list. An unknown name, a sink name given to push
    // and a source name given to pull all give AVERROR(EINVAL).
    EXPECT_EQ(AVERROR(EINVAL), FfFilterPushFrame(graph.get(), "nosuch", input.get()));
    // A sink is not a source and the other way round.
    EXPECT_EQ(AVERROR(EINVAL), FfFilterPushFrame(graph.get(), "out", input.get()));
    EXPECT_EQ(AVERROR(EINVAL), FfFilterPullFrame(graph.get(), "in", nullptr, &gotFrame));
    // A failed pull still clears the flag from its sentinel.
    EXPECT_EQ(0, gotFrame);
    // A null graph is refused with the same code for push and pull.
    EXPECT_EQ(AVERROR(EINVAL), FfFilterPushFrame(nullptr, "in", input.get()));
    EXPECT_EQ(AVERROR(EINVAL), FfFilterPullFrame(nullptr, "out", nullptr, nullptr));
}

TEST(FfFilterGraph, LabelledDescriptionJoinsSeveralSources) {
    FfSourceDescriptor first = MonoSource();
    first.label = "in1";
    FfSourceDescriptor second = MonoSource();
    second.label = "in2";
    // The bracketed labels in the description must match the source labels; that is how each input
    // is tied to its source.
    FfFilterGraphPtr graph = FfCreateMultiSourceGraph("[in1][in2]amix=inputs=2", {first, second}, AudioSink(), nullptr);
    ASSERT_TRUE(graph);
    FfFramePtr input = FfMakeSilentFrame(1, 16000, AV_SAMPLE_FMT_FLTP, 100);
    input->pts = 0;
    EXPECT_EQ(0, FfFilterPushFrame(graph.get(), "in1", input.get()));
    // The same frame can be pushed to both inputs because a push leaves the caller's frame intact.
    EXPECT_EQ(0, FfFilterPushFrame(graph.get(), "in2", input.get()));
}

TEST(FfFilterText, EscapesForEveryReaderOfTheDescription) {
    const struct {
        const char* input;
        const char* drawText;
        const char* value;
    } rows[] = {
        {"a:b's 50%", "a\\:b'\\\\\\''s 50\\\\%", "'a\\:b\\'\\''s 50%'"},
        {"back\\slash", "back\\\\\\\\slash", "'back\\\\slash'"},
        {"white", "white", "white"},
        {"0x336699@0.5", "0x336699@0.5", "0x336699@0.5"},
        {"red,hflip", "red,hflip", "'red,hflip'"},
        {"", "", "''"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.input);
        EXPECT_EQ(row.drawText, FfEscapeDrawText(row.input));
        EXPECT_EQ(row.value, FfQuoteFilterValue(row.input));
    }
    // Every occurrence of the character is replaced, including one at the end, and an empty input
    // stays empty.
    EXPECT_EQ("x--y--", FfReplaceAll("x-y-", '-', "--"));
    EXPECT_EQ("", FfReplaceAll("", '-', "--"));
}

TEST(FfFilterText, ColourCannotChangeTheGraph) {
    // Unescaped, the second size would win and the picture come out 4x4;
    // escaped, the whole text is one (invalid) colour.
    EXPECT_FALSE(FfMakeColorFrame(8, 8, AV_PIX_FMT_YUV420P, "white:size=4x4"));
    // Likewise a comma cannot append a scale filter; the whole text is read as one colour and
    // fails.
    EXPECT_FALSE(FfMakeColorFrame(8, 8, AV_PIX_FMT_YUV420P, "white,scale=4:4"));
    // A plain colour builds a frame of exactly the requested size.
    FfFramePtr frame = FfMakeColorFrame(8, 8, AV_PIX_FMT_YUV420P, "white");
    ASSERT_TRUE(frame);
    EXPECT_EQ(8, frame->width);
    EXPECT_EQ(8, frame->height);
}

}  // namespace
