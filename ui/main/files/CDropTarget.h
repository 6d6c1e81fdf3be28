#pragma once

#include <string>
#include <vector>

#include "ui/kit/IKitDropTarget.h"
#include "ui/main/files/IFileDropHandler.h"

namespace SOUI {

// The drop target of the file pages' drop areas and lists: local paths
// (absolute, '/'-rooted) go to the handler whole and in order; anything
// else in the drag (a URL, plain text) is skipped, and a drag with no path
// left is refused without a word. The source is answered link when it
// offers it, else copy; never move, so the source never deletes what it
// gave. The handler (not owned) must outlive the target's registrations.
class CDropTarget : public IKitDropTarget {
public:
    explicit CDropTarget(IFileDropHandler* handler) : m_handler(handler) {}

    // The paths of a drag this target takes.
    static std::vector<std::wstring> LocalPaths(const std::vector<std::wstring>& paths);
    // The effect answered for what the source offers.
    static DWORD EffectFor(DWORD offered);

    DWORD DragEnter(const std::vector<std::wstring>& paths, DWORD offered, CPoint pt) override;
    DWORD DragOver(DWORD offered, CPoint pt) override;
    void DragLeave() override { m_accepting = false; }
    HRESULT Drop(const std::vector<std::wstring>& paths, DWORD offered, CPoint pt, DWORD* effect) override;

private:
    IFileDropHandler* m_handler;
    bool m_accepting = false;  // the current drag carries local paths
};

}  // namespace SOUI
