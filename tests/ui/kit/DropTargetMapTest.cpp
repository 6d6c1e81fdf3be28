/*
 * Tests a map that routes a host window's drag events to drop targets registered for its controls.
 * The fixture lays out controls a (with the child inner), b and plain, and registers a recording
 * target for a and b only. The tests drive the map through the host's drag handler and read the
 * log to see which target got enter, over, leave and drop. A point over a child counts for the
 * registered control that contains it, and plain, which has no target, refuses the drag.
 */
#include "ui/kit/SDropTargetMap.h"

#include <string>
#include <vector>

#include "tests/ui/kit/ProgramControlsFixture.h"

namespace SOUI {
namespace {

// A control's drop target that records "name:enter", "name:over", "name:leave" and
// "name:drop" and takes every drag with link.
class RecordingTarget : public IKitDropTarget {
public:
    RecordingTarget(std::string name, std::vector<std::string>* log) : m_name(std::move(name)), m_log(log) {}
    // Accepts whatever is offered, answering link every time.
    DWORD DragEnter(const std::vector<std::wstring>&, DWORD, CPoint) override {
        m_log->push_back(m_name + ":enter");
        return KIT_DROPEFFECT_LINK;
    }
    DWORD DragOver(DWORD, CPoint) override {
        m_log->push_back(m_name + ":over");
        return KIT_DROPEFFECT_LINK;
    }
    void DragLeave() override { m_log->push_back(m_name + ":leave"); }
    HRESULT Drop(const std::vector<std::wstring>&, DWORD, CPoint, DWORD* effect) override {
        m_log->push_back(m_name + ":drop");
        *effect = KIT_DROPEFFECT_LINK;
        return S_OK;
    }

private:
    std::string m_name;
    std::vector<std::string>* m_log;
};

class DropTargetMapTest : public ProgramControlTest {
protected:
    void SetUp() override {
        MakeHost(R"(<SOUI width="300" height="100"><root colorBkgnd="#FFFFFF">
  <window name="a" pos="0,0,100,100"><window name="inner" pos="10,10,50,50"/></window>
  <window name="b" pos="100,0,200,100"/>
  <window name="plain" pos="200,0,300,100"/>
</root></SOUI>)");
        m_host->Paint();
        const std::pair<const char*, const wchar_t*> names[] = {{"a", L"a"}, {"b", L"b"}};
        for (const auto& [name, wide] : names) {
            // Adopt takes the new object's reference, which ends with this loop body, so
            // afterwards the targets are reached only through the map.
            SAutoRefPtr<IKitDropTarget> target = SAutoRefPtr<IKitDropTarget>::Adopt(new RecordingTarget(name, &log));
            m_map->Register(Find<SWindow>(wide), target.get());
        }
    }
    void TearDown() override { m_map.reset(); }
    std::unique_ptr<SDropTargetMap> m_map = std::make_unique<SDropTargetMap>();
    std::vector<std::string> log;
    const std::vector<std::wstring> m_paths = {L"/srv/a.mp3"};
};

TEST_F(DropTargetMapTest, ThePointerEntersOverAndLeavesTheTargetsItCrosses) {
    IHostDragHandler* handler = IHostDragHandler::Get(Hwnd());
    ASSERT_EQ(handler, m_map.get());  // the first registration made the map the host's handler
    // Copy is offered too, but the targets answer link.
    const DWORD offered = KIT_DROPEFFECT_COPY | KIT_DROPEFFECT_LINK;
    struct Step {
        int x;
        DWORD effect;
        std::vector<std::string> log;
    } steps[] = {
        {20, KIT_DROPEFFECT_LINK, {"a:enter"}},  // on a child of "a"
        {80, KIT_DROPEFFECT_LINK, {"a:over"}},   {150, KIT_DROPEFFECT_LINK, {"a:leave", "b:enter"}},
        {250, KIT_DROPEFFECT_NONE, {"b:leave"}},  // no target there
        {260, KIT_DROPEFFECT_NONE, {}},          {120, KIT_DROPEFFECT_LINK, {"b:enter"}},
    };
    // Each step depends on the target the step before left current. Moving to another target logs
    // a leave before the next enter, and moving within the empty area logs nothing.
    for (const Step& step : steps) {
        SCOPED_TRACE(step.x);
        log.clear();
        EXPECT_EQ(handler->DragOver(m_paths, offered, CPoint(step.x, 50)), step.effect);
        EXPECT_EQ(log, step.log);
    }
    log.clear();
    // Leaving the window leaves the current target once; a second leave finds none and logs
    // nothing.
    handler->DragLeave();  // out of the window
    EXPECT_EQ(log, std::vector<std::string>{"b:leave"});
    log.clear();
    handler->DragLeave();
    EXPECT_TRUE(log.empty());
}

TEST_F(DropTargetMapTest, ADropGoesToTheTargetUnderItAndAHiddenOneGetsNothing) {
    IHostDragHandler* handler = IHostDragHandler::Get(Hwnd());
    handler->DragOver(m_paths, KIT_DROPEFFECT_LINK, CPoint(20, 50));
    log.clear();
    // The drop itself moves the drag from a to b before dropping, and clears the current target
    // afterwards.
    EXPECT_TRUE(handler->Drop(m_paths, KIT_DROPEFFECT_LINK, CPoint(150, 50)));
    EXPECT_EQ(log, (std::vector<std::string>{"a:leave", "b:enter", "b:drop"}));
    EXPECT_EQ(m_map->GetDragTarget(), nullptr);

    // Once hidden, a takes no drags at its own area or at its child's.
    Find<SWindow>(L"a")->SetVisible(false);
    m_host->Paint();
    log.clear();
    EXPECT_EQ(handler->DragOver(m_paths, KIT_DROPEFFECT_LINK, CPoint(20, 50)), KIT_DROPEFFECT_NONE);
    EXPECT_FALSE(handler->Drop(m_paths, KIT_DROPEFFECT_LINK, CPoint(20, 50)));
    // Starting at 99 shows that Drop writes the effect even when it refuses.
    DWORD effect = 99;
    EXPECT_FALSE(m_map->Drop(Find<SWindow>(L"inner"), m_paths, KIT_DROPEFFECT_LINK, CPoint(20, 50), &effect));
    EXPECT_EQ(effect, static_cast<DWORD>(KIT_DROPEFFECT_NONE));
    EXPECT_TRUE(log.empty());
}

TEST_F(DropTargetMapTest, AMapGoneIsNoLongerTheHostsHandler) {
    m_map.reset();
    EXPECT_EQ(IHostDragHandler::Get(Hwnd()), nullptr);
}

}  // namespace
}  // namespace SOUI
