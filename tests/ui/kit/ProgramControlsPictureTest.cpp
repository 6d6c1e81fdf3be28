// The program's own controls with the program's skins, painted headless at
// 100 and 150 percent and compared with their reference pictures.
#ifdef TVC_UI_KIT_PROGRAM_RESOURCES

#include "tests/ui/kit/ProgramResourcesFixture.h"
#include "tests/ui/kit/ReferencePictures.h"

namespace SOUI {
namespace {

// Builds the application from the resource folder named by TVC_UI_KIT_PROGRAM_RESOURCES; the whole
// file compiles only when the build defines that folder.
class ProgramControlsPictureTest : public ProgramFolderTest {
protected:
    ProgramControlsPictureTest() : ProgramFolderTest(TVC_UI_KIT_PROGRAM_RESOURCES) {}
};

TEST_F(ProgramControlsPictureTest, ThreeOfFiveStarsAndASwitchOffAndOn) {
    // The star skins named here are not added by the test, so they must come from the program's
    // global skins the fixture loads.
    AddResource(L"LAYOUT", L"controls", R"(<SOUI size="200,96" title="controls">
  <root colorBkgnd="#FFFFFF" padding="16,16,16,16" layout="vbox" interval="12">
    <starsrating starfore="gs_star1" starchoose="gs_star2" stargap="4" starnums="5" starchoosenums="3"/>
    <window size="-2,24" layout="hbox" interval="16">
      <switchcontrol size="44,24" min="0" max="100" currentState="0"/>
      <switchcontrol size="44,24" min="0" max="100" currentState="1"/>
    </window>
  </root>
</SOUI>)");
    // Each scale gets a fresh host created after SetScale, and its own reference name,
    // program_controls_100 or program_controls_150.
    for (int scale : {100, 150}) {
        SCOPED_TRACE(scale);
        m_backend.SetScale(scale);
        SHostWnd host(L"LAYOUT:controls");
        ASSERT_NE(host.Create(), nullptr);
        host.ShowWindow(SW_SHOW);
        host.Paint();
        CheckAgainstReference(*m_backend.Capture(host.GetHwnd()), "program_controls_" + std::to_string(scale));
    }
}

}  // namespace
}  // namespace SOUI

#endif  // TVC_UI_KIT_PROGRAM_RESOURCES
