#pragma once

#include <functional>
#include <string>

typedef struct _GdkDisplay GdkDisplay;
typedef struct _GdkDragContext GdkDragContext;
typedef struct _GtkWidget GtkWidget;

namespace SOUI {

// A drag source of another client (a second connection to the display, in
// the test's process, shared by every source): a 100 x 100 window at (x, y) of the screen offering
// one "text/uri-list" with the actions given (GdkDragAction bits). A drag is
// a press on it and the pointer moved a step at a time, as a hand would,
// each step paced by a short run of the main loop (XTEST input). It records
// what the destination answered. UI thread only.
class GtkDragSource {
public:
    GtkDragSource(std::string uriList, int actions, int x, int y);
    ~GtkDragSource();
    GtkDragSource(const GtkDragSource&) = delete;
    GtkDragSource& operator=(const GtkDragSource&) = delete;

    // The window is on the screen.
    bool IsShown() const;
    // Pointer to the middle of the source, left button down.
    void Press(const std::function<void(int ms)>& pump);
    // The pointer to (x, y) of the screen in steps of at most `step` pixels.
    void MoveTo(int x, int y, const std::function<void(int ms)>& pump, int step = 30);
    void Release();

    // The action the destination answers now (0: refused or no drag).
    int GetAction() const;
    // The drag ended (dropped or given up) and its last action.
    bool IsEnded() const { return m_ended; }
    int GetEndAction() const { return m_endAction; }
    // The destination asked the source to delete what it gave (a move).
    int GetDeleteCount() const { return m_deletes; }
    // The drop failed (refused, or let go over no destination).
    bool IsFailed() const { return m_failed; }

private:
    struct Signals;

    std::string m_uriList;
    GdkDisplay* m_display = nullptr;  // not owned
    GtkWidget* m_window = nullptr;
    GdkDragContext* m_context = nullptr;  // the drag in progress (a reference)
    int m_x, m_y;
    int m_pointerX = 0, m_pointerY = 0;
    bool m_ended = false;
    int m_endAction = 0;
    int m_deletes = 0;
    bool m_failed = false;
};

}  // namespace SOUI
