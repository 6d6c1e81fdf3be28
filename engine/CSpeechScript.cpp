/*
 * Keeps the ordered segments of a text run behind one mutex and turns their texts into SSML
 * bodies. Segments sit in a keyed list under their position written as text, but are read and
 * replaced by index. Count, Get and Update each lock on their own, so Prepare works segment by
 * segment and takes no lock across the whole list. The three work file paths are fixed once, at
 * construction, from the PCM folder.
 */
#include "engine/CSpeechScript.h"

#include <algorithm>
#include <utility>

#include "engine/SentenceDelimiters.h"
#include "engine/SsmlMarkup.h"
#include "foundation/ProductDataFolder.h"

namespace {

// The name is appended to the folder with no separator added; an unknown folder gives an empty
// path rather than a bare file name.
std::wstring WorkFile(const wchar_t* name) {
    const std::wstring folder = GetPcmFolder();
    return folder.empty() ? std::wstring() : folder + name;
}

// Characters a typed text may not bring into the markup.
void RemoveMarkupCharacters(std::wstring& text) {
    std::erase_if(text, [](wchar_t c) { return c == L'\'' || c == L'&' || c == L'>' || c == L'<'; });
}

}  // namespace

CSpeechScript::CSpeechScript()
    : musicPcmFile(WorkFile(L"bgm_pcm.pcm")),
      voicePcmFile(WorkFile(L"voice_pcm.pcm")),
      mixPcmFile(WorkFile(L"mix_pcm.pcm")) {}

int CSpeechScript::Count() const {
    std::lock_guard lock(m_mutex);
    return m_segments.Size();
}

void CSpeechScript::Set(int position, const CAnchorParam& segment) {
    std::lock_guard lock(m_mutex);
    m_segments.Set(std::to_wstring(position), segment);
}

void CSpeechScript::SetAll(const std::vector<CAnchorParam>& segments) {
    std::lock_guard lock(m_mutex);
    // Keys 0 to n-1 are replaced or appended and nothing is cleared, so a list of 3 given SetAll
    // of 2 still holds its segment under "2" and Count stays 3.
    for (size_t i = 0; i < segments.size(); ++i) {
        CAnchorParam segment = segments[i];
        segment.segmentIndex = static_cast<int>(i);
        m_segments.Set(std::to_wstring(i), segment);
    }
}

void CSpeechScript::Clear() {
    std::lock_guard lock(m_mutex);
    m_segments.Clear();
}

CAnchorParam CSpeechScript::Get(int position) const {
    std::lock_guard lock(m_mutex);
    if (position < 0 || position >= m_segments.Size())
        return CAnchorParam();
    // Looked up by index, not by key: after RemoveAt(0), position 0 holds the segment stored under
    // "1".
    return m_segments.At(position);
}

int CSpeechScript::RemoveAt(int position) {
    std::lock_guard lock(m_mutex);
    m_segments.RemoveAt(position);
    return 1;
}

bool CSpeechScript::Update(int position, const CAnchorParam& segment) {
    std::lock_guard lock(m_mutex);
    if (position < 0 || position >= m_segments.Size())
        return false;
    m_segments.At(position) = segment;
    return true;
}

int CSpeechScript::Prepare() {
    // The count is taken once; if the list shrinks during the loop, Get yields a default segment
    // and Update refuses that position.
    const int count = Count();
    if (count == 0)
        return 0;
    // The flags come with each body, so that two scripts preparing at once never see each
    // other's markers.
    bool pauses = false;
    bool polyphones = false;
    for (int i = 0; i < count; ++i) {
        CAnchorParam segment = Get(i);
        RemoveMarkupCharacters(segment.text);
        // With a single segment, i is both 0 and count - 1, so that one body gets the head and the
        // tail pause.
        const int head = i == 0 ? headPause : 0;
        const int tail = i == count - 1 ? tailPause : 0;
        SsmlBody body = BuildSsmlBody(segment.text, head, tail);
        pauses = pauses || body.hasPauseMarks;
        polyphones = polyphones || body.hasPolyphoneMarks;
        segment.text = std::move(body.text);
        Update(i, segment);
    }
    // Written only after every body is built, from flags local to this call.
    hasPauseMarks = pauses ? 1 : 0;
    hasPolyphoneMarks = polyphones ? 1 : 0;
    return 1;
}

bool CSpeechScript::HasSomethingToSpeak(const std::wstring& text) {
    std::wstring spoken = text;
    // Same order as Prepare: a text of only "<>" loses both characters here, leaves nothing, and
    // counts as silent.
    RemoveMarkupCharacters(spoken);
    StripMarkup(spoken);
    return !HasNothingToSpeak(spoken);
}

bool CSpeechScript::HasSomethingToSpeak(const std::vector<CAnchorParam>& segments) {
    return std::any_of(segments.begin(), segments.end(),
                       [](const CAnchorParam& segment) { return HasSomethingToSpeak(segment.text); });
}

std::wstring CSpeechScript::GetOutputPath() const {
    std::lock_guard lock(m_mutex);
    return m_outputPath;
}

void CSpeechScript::SetOutputPath(const std::wstring& path) {
    std::lock_guard lock(m_mutex);
    m_outputPath = path;
}
