/*
 * Tests CSpeechScript: where its work files go, how Prepare adds head and tail pauses, strips
 * typed markup and turns pause and pinyin marks into markup, which marker flags it leaves, how
 * segments are reached by position and by key, and how the script behaves when two threads use it.
 * Segment builds a segment that holds only text, and Texts reads the texts back in position order.
 * Each case builds a new script, so no case depends on another.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/CSpeechScript.h"
#include "foundation/StrConvert.h"
#include "tests/support/CScopedEnv.h"
#include "tests/support/CTempFolder.h"

namespace {

// Only the text is set; every other field keeps its default.
CAnchorParam Segment(const std::wstring& text) {
    CAnchorParam segment;
    segment.text = text;
    return segment;
}

// Reads by position 0 through Count()-1, not by key.
std::vector<std::wstring> Texts(const CSpeechScript& script) {
    std::vector<std::wstring> texts;
    for (int i = 0; i < script.Count(); ++i)
        texts.push_back(script.Get(i).text);
    return texts;
}

// The break markup that Prepare writes, with the seconds printed to six decimals: kTwo for a
// 2-second pause and kOne for a 1-second pause.
const std::wstring kTwo = L"<break time='2.000000s'/>";
const std::wstring kOne = L"<break time='1.000000s'/>";

TEST(CSpeechScriptTest, WorkFilesLieInThePcmFolder) {
    CTempFolder folder;
    // Held in an optional so the variable can be restored right after construction. The paths
    // checked below must therefore be fixed when the script is constructed.
    std::optional<CScopedEnv> dataHome(std::in_place, "XDG_DATA_HOME", folder.Path());
    CSpeechScript script;
    dataHome.reset();
    const std::wstring pcm = Utf8ToWStr(folder.Path()) + L"/TarvoTextVoiceConverter/pcm/";
    EXPECT_EQ(pcm + L"bgm_pcm.pcm", script.musicPcmFile);
    EXPECT_EQ(pcm + L"voice_pcm.pcm", script.voicePcmFile);
    EXPECT_EQ(pcm + L"mix_pcm.pcm", script.mixPcmFile);
    EXPECT_EQ(1.0, script.musicVolume);
    EXPECT_TRUE(script.GetOutputPath().empty());
}

TEST(CSpeechScriptTest, PrepareOfAnEmptyScriptDoesNothing) {
    CSpeechScript script;
    // Set to 1 beforehand to show that Prepare on an empty script returns 0 and leaves the flag as
    // it was.
    script.hasPauseMarks = 1;
    EXPECT_EQ(0, script.Prepare());
    EXPECT_EQ(1, script.hasPauseMarks);
    EXPECT_EQ(0, script.Count());
}

TEST(CSpeechScriptTest, PausesGoToTheFirstAndLastSegments) {
    struct Case {
        std::vector<std::wstring> texts;
        std::vector<std::wstring> expected;
    } cases[] = {
        {{L"A"}, {kTwo + L"A" + kOne}},
        {{L"A", L"B", L"C"}, {kTwo + L"A", L"B", L"C" + kOne}},
        {{L"A", L"B"}, {kTwo + L"A", L"B" + kOne}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.texts.size());
        CSpeechScript script;
        script.headPause = 2;
        script.tailPause = 1;
        for (size_t i = 0; i < c.texts.size(); ++i)
            script.Set(static_cast<int>(i), Segment(c.texts[i]));
        // A non-empty script prepares with result 1.
        EXPECT_EQ(1, script.Prepare());
        EXPECT_EQ(c.expected, Texts(script));
    }
}

TEST(CSpeechScriptTest, TypedMarkupCharactersAreRemoved) {
    struct Case {
        std::wstring text;
        std::wstring expected;
    } cases[] = {
        {L"Tom's <b>&amp; \"x\"", L"Toms bamp; \"x\""},
        {L"<break time='9s'/>", L"break time=9s/"},
        {L"a[2s]<b", L"a" + kTwo + L"b"},
        {L"中文，标点。", L"中文，标点。"},
        // What stays of a pinyin is escaped for its attribute.
        {L"行[=x\"y]", L"<phoneme alphabet='py' ph='x&quot;y'>行</phoneme>"},
        {L"行[=x'<&>y]", L"<phoneme alphabet='py' ph='xy'>行</phoneme>"},
        {L"行[=hang\n2]", L"<phoneme alphabet='py' ph='hang&#10;2'>行</phoneme>"},
        {L"ab\n[=hang2]c", L"ab\n[=hang2]c"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(WStrToUtf8(c.text));
        CSpeechScript script;
        script.Set(0, Segment(c.text));
        script.Prepare();
        EXPECT_EQ(c.expected, script.Get(0).text);
    }
}

// The flags describe only the latest Prepare: after Clear and a plain segment, both fall back to
// 0.
TEST(CSpeechScriptTest, MarkerFlagsFollowTheLastPrepare) {
    CSpeechScript script;
    script.SetAll({Segment(L"a[2s]b"), Segment(L"行[=hang2]")});
    script.Prepare();
    EXPECT_EQ(1, script.hasPauseMarks);
    EXPECT_EQ(1, script.hasPolyphoneMarks);
    EXPECT_EQ(L"<phoneme alphabet='py' ph='hang2'>行</phoneme>", script.Get(1).text);

    script.Clear();
    script.Set(0, Segment(L"plain"));
    script.Prepare();
    EXPECT_EQ(0, script.hasPauseMarks);
    EXPECT_EQ(0, script.hasPolyphoneMarks);
}

// Two threads each prepare 300 scripts, one with both kinds of marks and one with none. Any flag
// that leaks from the other thread's script counts as wrong.
TEST(CSpeechScriptTest, ScriptsPreparingAtOnceKeepTheirOwnFlags) {
    // A trial listening and a run may prepare their scripts at the same time.
    std::atomic<int> wrong{0};
    auto prepare = [&wrong](const std::wstring& text, int expected) {
        for (int i = 0; i < 300; ++i) {
            CSpeechScript script;
            script.SetAll({Segment(text), Segment(text)});
            script.Prepare();
            if (script.hasPauseMarks != expected || script.hasPolyphoneMarks != expected)
                ++wrong;
        }
    };
    std::thread marked(prepare, L"a[2s]行[=hang2]", 1);
    std::thread plain(prepare, L"plain", 0);
    marked.join();
    plain.join();
    EXPECT_EQ(0, wrong.load());
}

// Get out of range, including -1, gives a default segment: volume 10, speed 100, tone 0 and empty
// text. RemoveAt returns 1 even for an index past the end.
TEST(CSpeechScriptTest, SegmentAccessByPositionAndKey) {
    CSpeechScript script;
    script.SetAll({Segment(L"a"), Segment(L"b"), Segment(L"c")});
    EXPECT_EQ(2, script.Get(2).segmentIndex);

    const CAnchorParam missing = script.Get(script.Count());
    EXPECT_EQ(10, missing.volume);
    EXPECT_EQ(100, missing.speed);
    EXPECT_EQ(0, missing.tone);
    EXPECT_TRUE(missing.text.empty());
    EXPECT_TRUE(script.Get(-1).text.empty());

    EXPECT_EQ(1, script.RemoveAt(1));
    EXPECT_EQ((std::vector<std::wstring>{L"a", L"c"}), Texts(script));
    EXPECT_EQ(1, script.RemoveAt(7));
    // The moved segment keeps its key "2": storing under 2 replaces it.
    script.Set(2, Segment(L"C"));
    EXPECT_EQ((std::vector<std::wstring>{L"a", L"C"}), Texts(script));
    // Key 1 is free after the removal, so this Set appends a third segment.
    script.Set(1, Segment(L"new"));
    EXPECT_EQ((std::vector<std::wstring>{L"a", L"C", L"new"}), Texts(script));

    EXPECT_TRUE(script.Update(0, Segment(L"A")));
    // Only three segments exist, so 3 names none of them and Update returns false.
    EXPECT_FALSE(script.Update(3, Segment(L"x")));
    EXPECT_EQ((std::vector<std::wstring>{L"A", L"C", L"new"}), Texts(script));
}

// The worker alternates Get and SetOutputPath while the test thread reads the path and the count.
// The last write, i = 199, must be the path that remains.
TEST(CSpeechScriptTest, WorkerReadsWhileOutputPathIsWritten) {
    CSpeechScript script;
    script.SetAll({Segment(L"a"), Segment(L"b")});
    std::thread worker([&script] {
        for (int i = 0; i < 200; ++i) {
            (void)script.Get(i % 2);
            script.SetOutputPath(L"/out/" + std::to_wstring(i) + L".mp3");
        }
    });
    for (int i = 0; i < 200; ++i) {
        (void)script.GetOutputPath();
        (void)script.Count();
    }
    worker.join();
    EXPECT_EQ(L"/out/199.mp3", script.GetOutputPath());
}

}  // namespace
