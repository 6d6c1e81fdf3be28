#pragma once

#include <memory>
#include <string>

#include "platform/kit/gtk/IGtkWebEngine.h"
#include "platform/kit/render/GlibOwners.h"

typedef struct _WebKitWebContext WebKitWebContext;

namespace SOUI {

// The one network session the web views of a back end share: a WebKit web
// context with its own web and network processes, keeping cookies in one
// SQLite file and local storage (and WebKit's other site data and cache) in
// one folder. Without a file and a folder it keeps nothing on disk.
//
// The views hold it by shared pointer; the context and its processes go when
// the last view and the back end dropped it. UI thread only.
class SGtkWebSession : public IGtkWebSession {
public:
    // Null when WebKit could not make the context.
    static std::shared_ptr<SGtkWebSession> Create(const std::wstring& cookieFile, const std::wstring& storageFolder);
    ~SGtkWebSession() override;
    SGtkWebSession(const SGtkWebSession&) = delete;
    SGtkWebSession& operator=(const SGtkWebSession&) = delete;

    WebKitWebContext* GetContext() const { return m_context.get(); }
    bool Matches(const std::wstring& cookieFile, const std::wstring& storageFolder) const override {
        return cookieFile == m_cookieFile && storageFolder == m_storageFolder;
    }

private:
    SGtkWebSession(WebKitWebContext* context, std::wstring cookieFile, std::wstring storageFolder)
        : m_context(context),
          m_cookieFile(std::move(cookieFile)),
          m_storageFolder(std::move(storageFolder)) {}

    GObjectPtr<WebKitWebContext> m_context;
    std::wstring m_cookieFile;
    std::wstring m_storageFolder;
};

}  // namespace SOUI
