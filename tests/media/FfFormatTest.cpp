/*
 * Exercises the container layer: choosing an encoder from an output name's extension, adding
 * streams and encoders to an output, and creating outputs. It also covers opening inputs
 * restricted to plain local files, reading and writing packets, and the timestamp and rational
 * helpers. An output goes through create, add streams, write header, write packets, flush with a
 * null packet, then write trailer. Written files go into CTempFolder folders, and FfWriteTestMedia
 * produces the input files.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

extern "C" {
#include <libavutil/channel_layout.h>
}

#include "media/FfCodec.h"
#include "media/FfCommon.h"
#include "media/FfFormat.h"
#include "tests/media/FfTestMedia.h"

namespace {

TEST(FfCodecForOutput, ChoosesByTheContainersExtensions) {
    // For .mkv video the expected answer is Matroska's own default video codec, read from the
    // library rather than fixed in the table.
    const AVOutputFormat* matroska = av_guess_format("matroska", nullptr, nullptr);
    ASSERT_NE(nullptr, matroska);
    // Each extension maps to a codec per media kind; a name with no extension, or an empty name,
    // gives AV_CODEC_ID_NONE.
    const struct {
        const char* name;
        int kind;
        AVCodecID expected;
    } rows[] = {
        {"clip.flv", AVMEDIA_TYPE_VIDEO, AV_CODEC_ID_H264},
        {"clip.avi", AVMEDIA_TYPE_VIDEO, AV_CODEC_ID_H264},
        {"clip.wmv", AVMEDIA_TYPE_VIDEO, AV_CODEC_ID_MPEG4},
        {"clip.webm", AVMEDIA_TYPE_VIDEO, AV_CODEC_ID_VP8},
        {"clip.mkv", AVMEDIA_TYPE_AUDIO, AV_CODEC_ID_AAC},
        {"clip.mkv", AVMEDIA_TYPE_VIDEO, matroska->video_codec},
        {"tone.mp3", AVMEDIA_TYPE_AUDIO, AV_CODEC_ID_MP3},
        {"tone.wav", AVMEDIA_TYPE_AUDIO, AV_CODEC_ID_PCM_S16LE},
        {"still.png", AVMEDIA_TYPE_VIDEO, AV_CODEC_ID_PNG},
        {"still.jpg", AVMEDIA_TYPE_VIDEO, AV_CODEC_ID_MJPEG},
        {"noextension", AVMEDIA_TYPE_VIDEO, AV_CODEC_ID_NONE},
        {"noextension", AVMEDIA_TYPE_AUDIO, AV_CODEC_ID_NONE},
        {"", AVMEDIA_TYPE_AUDIO, AV_CODEC_ID_NONE},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.name << " kind " << row.kind);
        EXPECT_EQ(row.expected, FfCodecForOutput(row.name, row.kind));
    }
    // Encoders that need one format report it, such as RGB24 for PNG and S16 for WAV; -1 means the
    // name fixes none.
    EXPECT_EQ(AV_PIX_FMT_RGB24, FfEncoderPixelFormat("still.png"));
    EXPECT_EQ(AV_SAMPLE_FMT_S16, FfEncoderSampleFormat("tone.wav"));
    EXPECT_EQ(-1, FfEncoderPixelFormat("noextension"));
    EXPECT_EQ(-1, FfEncoderSampleFormat(""));
}

TEST(FfAddAudioStream, WmaWithoutBitRateGetsOneFromTheSampleRate) {
    const struct {
        int sampleRate;
        int64_t bitRate;
    } rows[] = {{22050, 176000}, {6000, 64000}, {44100, 352000}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.sampleRate);
        CTempFolder folder;
        // With an empty format name, the container is chosen from the .wma extension.
        FfOutputPtr output = FfCreateOutput(folder.File("tone.wma"), std::string(), nullptr);
        ASSERT_TRUE(output);
        FfCodecContextPtr encoder;
        AVStream* stream =
            FfAddAudioStream(output.get(), &encoder, AV_CODEC_ID_WMAV2, AV_CH_LAYOUT_MONO, AV_SAMPLE_FMT_FLTP,
                             row.sampleRate, 0, AVRational{1, row.sampleRate}, nullptr);
        ASSERT_NE(nullptr, stream);
        // Audio streams hand back an opened encoder through the out parameter.
        ASSERT_TRUE(encoder);
        EXPECT_EQ(row.bitRate, stream->codecpar->bit_rate);
        EXPECT_EQ(row.sampleRate, stream->codecpar->sample_rate);
        EXPECT_EQ(1, stream->codecpar->ch_layout.nb_channels);
    }
}

TEST(FfAddStream, OpensEncodersOnlyForAudioAndVideo) {
    CTempFolder folder;
    FfOutputPtr output = FfCreateOutput(folder.File("clip.mkv"), std::string(), nullptr);
    ASSERT_TRUE(output);
    FfCodecParametersPtr parameters(avcodec_parameters_alloc());
    // This placeholder context shows that the call resets the pointer even when it adds no
    // encoder.
    FfCodecContextPtr encoder = FfCodecContextPtr(avcodec_alloc_context3(nullptr));  // must be replaced

    parameters->codec_type = AVMEDIA_TYPE_UNKNOWN;
    // An unknown media type adds nothing: the result is null, the encoder is cleared and the
    // stream count stays zero.
    EXPECT_EQ(nullptr,
              FfAddStream(output.get(), &encoder, parameters.get(), AVRational{0, 1}, AVRational{1, 1000}, nullptr));
    EXPECT_FALSE(encoder);
    EXPECT_EQ(0u, output->nb_streams);

    encoder.reset(avcodec_alloc_context3(nullptr));
    parameters->codec_type = AVMEDIA_TYPE_SUBTITLE;
    parameters->codec_id = AV_CODEC_ID_SUBRIP;
    // A subtitle stream is added with the given parameters but gets no encoder, and its time base
    // stays at the requested 1/1000.
    AVStream* subtitles =
        FfAddStream(output.get(), &encoder, parameters.get(), AVRational{0, 1}, AVRational{1, 1000}, nullptr);
    ASSERT_NE(nullptr, subtitles);
    EXPECT_FALSE(encoder);
    EXPECT_EQ(AV_CODEC_ID_SUBRIP, subtitles->codecpar->codec_id);
    EXPECT_EQ(1000, subtitles->time_base.den);

    // A null output or null parameters give a null stream.
    EXPECT_EQ(nullptr, FfAddStream(nullptr, &encoder, parameters.get(), AVRational{0, 1}, AVRational{1, 1}, nullptr));
    EXPECT_EQ(nullptr, FfAddStream(output.get(), &encoder, nullptr, AVRational{0, 1}, AVRational{1, 1}, nullptr));
}

TEST(FfCreateOutput, UnwritableFolderGivesNoOutput) {
    CTempFolder folder;
    // A "folder" that is a file cannot take new files, whatever the rights.
    const std::string plainFile = folder.File("plain");
    WriteBytes(plainFile, "x");
    const std::string locked = folder.File("locked");
    // Mode 0500 gives the owner read and execute but no write.
    ASSERT_EQ(0, mkdir(locked.c_str(), 0500));
    // Both paths must fail: one sits under a regular file, the other under a folder that does not
    // exist.
    std::vector<std::string> paths = {plainFile + "/src_split_0.mp3", folder.File("missing/src_split_0.mp3")};
    if (access(locked.c_str(), W_OK) != 0)  // rights that ignore folder permissions pass it
        paths.push_back(locked + "/src_split_0.mp3");
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(FfCreateOutput(path, std::string(), nullptr));
    }
    // Without an extension no container can be guessed; naming "mp3" as the format lets the same
    // path open.
    EXPECT_FALSE(FfCreateOutput(folder.File("noextension"), std::string(), nullptr));
    EXPECT_TRUE(FfCreateOutput(folder.File("noextension"), "mp3", nullptr));
}

TEST(FfOpenInput, OpensLocalFilesOnly) {
    CTempFolder folder;
    const std::string tone = folder.File("tone.wav");
    ASSERT_EQ(0, FfWriteTestMedia(tone, {0.5, 8000, 1, AV_CODEC_ID_NONE, 0, 0, 25, AV_CODEC_ID_MPEG4}));
    // A plain local file opens with no format and no options.
    EXPECT_TRUE(FfOpenInput(tone, nullptr, nullptr));
    // Names FFmpeg would otherwise read as protocols (a slice of a file, two
    // files joined, a network address) are plain file names here.
    const std::string names[] = {
        "subfile,,start,0,end,100,,:" + tone,
        "concat:" + tone + "|" + tone,
        "http://127.0.0.1:9/tone.wav",
        "",
        folder.File("missing.wav"),
        folder.Path(),
        folder.File("pipe.wav"),
        "/dev/zero",
    };
    // Opening a named pipe would wait for a writer that never comes.
    ASSERT_EQ(0, mkfifo(folder.File("pipe.wav").c_str(), 0600));
    // Each name must fail: protocol-style names, an empty name, a missing file, a folder, a FIFO
    // and a device file.
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(FfOpenInput(name, nullptr, nullptr));
    }
    // A caller's options cannot widen the protocols either.
    AVDictionary* options = nullptr;
    // The whitelist asks for subfile and concat on top of file.
    av_dict_set(&options, "protocol_whitelist", "file,subfile,concat", 0);
    FfDictionaryPtr owner(options);
    EXPECT_FALSE(FfOpenInput("subfile,,start,0,end,100,,:" + tone, nullptr, options));
    // The same options still let a plain file open.
    EXPECT_TRUE(FfOpenInput(tone, nullptr, options));
}

TEST(FfOpenInput, InterruptStopsOpeningAndReading) {
    CTempFolder folder;
    const std::string tone = folder.File("tone.wav");
    ASSERT_EQ(0, FfWriteTestMedia(tone, {0.5, 8000, 1, AV_CODEC_ID_NONE, 0, 0, 25, AV_CODEC_ID_MPEG4}));
    int stop = 1;
    // The callback returns the flag, so any nonzero stop tells FFmpeg to abort the operation that
    // is polling it.
    const AVIOInterruptCB interrupt{[](void* flag) { return *static_cast<int*>(flag); }, &stop};
    // With stop already set, opening itself fails.
    EXPECT_FALSE(FfOpenInput(tone, nullptr, nullptr, &interrupt));

    stop = 0;
    FfInputPtr input = FfOpenInput(tone, nullptr, nullptr, &interrupt);
    ASSERT_TRUE(input);
    FfPacketPtr packet = FfAllocPacket();
    // Setting the flag after a successful open makes reads fail with AVERROR_EXIT; the guard of
    // 1000 reads ends the loop if the flag were never seen.
    stop = 1;
    int rc = 0;
    for (int guard = 0; guard < 1000 && rc == 0; ++guard)
        rc = FfReadPacket(input.get(), packet.get());
    EXPECT_EQ(AVERROR_EXIT, rc);
}

TEST(FfReadPacket, ReadsToTheEndAndFindsStreamsByKind) {
    CTempFolder folder;
    const std::string clip = folder.File("clip.avi");
    // The clip has only a video stream, so the audio lookup below finds nothing.
    ASSERT_EQ(0, FfWriteTestMedia(clip, {0.4, 8000, 0, AV_CODEC_ID_NONE, 32, 32, 10, AV_CODEC_ID_MPEG4}));
    FfInputPtr input = FfOpenInput(clip, nullptr, nullptr);
    ASSERT_TRUE(input);
    // Stream info is gathered before streams are searched by kind.
    ASSERT_GE(FfFindStreamInfo(input.get()), 0);
    EXPECT_EQ(nullptr, FfFindStream(input.get(), AVMEDIA_TYPE_AUDIO));
    EXPECT_EQ(nullptr, FfFindStream(nullptr, AVMEDIA_TYPE_VIDEO));
    ASSERT_NE(nullptr, FfFindStream(input.get(), AVMEDIA_TYPE_VIDEO));

    FfPacketPtr packet = FfAllocPacket();
    int packets = 0;
    int rc = 0;
    // Read until a nonzero code; the cap of 1000 packets keeps the loop finite.
    while ((rc = FfReadPacket(input.get(), packet.get())) == 0 && packets < 1000)
        ++packets;
    EXPECT_EQ(AVERROR_EOF, rc);
    // Each successful read gives one packet, and this clip holds four.
    EXPECT_EQ(4, packets);
    EXPECT_EQ(AVERROR(EINVAL), FfReadPacket(nullptr, packet.get()));
    // A null input or a null packet gives AVERROR(EINVAL).
    EXPECT_EQ(AVERROR(EINVAL), FfReadPacket(input.get(), nullptr));
}

TEST(FfWritePacket, NullPacketFlushesAndTheCallerKeepsItsPacket) {
    CTempFolder folder;
    FfOutputPtr output = FfCreateOutput(folder.File("tone.wav"), std::string(), nullptr);
    ASSERT_TRUE(output);
    FfCodecContextPtr encoder;
    // 16-bit mono PCM at 8000 Hz, so one sample is 2 bytes.
    AVStream* stream = FfAddAudioStream(output.get(), &encoder, AV_CODEC_ID_PCM_S16LE, AV_CH_LAYOUT_MONO,
                                        AV_SAMPLE_FMT_S16, 8000, 0, AVRational{1, 8000}, nullptr);
    ASSERT_NE(nullptr, stream);
    // The header must be written before any packet.
    ASSERT_EQ(0, FfWriteHeader(output.get(), nullptr));
    FfPacketPtr packet = FfAllocPacket();
    // 160 bytes are 80 samples of 2 bytes, which matches the duration of 80 ticks at 1/8000.
    ASSERT_EQ(0, av_new_packet(packet.get(), 160));
    packet->pts = packet->dts = 0;
    packet->duration = 80;
    packet->stream_index = stream->index;
    EXPECT_EQ(0, FfWritePacket(output.get(), packet.get()));
    // After the write, the caller's packet still has its size.
    EXPECT_EQ(160, packet->size);
    // A null packet flushes buffered packets and returns 0.
    EXPECT_EQ(0, FfWritePacket(output.get(), nullptr));
    EXPECT_EQ(0, FfWriteTrailer(output.get()));
    // A null output is refused at every step.
    EXPECT_EQ(AVERROR(EINVAL), FfWritePacket(nullptr, packet.get()));
    EXPECT_EQ(AVERROR(EINVAL), FfWriteHeader(nullptr, nullptr));
    EXPECT_EQ(AVERROR(EINVAL), FfWriteTrailer(nullptr));
}

TEST(FfRescaleTs, ConvertsSetStampsAndLeavesUnsetOnes) {
    FfFramePtr frame = FfAllocFrame();
    // An unset frame keeps its AV_NOPTS_VALUE stamps and zero duration, and the call still
    // succeeds.
    EXPECT_TRUE(FfRescaleFrameTs(frame.get(), AVRational{1, 1000}, AVRational{1, 16000}));
    EXPECT_EQ(AV_NOPTS_VALUE, frame->pts);
    EXPECT_EQ(AV_NOPTS_VALUE, frame->pkt_dts);
    EXPECT_EQ(0, frame->pkt_duration);

    frame->pts = 1000;
    frame->pkt_dts = 500;
    frame->pkt_duration = 20;
    // Going from 1/1000 to 1/16000, each tick becomes 16 ticks: 1000 becomes 16000, 500 becomes
    // 8000 and 20 becomes 320.
    EXPECT_TRUE(FfRescaleFrameTs(frame.get(), AVRational{1, 1000}, AVRational{1, 16000}));
    EXPECT_EQ(16000, frame->pts);
    EXPECT_EQ(8000, frame->pkt_dts);
    EXPECT_EQ(320, frame->pkt_duration);
    EXPECT_FALSE(FfRescaleFrameTs(nullptr, AVRational{1, 1}, AVRational{1, 2}));

    FfPacketPtr packet = FfAllocPacket();
    packet->pts = 2;
    // A pts of 2 at 1/2 is one second, which is 16000 ticks of 1/16000.
    EXPECT_TRUE(FfRescalePacketTs(packet.get(), AVRational{1, 2}, AVRational{1, 16000}));
    EXPECT_EQ(16000, packet->pts);
    EXPECT_FALSE(FfRescalePacketTs(nullptr, AVRational{1, 1}, AVRational{1, 2}));
}

TEST(FfRational, ReducesWithinThirtyTwoBits) {
    // Fractions are reduced by their common divisor, so 6/4 becomes 3/2 and 0/5 becomes 0/1.
    // 2^40/1 does not fit in 32 bits and is clamped to 2147483647/1.
    const struct {
        int64_t numerator;
        int64_t denominator;
        AVRational expected;
    } rows[] = {
        {6, 4, {3, 2}},
        {16000, 1000, {16, 1}},
        {0, 5, {0, 1}},
        {int64_t{1} << 40, 1, {2147483647, 1}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.numerator << "/" << row.denominator);
        AVRational reduced = FfReduceRational(row.numerator, row.denominator);
        EXPECT_EQ(row.expected.num, reduced.num);
        EXPECT_EQ(row.expected.den, reduced.den);
    }
    // FfErrorText returns FFmpeg's text for an error code.
    EXPECT_EQ("End of file", FfErrorText(AVERROR_EOF));
}

}  // namespace
