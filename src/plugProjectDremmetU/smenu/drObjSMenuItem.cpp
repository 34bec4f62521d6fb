// The items page: the ship's twelve power-up items in their slots, each
// named when owned and pale with a placeholder name otherwise, and the two
// spray windows with their counts, moved together when one is missing.
#include "dr/ObjSMenu.h"

#include "Graphics.h"
#include "QSystem/Q2D/Q2DPane.h"
#include "QSystem/Q2D/Q2DPicture.h"
#include "QSystem/Q2D/Q2DScreen.h"
#include "QSystem/QUtility/QUTException.h"
#include "Screen/DispMembers.h"
#include "Z2DScreen/Z2DScreen.h"
#include "dr/Counter.h"
#include "dr/ScreenAnime.h"
#include "dr/newScreen.h"

namespace dr::newScreen {

namespace {

const char* const kDrObjSMenuItemSource = "drObjSMenuItem";
using ::Screen::tag;

// Slot i shows the item kSlotItem[i] under the name kSlotName[i].
constexpr int kSlotItem[ObjSMenuItem::kSlots] = {2, 3, 4, 5, 6, 1, 7, 0, 8, 10, 11, 9};
constexpr const char* kSlotName[ObjSMenuItem::kSlots] = {"6122_00", "6119_00", "6126_00", "6116_00",
                                                         "6117_00", "6129_00", "6120_00", "6118_00",
                                                         "6121_00", "6127_00", "6128_00", "6123_00"};
constexpr const char* kPlaceholderName = "6130_00";
constexpr GXColor kOwnedFrameWhite = {0, 110, 176, 255};
constexpr GXColor kOwnedFrameBlack = {0, 0, 100, 255};
constexpr GXColor kPaleIconWhite = {255, 255, 255, ObjSMenuItem::kPaleIconAlpha};
constexpr GXColor kPaleIconBlack = {0, 0, 0, 0};
// One value serves as x and y for both spray panes.
constexpr float kSprayPlace = -27.0f;
constexpr float kItemNsizeX = 0.95f;
constexpr float kItemNsizeY = 0.9f;
// These three shifts are added to a pane's current place, so each may be applied once per created
// page.
constexpr float kSecondWindowUp = -100.0f;
constexpr float kFirstWindowDown = 80.0f;
constexpr float kNoWindowsLeft = -96.0f;
constexpr const char* kItemAnims[5] = {"s_menu_item_l.btk", "s_menu_item_l_02.btk", "s_menu_item_l_03.btk",
                                       "s_menu_item_l_04.btk", "s_menu_item_l_05.btk"};

// The four counts: their first digit pane and their places.
struct ItemCounter {
    const char* pattern;
    std::uint16_t places;
};
// Entry i reads countsShown[i], so this order must stay that of refreshCounts: up, up sub, down,
// down sub.
constexpr ItemCounter kItemCounters[4] = {{"Pup_1", 3}, {"PupS_1", 2}, {"Pdown_1", 3}, {"PdownS_1", 2}};

// Puts the slot number in the last two digits of the stem: slot 7 turns Picon00 into Picon07.
std::uint64_t slotTag(const char* stem, int slot) { return ::dr::Screen::makeTag2Digit(tag(stem), slot); }

Q2DPane* itemPane(Q2DPane* root, std::uint64_t paneTag) { return ::dr::Screen::searchPane(root, paneTag); }

// The counters read unsigned figures, so a negative count becomes 0; a plain cast would turn -1
// into 4294967295.
std::uint32_t itemFigure(std::int32_t value) { return value < 0 ? 0u : static_cast<std::uint32_t>(value); }

} // namespace

bool ObjSMenuItem::doStart(const ::Screen::StartSceneArg* arg) {
    for (::dr::Screen::AnimGroup* group : {anims, sprayAnims}) {
        group->setFrame(0.0f);
        group->setRepeat(true);
        group->setSpeed(1.0f);
        group->start();
    }
    setArrowTexts("6052_00", "6050_00");
    hideArrows();
    return startPage(arg);
}

// Each slot's icon moves from the icon screen into the slot, onto its
// frame's box.
void ObjSMenuItem::mountIcons() {
    for (int slot = 0; slot < kSlots; ++slot) {
        Q2DPane* icon = iconScreen->search(slotTag("Picon00", slot));
        if (!icon) QUTException::panic(kDrObjSMenuItemSource, __LINE__, "icon tag not found !!\n");
        Q2DPane* frame = itemPane(pageScreen, slotTag("Pitemb00", slot));
        // The frame's base position is taken before the icon is placed, so that the icon is
        // anchored in its box the way the frame is.
        icon->setBasePosition(frame->getBasePosition());
        // The icon leaves the icon screen's tree before it joins the slot's pane, so that it has
        // one parent. From here on it is found by searching pageScreen, as showSlots does.
        if (Q2DPane* iconParent = icon->getParentPane()) iconParent->removeChild(icon);
        itemPane(pageScreen, slotTag("Nitem00", slot))->appendChild(icon);
        icon->place(frame->getBounds());
    }
}

// Sets out the windows for the four cases of the two flags; with both present neither window
// moves. The shifts add to the layout's own places, so a second call on the same page would move
// the windows twice.
void ObjSMenuItem::placeSprayWindows() {
    sprayPane0->setTranslation(kSprayPlace, kSprayPlace);
    sprayPane1->setTranslation(kSprayPlace, kSprayPlace);
    Q2DPane* first = itemPane(pageScreen, tag("Nwin0"));
    Q2DPane* second = itemPane(pageScreen, tag("Nwin1"));
    const bool up = member->upWindow != 0;
    const bool down = member->downWindow != 0;
    if (!up && down) {
        // A hidden window also needs its pane on the spray screen hidden, because that screen is
        // drawn separately over the page and would still show the spray.
        first->hide();
        second->addTranslation(0.0f, kSecondWindowUp);
        sprayScreenPane0->hide();
    } else if (!up && !down) {
        first->hide();
        second->hide();
        itemPane(pageScreen, tag("NULL_002"))->addTranslation(kNoWindowsLeft, 0.0f);
        sprayScreenPane0->hide();
        sprayScreenPane1->hide();
    } else if (up && !down) {
        first->addTranslation(0.0f, kFirstWindowDown);
        second->hide();
        sprayScreenPane1->hide();
    }
}

// The counters were given the addresses of countsShown, so writing here is what changes their
// figures; the array must stay where it is for as long as they live.
void ObjSMenuItem::refreshCounts() {
    countsShown[0] = itemFigure(member->upCount);
    countsShown[1] = itemFigure(member->upSubCount);
    countsShown[2] = itemFigure(member->downCount);
    countsShown[3] = itemFigure(member->downSubCount);
}

// An item not owned shows its icon pale and the placeholder at half alpha.
void ObjSMenuItem::showSlots() {
    // Runs once, from doCreate, so the slots show what was owned when the page was made. Slot 0
    // shows item 2: with owned[2] false it gets the pale icon and 6130_00, otherwise 6122_00.
    for (int slot = 0; slot < kSlots; ++slot) {
        auto* frame = static_cast<Q2DPicture*>(itemPane(pageScreen, slotTag("Pitemb00", slot)));
        // The frame takes the owned colours in each slot; the difference for a missing item lies
        // in the icon and text alone.
        frame->setBlackWhite(kOwnedFrameBlack, kOwnedFrameWhite);
        Q2DPane* text = itemPane(pageScreen, slotTag("Titem000", slot));
        text->setUserInfo(tag(kSlotName[slot]));
        // Searched on the page screen, since mountIcons has moved the icons there; this must
        // therefore run after it.
        auto* icon = static_cast<Q2DPicture*>(pageScreen->search(slotTag("Picon00", slot)));
        if (!icon) QUTException::panic(kDrObjSMenuItemSource, __LINE__, "icon tag not found !!\n");
        icon->show();
        text->show();
        if (member->owned[kSlotItem[slot]]) continue;
        icon->setBlackWhite(kPaleIconBlack, kPaleIconWhite);
        text->setUserInfo(tag(kPlaceholderName));
        text->setAlpha(kPlaceholderAlpha);
    }
}

void ObjSMenuItem::doCreate(QKRArchive* archive) {
    using namespace ::dr::Screen;
    // The record comes first: placeSprayWindows, refreshCounts and showSlots all read it.
    member = static_cast<DispMemberSMenuItem*>(pageRecord(DispMemberSMenuItem::kOwner, DispMemberSMenuItem::kMember));
    pageScreen = new Z2DScreen::Mgr_tuning;
    if (!pageScreen->set("s_menu_item_l.blo", kPageLoadFlags, archive))
        QUTException::panicMissingFile(kDrObjSMenuItemSource, __LINE__, "s_menu_item_l.blo", "Z2Assert");
    iconScreen = new Q2DScreen;
    if (!iconScreen->set("s_menu_powerup_icon.blo", kPageLoadFlags, archive))
        QUTException::panicMissingFile(kDrObjSMenuItemSource, __LINE__, "s_menu_powerup_icon.blo", "Z2Assert");
    mountIcons();
    sprayScreen = new Z2DScreen::Mgr;
    if (!sprayScreen->set("s_menu_item_spray.blo", kPageLoadFlags, archive))
        QUTException::panicMissingFile(kDrObjSMenuItemSource, __LINE__, "s_menu_item_spray.blo", "Z2Assert");
    sprayPane0 = itemPane(pageScreen, tag("Nspray00"));
    sprayPane1 = itemPane(pageScreen, tag("Nspray01"));
    sprayScreenPane0 = itemPane(sprayScreen, tag("Nspray00"));
    sprayScreenPane1 = itemPane(sprayScreen, tag("Nspray01"));
    placeSprayWindows();
    anims = new AnimGroup(5);
    for (const char* file : kItemAnims) anims->addScreenAnim(archive, pageScreen, file, sMenuTuning.animSpeed);
    sprayAnims = new AnimGroup(1);
    sprayAnims->addScreenAnim(archive, sprayScreen, "s_menu_item_spray.btk", sMenuTuning.animSpeed);
    // Filled before the counters are set up, so that they start from the record's figures.
    refreshCounts();
    for (int i = 0; i < 4; ++i)
        CallBack_CounterRV::init(pageScreen, tag(kItemCounters[i].pattern), &countsShown[i], kItemCounters[i].places,
                                 false, CallBack_CounterRV::kCopyAll, archive);
    showSlots();
    setupArrows(archive, pageScreen);
}

// The neighbour is chosen with regard to whether the player is in a cave; the last argument tells
// a move right from a move left.
void ObjSMenuItem::goRight() { goToScene(ringNeighbour(kSMenuItem, RingSide::Right, inCave()), true); }

void ObjSMenuItem::goLeft() { goToScene(ringNeighbour(kSMenuItem, RingSide::Left, inCave()), false); }

void ObjSMenuItem::updateLayout() {
    updateArrows();
    setSizeScale(kItemNsizeX, kItemNsizeY);
    // An absolute place, so setting it on each update does not add up; the windows' own shifts are
    // left alone.
    sprayPane0->setTranslation(kSprayPlace, kSprayPlace);
    sprayPane1->setTranslation(kSprayPlace, kSprayPlace);
    // Read again on each update, so a count that changes while the page is open is shown.
    refreshCounts();
    anims->update();
    sprayAnims->update();
    placePageScreen();
    sprayScreen->update();
}

bool ObjSMenuItem::doUpdate() {
    updateLayout();
    const bool ends = checkPageInput();
    pageScreen->animate();
    return ends;
}

// The spray screen's two windows follow the page's spray panes.
void ObjSMenuItem::doDraw(Graphics& gfx) {
    // The page goes first, the spray screen over it and the arrows on top.
    drawPageScreen(gfx);
    if (sprayScreen) {
        ::dr::Screen::placeForDraw(sprayScreenPane0, sprayPane0->getGlobalMtx());
        ::dr::Screen::placeForDraw(sprayScreenPane1, sprayPane1->getGlobalMtx());
        sprayScreen->draw(gfx, gfx.orthoGraph);
    }
    drawArrows(gfx);
}

} // namespace dr::newScreen
