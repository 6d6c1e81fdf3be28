#pragma once

#include <string>
#include <vector>

#include "platform/kit/KitDropEffect.h"
#include "platform/kit/render/CPoint.h"
#include "platform/kit/render/GlibOwners.h"
#include "platform/win/WinTypes.h"

typedef struct _GtkWidget GtkWidget;
typedef struct _GdkDragContext GdkDragContext;
typedef struct _GtkSelectionData GtkSelectionData;

namespace SOUI {

// The drop destination of a host's GtkWindow: drags that offer
// "text/uri-list" (from any client) are handed to the host's drag handler
// (IHostDragHandler) with the list's local paths (SGtkUriList). The list is
// fetched once per drag, at its first motion over the window; each motion
// then asks the handler for the effect at the pointer and answers GTK with it
// (the source's offer as KIT_DROPEFFECT_* bits, the answer back as a
// GdkDragAction). Leaving the window, or a drag given up over it, is
// DragLeave. At the drop the source is answered and told the drop finished
// (never asked to delete its data) before the handler's Drop runs from the
// main loop, since a handler may run a modal loop. A host without a handler
// takes drops through SHostWnd::DropFiles, answered link when offered, else
// copy. A disabled host takes nothing.
//
// Lives as long as its widget (attached as the widget's data). UI thread only.
class SGtkDropDestination {
public:
    // Makes the widget the drop destination of the host window; false without a widget.
    static bool Attach(GtkWidget* widget, HWND hwnd);
    // Local paths dropped at the point (client pixels), without a GTK drag:
    // to the host's handler, else its DropFiles. False when none took them.
    static bool DeliverDrop(HWND hwnd, const std::vector<std::wstring>& paths, DWORD offered, CPoint pt);

    ~SGtkDropDestination();
    SGtkDropDestination(const SGtkDropDestination&) = delete;
    SGtkDropDestination& operator=(const SGtkDropDestination&) = delete;

private:
    SGtkDropDestination(GtkWidget* widget, HWND hwnd) : m_widget(widget), m_hwnd(hwnd) {}

    struct Signals;  // GTK's entry points, in the .cpp

    // Starts following `context` (null: none), leaving the drag followed so far.
    void Follow(GdkDragContext* context);
    // The effect at the last point; tells the handler the pointer moved there.
    DWORD EffectHere();
    void Answer(DWORD effect, unsigned time);
    void Leave();
    void FinishDrop(unsigned time);
    CPoint ClientPoint(int x, int y) const;

    GtkWidget* m_widget;
    HWND m_hwnd;
    GObjectPtr<GdkDragContext> m_context;  // the drag over the window
    bool m_requested = false;              // its uri-list was asked for
    bool m_haveData = false;               // and arrived
    std::vector<std::wstring> m_paths;
    bool m_motionOwed = false;  // a motion waits for the data to be answered
    bool m_dropOwed = false;    // a drop waits for the data
    unsigned m_motionTime = 0;
    unsigned m_dropTime = 0;
    CPoint m_point;              // client pixels
    bool m_handlerTold = false;  // the handler saw the drag (a leave is owed)
    DWORD m_answered = 0;        // the effect GTK was told last
};

}  // namespace SOUI
