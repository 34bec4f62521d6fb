// The controls page: the controller's picture with its two animations.
// With the switch off, as shipped, no page of the ring leads here.
#include "dr/ObjSMenu.h"

#include "Graphics.h"
#include "QSystem/QUtility/QUTException.h"
#include "Screen/DispMembers.h"
#include "Z2DScreen/Z2DScreen.h"
#include "dr/ScreenAnime.h"
#include "dr/newScreen.h"

namespace dr::newScreen {

namespace {
const char* const kDrObjSMenuContSource = "drObjSMenuCont";
}

bool ObjSMenuCont::doStart(const ::Screen::StartSceneArg* arg) {
    anims->setFrame(0.0f);
    anims->setRepeat(true);
    anims->setSpeed(1.0f);
    anims->start();
    // Its left names the pause pages and its right the map page, as the
    // other pages' arrows name them.
    setArrowTexts("6052_00", "6050_00");
    hideArrows();
    return startPage(arg);
}

void ObjSMenuCont::doCreate(QKRArchive* archive) {
    using ::dr::Screen::DispMemberSMenuCont;
    member = static_cast<DispMemberSMenuCont*>(pageRecord(DispMemberSMenuCont::kOwner, DispMemberSMenuCont::kMember));
    pageScreen = new Z2DScreen::Mgr_tuning;
    if (!pageScreen->set("s_menu_controller.blo", kPageLoadFlags, archive))
        QUTException::panicMissingFile(kDrObjSMenuContSource, __LINE__, "s_menu_controller.blo", "Z2Assert");
    anims = new ::dr::Screen::AnimGroup(2);
    for (const char* file : {"s_menu_controller.btk", "s_menu_controller_02.btk"})
        anims->addScreenAnim(archive, pageScreen, file, sMenuTuning.animSpeed);
    setupArrows(archive, pageScreen);
}

void ObjSMenuCont::goRight() { goToScene(ringNeighbour(kSMenuCont, RingSide::Right, inCave()), true); }

void ObjSMenuCont::goLeft() { goToScene(ringNeighbour(kSMenuCont, RingSide::Left, inCave()), false); }

void ObjSMenuCont::updateLayout() {
    updateArrows();
    setSizeScale(1.0f, 1.0f);
    anims->update();
    placePageScreen();
}

bool ObjSMenuCont::doUpdate() {
    updateLayout();
    const bool ends = checkPageInput();
    pageScreen->animate();
    return ends;
}

void ObjSMenuCont::doDraw(Graphics& gfx) {
    drawPageScreen(gfx);
    drawArrows(gfx);
}

} // namespace dr::newScreen
