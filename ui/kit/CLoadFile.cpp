#include "ui/kit/CLoadFile.h"

#include <algorithm>

#include "platform/win/UnicodeCodec.h"
#include "platform/win/WinMessages.h"
#include "ui/kit/CASyncBitmap.h"
#include "ui/kit/CImageDownload.h"
#include "ui/kit/SImageWndEx.h"

namespace SOUI {
namespace {

// prefix: lower-case ASCII.
bool StartsWithNoCase(const std::wstring& text, const wchar_t* prefix) {
    for (size_t i = 0; prefix[i]; ++i) {
        if (i >= text.size())
            return false;
        const wchar_t c = text[i] >= L'A' && text[i] <= L'Z' ? wchar_t(text[i] - L'A' + L'a') : text[i];
        if (c != prefix[i])
            return false;
    }
    return true;
}

}  // namespace

CLoadFile::CLoadFile(std::wstring url, HWND host, std::shared_ptr<CASyncBitmap> holder, const void* control)
    : m_url(std::move(url)),
      m_host(host),
      m_holder(std::move(holder)),
      m_control(control) {}

void CLoadFile::SetBounds(int connectTimeoutMs, int sendTimeoutMs, int receiveTimeoutMs, int retries) {
    m_connectTimeoutMs = connectTimeoutMs;
    m_sendTimeoutMs = sendTimeoutMs;
    m_receiveTimeoutMs = receiveTimeoutMs;
    m_retries = retries;
}

// With retries of 0 or less the loop never runs and the result is false; a stop between attempts
// ends the loop before the next one.
bool CLoadFile::Run() {
    for (int attempt = 0; attempt < m_retries && !m_stopped; ++attempt)
        if (LoadOnce())
            return true;
    return false;
}

bool CLoadFile::Stop() {
    m_stopped = true;
    return true;
}

bool CLoadFile::LoadOnce() {
    bool ok = false;
    if (StartsWithNoCase(m_url, L"file:///"))
        ok = m_holder->LoadFromFile(m_url.substr(7));  // the path keeps its leading '/'
    else
        ok = DownloadByCurl() || DownloadByStream();
    if (ok && !m_stopped && IsWindow(m_host))
        PostMessageW(m_host, WM_IMAGE_LOADED, 0, reinterpret_cast<LPARAM>(m_control));
    return ok;
}

bool CLoadFile::DownloadByCurl() {
    if (m_url.empty() || m_stopped)
        return false;
    CImageDownload query(CImageDownload::Road::Query, CASyncBitmap::kMaxBytes, &m_stopped);
    query.setUrl(platform::WideToUtf8(m_url));
    // Time-outs of 0 or less are raised to 1 ms.
    query.setConnectTimeout(std::max(1, m_connectTimeoutMs));
    query.setTimeout(std::max(1, m_receiveTimeoutMs));
    if (!query.request() || m_stopped)
        return false;
    // The flag is checked again after decoding, so a stop during the decode reports failure and
    // LoadOnce posts no notice.
    return m_holder->LoadFromMemory(query.getResponse(), query.getResponseSize()) && !m_stopped;
}

bool CLoadFile::DownloadByStream() {
    if (m_url.empty() || m_stopped)
        return false;
    CImageDownload stream(CImageDownload::Road::Stream, CASyncBitmap::kMaxBytes, &m_stopped);
    stream.setUrl(platform::WideToUtf8(m_url));
    stream.setConnectTimeout(std::max(1, m_connectTimeoutMs));
    // The send and receive time-outs bound a transfer that stops moving.
    stream.setStallLimit(std::max({1, m_sendTimeoutMs, m_receiveTimeoutMs}));
    if (!stream.request() || m_stopped)
        return false;
    return m_holder->LoadFromMemory(stream.getResponse(), stream.getResponseSize()) && !m_stopped;
}

}  // namespace SOUI
