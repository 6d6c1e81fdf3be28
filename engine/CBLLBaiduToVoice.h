#pragma once

#include <atomic>
#include <string>

#include "engine/CAudioFormatSettings.h"
#include "foundation/FileHandle.h"

// Speaks one piece of a long document (at most 450 characters) through the Baidu speech REST
// service and appends the audio (raw PCM, 16 kHz, 16-bit, mono) to the job's PCM work file.
// The page's voice settings are mapped onto the service's options when the object is made.
//
// Only a reply that is audio is written: a successful HTTP status, a Content-Type of audio and
// a non-empty body. A service error ("err_no"), an error page or an empty body fails the run
// with the reply's text as the error text: all of it read as UTF-8 (or, when it is no UTF-8,
// the ANSI code page), in one line (see OneLineText), at most 1000 characters; a failed transfer
// fails it with "请求服务失败：" and the transport's reason; a stop fails it with an empty
// error text. The account values and the token held are taken out of any error text (never
// by asking for the token again).
// A write that falls short is undone, so the work file only ever grows by whole replies.
//
// Lives on the conversion worker thread for one piece; another thread may only set the stop
// flag handed in (borrowed, it must outlive the object).
class CBLLBaiduToVoice {
public:
    CBLLBaiduToVoice(const CAudioFormatSettings& settings, const std::wstring& text);
    virtual ~CBLLBaiduToVoice();
    CBLLBaiduToVoice(const CBLLBaiduToVoice&) = delete;
    CBLLBaiduToVoice& operator=(const CBLLBaiduToVoice&) = delete;

    // Opens the PCM work file for appending; false when it cannot be opened.
    bool OpenOutput(const std::wstring& path);
    void CloseOutput();
    // The account for the next Run.
    void SetAccount(const std::string& appId, const std::string& secretKey, const std::string& apiKey);
    void SetStopFlag(const std::atomic<bool>* stop) { m_stop = stop; }

    // One text-to-audio request; true when its audio was appended (dropped when no output
    // file is open).
    virtual bool Run();
    std::wstring GetError() const { return m_error; }

    // The service's options as sent.
    int GetVol() const { return m_vol; }
    int GetPit() const { return m_pit; }
    int GetSpd() const { return m_spd; }
    int GetPer() const { return m_per; }

    // Volume slider 0..20 to "vol": volume × 5 ÷ 100 × 10, truncated.
    static int MapVolume(int volume);
    // Speed index 1..16 to "spd": 6 gives 5; below, index − 1; above, (index − 6) ÷ 10 × 5 + 5,
    // truncated.
    static int MapSpeed(int speedIndex);
    // Tone −10..10 to "pit": tone ÷ 10 × 5 + 5, truncated toward zero.
    static int MapTone(int tone);

private:
    // Appends the audio in one write; a short write is cut back off. False when it fell short.
    bool AppendAudio(const std::string& audio);
    // The reply's text for the error text, with the account values and the token masked.
    std::wstring ErrorTextOf(const std::string& reply, const std::string& token) const;
    // The text with every account value and the token replaced by a mask.
    std::wstring WithSecretsMasked(std::wstring text, const std::string& token) const;

    std::wstring m_error;
    int m_vol;
    int m_pit;
    int m_spd;
    int m_per;
    std::string m_appId;
    std::string m_secretKey;
    std::string m_apiKey;
    std::wstring m_text;
    UniqueFile m_output;
    const std::atomic<bool>* m_stop = nullptr;
};
