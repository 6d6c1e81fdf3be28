/*
 * Builds one-shot filter graphs over single frames. FfRunFrameGraph does the work: it describes a
 * buffer source per input frame and one sink "out", pushes each frame, pulls one result and, when
 * nothing came out, sends the end of every input and pulls again. The public filters check their
 * frames, compose a filter description from their parameters and run it through FfRunFrameGraph,
 * building the description only after the checks pass.
 */
#include "media/FfVideoFilters.h"

#include <locale>
#include <sstream>
#include <vector>

extern "C" {
#include <libavutil/pixdesc.h>
}

#include "media/FfCommon.h"
#include "media/FfFilterGraph.h"
#include "media/FfFrameConvert.h"

namespace {

// Checks the frames, then runs the one-input graph that `describe` gives
// (asked only for a usable source) on the source.
template <typename Describe>
int RunOnFrame(const AVFrame* source, AVFrame* destination, Describe describe) {
    int rc = FfCheckVideoFrames(source, destination);
    if (rc < 0)
        return rc;
    // The sink asks for the source's pixel format, so the result keeps it.
    return FfRunFrameGraph(describe(), {{"in", source}}, source->format, destination);
}

std::string PixelFormatName(int format) {
    const char* name = av_get_pix_fmt_name(static_cast<AVPixelFormat>(format));
    // An unknown format gives an empty name rather than a null pointer.
    return name ? name : "";
}

}  // namespace

int FfRunFrameGraph(const std::string& description, const std::vector<FfGraphInput>& inputs, int sinkFormat,
                    AVFrame* destination) {
    // One source descriptor per input, in the same order, each named by its label.
    std::vector<FfSourceDescriptor> sources(inputs.size());
    for (size_t i = 0; i < inputs.size(); ++i)
        FfInitSourceFromFrame(&sources[i], inputs[i].label, inputs[i].frame);
    FfSinkDescriptor sink;
    FfInitVideoSink(&sink, "out", sinkFormat);
    // A graph that cannot be created is reported as AVERROR(EINVAL).
    FfFilterGraphPtr graph = FfCreateFilterGraphEx(description, sources, {sink}, nullptr);
    if (!graph)
        return AVERROR(EINVAL);
    for (const FfGraphInput& input : inputs) {
        // Every input gets its frame before any pull, which a two-input overlay needs before it
        // can give a frame.
        int rc = FfFilterPushFrame(graph.get(), input.label, input.frame);
        if (rc < 0)
            return rc;
    }
    FfFramePtr pulled = FfAllocFrame();
    if (!pulled)
        return AVERROR(ENOMEM);
    int gotFrame = 0;
    int rc = FfFilterPullFrame(graph.get(), "out", pulled.get(), &gotFrame);
    // If the sink has nothing yet, each source gets its end (a null frame) and one more pull is
    // made, so a filter waiting for more input releases its frame.
    if (rc >= 0 && !gotFrame) {
        for (const FfGraphInput& input : inputs) {
            rc = FfFilterPushFrame(graph.get(), input.label, nullptr);
            if (rc < 0)
                return rc;
        }
        rc = FfFilterPullFrame(graph.get(), "out", pulled.get(), &gotFrame);
    }
    if (rc < 0)
        return rc;
    // rc 0 with gotFrame 0 still means no frame came out.
    if (!gotFrame)
        return AVERROR(EAGAIN);
    // Only here is destination written, so every failure above leaves it unchanged.
    FfHandOver(destination, pulled.get());
    return 0;
}

void FfInitSourceFromFrame(FfSourceDescriptor* source, const std::string& label, const AVFrame* frame) {
    // Time base 1/1 and frame rate 0/1, since a single frame carries no timing.
    FfInitVideoSource(source, label, frame->width, frame->height, frame->format, AVRational{1, 1}, AVRational{0, 1},
                      frame->sample_aspect_ratio);
}

std::string FfScalePadDescription(int sourceWidth, int sourceHeight, int boxWidth, int boxHeight,
                                  const std::string& colour) {
    int width = 0;
    int height = 0;
    // If FfFitInside gives 640x360 for a 640x640 box, x is 0 and y is (640-360)/2 = 140; an odd
    // remainder rounds down, leaving the extra pixel below or to the right.
    FfFitInside(sourceWidth, sourceHeight, boxWidth, boxHeight, &width, &height);
    const int x = (boxWidth - width) / 2;
    const int y = (boxHeight - height) / 2;
    return "scale=" + std::to_string(width) + ":" + std::to_string(height) + ",pad=w=" + std::to_string(boxWidth) +
           ":h=" + std::to_string(boxHeight) + ":x=" + std::to_string(x) + ":y=" + std::to_string(y) +
           ":color=" + FfQuoteFilterValue(colour.empty() ? "black" : colour);
}

int FfScalePadFrame(const AVFrame* source, AVFrame* destination, int boxWidth, int boxHeight,
                    const std::string& colour) {
    // The description lambda captures by reference and runs inside RunOnFrame, before this call
    // returns.
    return RunOnFrame(source, destination, [&] {
        return FfScalePadDescription(source->width, source->height, boxWidth, boxHeight, colour);
    });
}

std::string FfDrawTextDescription(const std::string& text, int x, int y, unsigned fontSize,
                                  const std::string& fontColour, const std::string& fontName,
                                  const std::string& fontFile) {
    // The text is escaped for drawtext and wrapped in single quotes; the font size is passed
    // through as given.
    std::string description = "drawtext=text='" + FfEscapeDrawText(text) + "':x=" + std::to_string(x) +
                              ":y=" + std::to_string(y) + ":fontsize=" + std::to_string(fontSize);
    if (!fontColour.empty())
        description += ":fontcolor=" + FfQuoteFilterValue(fontColour);
    if (!fontName.empty())
        description += ":font=" + FfQuoteFilterValue(fontName);
    else if (!fontFile.empty())
        description += ":fontfile=" + FfQuoteFilterValue(fontFile);
    return description;
}

int FfDrawText(const AVFrame* source, AVFrame* destination, const std::string& text, int x, int y, unsigned fontSize,
               const std::string& fontColour, const std::string& fontName, const std::string& fontFile) {
    // An empty text skips the graph, but the frames are still checked and the destination gets a
    // reference to the source.
    if (text.empty()) {
        int rc = FfCheckVideoFrames(source, destination);
        return rc < 0 ? rc : FfHandOverReference(destination, source);
    }
    return RunOnFrame(source, destination,
                      [&] { return FfDrawTextDescription(text, x, y, fontSize, fontColour, fontName, fontFile); });
}

int FfOverlayFrame(const AVFrame* base, AVFrame* destination, const AVFrame* overlay, int x, int y) {
    // Base and overlay are each checked against the destination before the graph runs.
    int rc = FfCheckVideoFrames(base, destination);
    if (rc < 0)
        return rc;
    rc = FfCheckVideoFrames(overlay, destination);
    if (rc < 0)
        return rc;
    // For x 10, y 20 on a yuv420p base this gives
    // "[in1][in2]overlay=x=10:y=20,format=pix_fmts='yuv420p'"; the format filter brings overlay's
    // output back to the base's format, which the sink asks for.
    const std::string description = "[in1][in2]overlay=x=" + std::to_string(x) + ":y=" + std::to_string(y) +
                                    ",format=pix_fmts='" + PixelFormatName(base->format) + "'";
    return FfRunFrameGraph(description, {{"in1", base}, {"in2", overlay}}, base->format, destination);
}

int FfRotateFrame(const AVFrame* source, AVFrame* destination, double angle) {
    return RunOnFrame(source, destination, [angle] {
        std::ostringstream text;
        // The classic locale keeps a dot as decimal separator whatever the global locale is; with
        // the default precision of six significant digits, 0.123456789 prints as "0.123457".
        text.imbue(std::locale::classic());
        text << angle;
        return "rotate=angle=" + text.str();
    });
}

int FfFlipFrame(const AVFrame* source, AVFrame* destination, FfFlipDirection direction) {
    // Any direction other than Vertical gives hflip.
    return RunOnFrame(source, destination,
                      [direction] { return std::string(direction == FfFlipDirection::Vertical ? "vflip" : "hflip"); });
}
