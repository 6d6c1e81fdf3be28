#include "platform/kit/IKitBackend.h"

#include <chrono>

#include "platform/win/WinMessages.h"

namespace SOUI {
namespace {

IKitBackend*& ThreadBackend() {
    thread_local IKitBackend* backend = nullptr;
    return backend;
}

}  // namespace

bool IKitBackend::SetTimer(HWND hwnd, UINT_PTR id, UINT elapse) { return ::SetTimer(hwnd, id, elapse) != 0; }

void IKitBackend::KillTimer(HWND hwnd, UINT_PTR id) { ::KillTimer(hwnd, id); }

int64_t IKitBackend::GetTickMs() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void IKitBackend::RequestClipboardText(std::function<void(bool, const std::wstring&)> done) {
    std::wstring text;
    const bool ok = GetClipboardText(&text);
    if (done)
        done(ok, text);
}

FileChooserAnswer IKitBackend::RunFileChooser(const FileChooserRequest& request, std::vector<std::wstring>* paths) {
    return ChooseFiles(request, paths) ? FileChooserAnswer::Picked : FileChooserAnswer::Cancelled;
}

IKitBackend* GetThreadBackend() { return ThreadBackend(); }

IKitBackend* SetThreadBackend(IKitBackend* backend) { return std::exchange(ThreadBackend(), backend); }

}  // namespace SOUI
