// The map page: the area's map picture (or the cave floor's radar map) shown
// through the window of the page's layout, an icon for each radar point,
// the captains' markers turning with their facing, the compass, the cave
// names and the colour counters. The stick scrolls, the second stick zooms
// and the map is turned so that the camera's view points up.
#include "dr/ObjSMenu.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Graphics.h"
#include "QSystem/Q2D/Q2DPane.h"
#include "QSystem/Q2D/Q2DPicture.h"
#include "QSystem/Q2D/Q2DTextBox.h"
#include "QSystem/Q3D/Q3DSys.h"
#include "QSystem/QKernel/QKRArchive.h"
#include "QSystem/QUtility/QUTException.h"
#include "QSystem/QUtility/QUTGamePad.h"
#include "QSystem/QUtility/QUTTexture.h"
#include "Screen/DispMembers.h"
#include "Z2DScreen/Z2DScreen.h"
#include "dr/CaveNames.h"
#include "dr/ContenaMapCounter.h"
#include "dr/Counter.h"
#include "dr/ScreenAnime.h"
#include "dr/ScreenCallBack.h"
#include "dr/ScreenSound.h"
#include "dr/hooks/plugProjectBrasselU.h"
#include "dr/newScreen.h"
#include "pc_port/bramlow_stubs/pc_mtx.h"
#include "pc_port/gx/gx.h"
#include "sysMath.h"

namespace dr::newScreen {

namespace {

const char* const kDrObjSMenuMapSource = "drObjSMenuMap";
using ::dr::Screen::placeForDraw;
using ::dr::Screen::searchPane;
using ::Screen::tag;

constexpr std::uint32_t kIconLoadFlags = 0x40000;
constexpr std::uint32_t kMapTypeTimg = 0x54494D47; // 'TIMG'

constexpr float kIconScale = 0.7f;
constexpr float kMarkerScale = 1.5f;
// The dead zone is tested after this factor: 1.8 * m below 0.1 means a deflection m under about
// 0.056 gives no scroll.
constexpr float kStickFactor = 1.8f;
constexpr float kStickDeadZone = 0.1f;
constexpr float kStickAxisMin = 0.1f;
constexpr float kZoomAxisMin = 0.4f;
constexpr float kZoomIn = 1.03f;
constexpr float kZoomOut = 0.97f;
constexpr float kMapOffsetX = 22.0f;
constexpr float kMapOffsetY = 12.0f;
constexpr float kMapNsizeY = 0.92f;
constexpr GXColor kMapWhite = {210, 220, 255, 255};
constexpr GXColor kMapBlack = {0, 0, 50, 0};
constexpr GXColor kBlueIconWhite = {0, 128, 255, 255};
constexpr GXColor kBlueIconBlack = {0, 255, 255, 0};
constexpr float kPi = 3.14159265f;
constexpr float kDegrees = 180.0f / kPi;
constexpr std::int32_t kRepaidMoney = 9999;
constexpr float kMarkerTurn = 45.0f;
// The blink of the captains' markers, one turn a second for every map page.
float g_markerBlinkTime = 0.0f;

// The surface projection: texture pixels per world unit and the map's own
// shift; the last area's map is drawn further right.
constexpr float kSurfaceScale = 0.058f;
constexpr float kSurfaceShiftX = 24.5f;
constexpr float kSurfaceShiftY = -8.85f;
constexpr int kLastArea = 3;
// The extra shift is scaled by the picture's width: for a texture 512 wide it is 1400 * 512 /
// 4705.6, about 152 pixels.
constexpr float kLastAreaShift = 1400.0f;
constexpr float kLastAreaWidth = 4705.6f;
constexpr float kCaveScale = 0.047f;
constexpr float kCaveShiftX = -0.2f;
constexpr float kCaveShiftY = -0.6f;

// The captains' radar types and the treasures', which get no icon.
constexpr std::int32_t kSecondCaptainType = 13;
constexpr std::int32_t kFirstCaptainType = 14;
constexpr std::int32_t kFirstTreasureType = 16;
constexpr std::int32_t kLastTreasureType = 18;
constexpr std::int32_t kCaveType = 11;
constexpr std::int32_t kChallengeCaveType = 20;

// Indexed by radar type. The captains' and treasures' entries are not used for icons, since
// placeRadarPoint returns before the lookup, but cleanUpTemplates walks the table to remove their
// templates too.
constexpr const char* kTypePanes[ObjSMenuMap::kRadarTypes] = {
    "oniyon_r", "oniyon_b", "oniyon_y", "zibi_r", "zibi__b", "zibi_y",   "zibi_bl",  "zibi_w",
    "zibi_fr",  "zibi_me",  "kanketu",  "cave",   "pot",     "wemmu_bs", "kesto_bs", "ufo",
    "takar_bs", "takar_bs", "takar_bs", "cave",   "comp_c",  "cave"};
// Four pictures but five titles: an area numbered 4 gets a title and keeps the picture pane's own
// texture.
constexpr const char* kAreaPictures[4] = {"map_tutorial.bti", "map_forest.bti", "map_yakushima.bti", "map_last.bti"};
constexpr const char* kAreaTitles[5] = {"8390_03", "8391_03", "8392_03", "8393_03", "8394_03"};
constexpr const char* kMapAnims[3] = {"s_menu_map_l.btk", "s_menu_map_l_02.btk", "s_menu_map_l_03.btk"};

// The debug switch, read once: off, on, or one of its drawing modes.
struct MapDebug {
    bool on = false;
    char mode[32] = "";
};
// The environment is read on the first call and kept, so a later change has no effect. A set value
// turns on the log line whatever it says; doDraw and drawWindowMask act on mapafter, nocounter and
// nozmask. More than 31 characters are cut off.
const MapDebug& mapDebug() {
    static const MapDebug debug = [] {
        MapDebug d;
        if (const char* value = std::getenv("ZIBBET_MAPDBG")) {
            d.on = true;
            std::snprintf(d.mode, sizeof d.mode, "%s", value);
        }
        return d;
    }();
    return debug;
}
bool debugMode(const char* mode) { return mapDebug().on && std::strcmp(mapDebug().mode, mode) == 0; }

// A message identifier with its last character made '3' (the map's form).
std::uint64_t mapFormOf(std::uint64_t messageId) { return ::dr::Screen::setTagDigit(messageId, 1, 3); }

Q2DPicture* pictureOf(Q2DPane* root, const char* name) { return static_cast<Q2DPicture*>(searchPane(root, tag(name))); }

// Takes null and a pane without a parent, so callers can pass the result of a search directly. The
// pane leaves its tree but is not deleted.
void detach(Q2DPane* pane) {
    if (!pane) return;
    if (Q2DPane* parent = pane->getParentPane()) parent->removeChild(pane);
}

// A copy of the template centred at the point under the parent.
Q2DPicture* iconCopy(const Q2DPicture* example, std::uint64_t copyTag, Q2DPane* parent, const Vector2<float>& at) {
    // The point is in the parent's own units: a picture 20 by 10 placed at (100, 50) gets the box
    // 90, 45 to 110, 55.
    Q2DPicture* copy = ::dr::Screen::copyPicture(example, copyTag, parent);
    const float w = copy->getWidth(), h = copy->getHeight();
    copy->place(Q2DBox{at.x - w * 0.5f, at.y - h * 0.5f, at.x + w * 0.5f, at.y + h * 0.5f});
    // Icons scale with the zoom and turn against the map about their own
    // centre, so that they stay on their point.
    copy->setBasePosition(4);
    return copy;
}

// The cells' three-digit tags: 'icon_000' onward.
std::uint64_t iconTag(int number) {
    // Digits are counted from the right, so 123 sets digit 3 to 1, digit 2 to 2 and digit 1 to 3;
    // 1000 would give the tag of 0 again.
    std::uint64_t t = tag("icon_000");
    t = ::dr::Screen::setTagDigit(t, 3, number / 100 % 10);
    t = ::dr::Screen::setTagDigit(t, 2, number / 10 % 10);
    return ::dr::Screen::setTagDigit(t, 1, number % 10);
}

struct RadarWalk {
    ObjSMenuMap* page;
};

bool visitRadarPoint(const DrRadarPoint& point, void* user) {
    return static_cast<RadarWalk*>(user)->page->placeRadarPoint(point.type, point.x, point.z, point.value);
}

} // namespace

bool ObjSMenuMap::doStart(const ::Screen::StartSceneArg* arg) {
    anims->setFrame(0.0f);
    anims->setRepeat(true);
    anims->setSpeed(1.0f);
    anims->start();
    setArrowTexts("6051_00", "6052_00");
    hideArrows();
    return startPage(arg);
}

// True only with a cave floor's map taken by takeMapTexture; a page in a cave opened without
// fromHUD has none and scrolls at the surface speed.
bool ObjSMenuMap::inCaveMap() const { return caveMap != nullptr; }

// Turns a world place into texture pixels, the units of the icons under mapPicture. On the surface
// the world's origin lies near the picture's middle: with a 512 by 512 texture in an area other
// than the last, x = 1000 and z = 1000 give 256 + 58 + 24.5 = 338.5 and 256 + 58 - 8.85 = 305.15.
// The surface case needs textureSize to be set already.
Vector2<float> ObjSMenuMap::mapPosition(float x, float z) const {
    if (member->inCave) return {kCaveScale * x + kCaveShiftX, kCaveScale * z + kCaveShiftY};
    const float shift = member->area == kLastArea ? kLastAreaShift * textureSize.x / kLastAreaWidth : 0.0f;
    return {textureSize.x * 0.5f + kSurfaceScale * x + kSurfaceShiftX + shift,
            textureSize.y * 0.5f + kSurfaceScale * z + kSurfaceShiftY};
}

// The area's picture from the map pictures the scene mounted (else the
// mounted volumes); a cave floor's radar map from the cave generator.
void ObjSMenuMap::takeMapTexture(QKRArchive*) {
    // Both flags are needed for the floor's map; in a cave without fromHUD the area's picture is
    // used.
    if (member->inCave && member->fromHUD) {
        caveMap = dr_cave_radar_map(true);
        if (!caveMap) QUTException::panic(kDrObjSMenuMapSource, __LINE__, "SMenuMap : randMapMgr is not found!!!\n");
        // The copied pane may come with a texture in slot 0; replacing it there keeps
        // getTexture(0) the map, while a pane without one needs an append.
        if (mapPicture->getTextureCount() > 0) {
            mapPicture->replaceTexture(caveMap->getHeader(), 0);
        } else {
            mapPicture->appendTexture(caveMap, 1.0f);
        }
        // Has the first draw ask for the floor's map again, through dr_cave_radar_map(false).
        reloadCaveMap = true;
    } else if (member->area >= 0 && member->area < 4) {
        const char* pictureName = kAreaPictures[member->area];
        auto* scene = dynamic_cast<SMenuMap*>(getOwner());
        QKRArchive* pictures = scene ? scene->mapPicture : nullptr;
        const void* image = pictures ? pictures->getResource(kMapTypeTimg, pictureName) : nullptr;
        if (!image) image = Q2DScreen::findResource(pictureName);
        if (image) {
            const auto* header = static_cast<const QUTImageHeader*>(image);
            if (mapPicture->getTextureCount() > 0) {
                mapPicture->replaceTexture(header, 0);
            } else {
                mapPicture->appendTexture(header, 1.0f);
            }
        }
    }
    QUTTexture* texture = mapPicture->getTexture(0);
    textureSize = texture ? Vector2<float>(float(texture->getWidth()), float(texture->getHeight()))
                          : Vector2<float>(mapPicture->getWidth(), mapPicture->getHeight());
    windowSize = {mapWindow->getWidth(), mapWindow->getHeight()};
    // One unit of the pane is made one texture pixel, which lets mapPosition's results serve
    // directly as places for child icons.
    mapPicture->resize(textureSize.x, textureSize.y);
}

// scroll holds the negated texture point that the window centres on: the middle of the picture at
// first, then the displayed captain when the page has fromHUD and the pose can be read.
void ObjSMenuMap::startPosition() {
    scroll = {-textureSize.x * 0.5f, -textureSize.y * 0.5f};
    DrCaptainPose pose;
    if (member->fromHUD && dr_captain_pose(dr_display_captain(), &pose)) {
        if (member->inCave && caveMap) {
            float u = 0.0f, v = 0.0f;
            dr_cave_radar_position(pose.x, pose.z, &u, &v);
            scroll = {-kCaveShiftX - u, -kCaveShiftY - v};
        } else if (!member->inCave) {
            const Vector2<float> at = mapPosition(pose.x, pose.z);
            scroll = {-at.x, -at.y};
        }
    }
    windowToTexture = {windowSize.x / textureSize.x, windowSize.y / textureSize.y};
}

void ObjSMenuMap::placeCaptainMarker(int index, const Vector2<float>& at) {
    DrCaptainPose pose;
    // No pose means no marker: the pointers are not set here, and cleanUpTemplates and updateMap
    // pass over null ones.
    if (!dr_captain_pose(index, &pose)) return;
    const bool first = index == 0;
    Q2DPane* dir = iconCopy(pictureOf(iconScreen, first ? "kesto_l" : "wemmu_l"), tag(first ? "ie_Kesto" : "ie_Wemmu"),
                            mapPicture, at);
    Q2DPane* icon = iconCopy(pictureOf(iconScreen, first ? "kesto_bs" : "wemmu_bs"),
                             tag(first ? "ic_Kesto" : "ic_Wemmu"), mapPicture, at);
    if (first) {
        kestoNavi = index;
        kestoDirIcon = dir;
        kestoIcon = icon;
    } else {
        wemmuNavi = index;
        wemmuDirIcon = dir;
        wemmuIcon = icon;
    }
}

// At most five names; a layout from a randomised or modded world may hold
// more, and the rest are skipped with one line. An icon numbered 100 or
// more has no two-digit name tag and gets no name.
void ObjSMenuMap::addCaveName(Q2DPane* icon, std::int32_t value) {
    // Read before placeRadarPoint counts the icon, so the name's tag carries its icon's number:
    // caveTx07 goes with icon_007.
    const int number = iconCount;
    if (number >= 100) return;
    if (caveNameCount >= kCaveNames) {
        if (!caveNamesSkipped)
            std::printf("[PC Port] SMenuMap: more than %d cave names, the rest are not shown\n", kCaveNames);
        caveNamesSkipped = true;
        return;
    }
    auto* text = new Q2DTextBox(::dr::Screen::makeTag2Digit(tag("caveTx00"), number), Q2DBox{30.0f, 0.0f, 40.0f, 10.0f},
                                nullptr, "", 0xFFFF, Q2DTextBox::kCentre, Q2DTextBox::kCentre);
    text->setCharColor({255, 255, 255, 255});
    text->setGradColor({255, 255, 255, 255});
    text->setFontSize(24.0f, 24.0f);
    icon->appendChild(text);
    // Holds a message identifier, not text; setTitle attaches the message callbacks to iconScreen
    // later, so the name must already be in that tree.
    text->setUserInfo(mapFormOf(findCaveNameMessage(static_cast<std::uint32_t>(value))));
    caveNames[caveNameCount++] = text;
}

bool ObjSMenuMap::placeRadarPoint(std::int32_t type, float x, float z, std::int32_t value) {
    // The type indexes kTypePanes below, so a value outside the table must not get further.
    if (type < 0 || type >= kRadarTypes)
        QUTException::panic(kDrObjSMenuMapSource, __LINE__, "Radar type ERR!! (%d)\n", type);
    const Vector2<float> at = mapPosition(x, z);
    if (type == kSecondCaptainType) {
        placeCaptainMarker(1, at);
        return true;
    }
    if (type == kFirstCaptainType) {
        placeCaptainMarker(0, at);
        return true;
    }
    if (type >= kFirstTreasureType && type <= kLastTreasureType) return true;
    Q2DPicture* icon = iconCopy(pictureOf(iconScreen, kTypePanes[type]), iconTag(iconCount), mapPicture, at);
    if (type == kCaveType || type == kChallengeCaveType) addCaveName(icon, value);
    icons[iconCount++] = icon;
    // False once the last cell is filled, which tells the walk to stop before icons overflows.
    return iconCount < kIconCells;
}

// Only the markers that exist go on top again, the displayed captain's last
// so that it is drawn above the other: with one captain the other has none.
void ObjSMenuMap::cleanUpTemplates() {
    if (member->fromHUD) {
        const bool secondOnTop = dr_display_captain() != 0;
        Q2DPane* below = secondOnTop ? kestoIcon : wemmuIcon;
        Q2DPane* above = secondOnTop ? wemmuIcon : kestoIcon;
        for (Q2DPane* marker : {below, above}) {
            if (!marker) continue;
            detach(marker);
            mapPicture->appendChild(marker);
        }
    }
    // The templates have served once the radar points are copied; left in, they would be drawn at
    // their layout places. The copies carry other tags and are not found here, and a name listed
    // twice gives null the second time, which detach accepts.
    for (const char* kind : kTypePanes) {
        detach(iconScreen->search(tag(kind)));
        detach(overlayScreen->search(tag(kind)));
    }
    for (const char* mark : {"kesto_l", "wemmu_l", "takara_l"}) detach(overlayScreen->search(tag(mark)));
}

// The order is fixed by what each step reads: the picture must exist before takeMapTexture, the
// texture size before startPosition and the radar walk, and the templates are removed only after
// the walk has copied them.
void ObjSMenuMap::buildMap(QKRArchive* archive) {
    detach(searchPane(counterScreen, tag("map")));
    iconScreen = new Z2DScreen::Mgr_tuning;
    if (!iconScreen->set("map_icon.blo", kIconLoadFlags, archive))
        QUTException::panicMissingFile(kDrObjSMenuMapSource, __LINE__, "map_icon.blo", "Z2Assert");
    // The map and its icons follow the window, which already carries the
    // page's own scale and shift: the icon screen adds none of its own.
    iconScreen->scaleX = iconScreen->scaleY = 1.0f;
    iconScreen->offsetX = iconScreen->offsetY = 0.0f;
    iconRoot = searchPane(iconScreen, tag("ROOT"));
    pictureOf(iconScreen, "zibi__b")->setBlackWhite(kBlueIconBlack, kBlueIconWhite);
    // A second load of the same layout gives a compass that is drawn outside the window mask.
    overlayScreen = new Z2DScreen::Mgr_tuning;
    if (!overlayScreen->set("map_icon.blo", kIconLoadFlags, archive))
        QUTException::panicMissingFile(kDrObjSMenuMapSource, __LINE__, "map_icon.blo", "Z2Assert");
    mapPicture = ::dr::Screen::copyPicture(mapWindow, tag("new_map"), iconRoot);
    mapPicture->move(0.0f, 0.0f);
    mapPicture->setAlpha(255);
    // Hidden but still needed: it gives the window's size, its corners for the mask and the matrix
    // the map follows.
    mapWindow->hide();
    takeMapTexture(archive);
    startPosition();
    compassPane = searchPane(counterScreen, tag("Ncompas"));
    overlayCompass = searchPane(overlayScreen, tag("compass"));
    detach(searchPane(iconScreen, tag("compass")));
    icons = new Q2DPane*[kIconCells]();
    iconCount = 0;
    RadarWalk walk{this};
    dr_radar_walk(!member->fromHUD, visitRadarPoint, &walk);
    cleanUpTemplates();
}

void ObjSMenuMap::setTitle() {
    Q2DPane* title = searchPane(counterScreen, tag("Tmapti"));
    if (member->inCave && member->fromHUD) {
        title->setUserInfo(mapFormOf(findCaveNameMessage(member->caveId)));
    } else if (member->area >= 0 && member->area < 5) {
        title->setUserInfo(tag(kAreaTitles[member->area]));
    }
    ::dr::Screen::setCallBack_Message(iconScreen);
}

// The panes of colours not found yet, the ship and the Onions by what the
// player has found.
void ObjSMenuMap::showColourPanes() {
    using Colour = ::dr::Screen::MapCounter::Colour;
    const bool* found = nullptr;
    bool colours[6] = {};
    for (int k = 1; k <= 5; ++k) colours[k] = member->colourFound[k - 1] != 0;
    found = colours;
    // order[k - 1] is the colour of number k: 1 red, 2 yellow, 3 blue, 4 white, 5 purple. The
    // tests on found below rely on it.
    const Colour order[5] = {Colour::kRed, Colour::kYellow, Colour::kBlue, Colour::kWhite, Colour::kPurple};
    bool any = false;
    for (int k = 1; k <= 5; ++k) {
        any = any || found[k];
        if (found[k]) continue;
        searchPane(counterScreen, ::dr::Screen::makeTag2Digit(tag("Npk00"), k))->hide();
        // Each colour has two panes five apart: a missing white hides Npk04 and Npk09.
        searchPane(counterScreen, ::dr::Screen::makeTag2Digit(tag("Npk00"), k + 5))->hide();
        switch (order[k - 1]) {
        case Colour::kRed: counterScreen->setRedVisible(false); break;
        case Colour::kYellow: counterScreen->setYellowVisible(false); break;
        case Colour::kBlue: counterScreen->setBlueVisible(false); break;
        case Colour::kWhite: counterScreen->setWhiteVisible(false); break;
        case Colour::kPurple: counterScreen->setPurpleVisible(false); break;
        }
    }
    if (!any) {
        searchPane(counterScreen, tag("Npk11"))->hide();
        counterScreen->setFreeVisible(false);
    }
    Q2DPane* rocket = searchPane(counterScreen, tag("Nrocket"));
    Q2DPane* rock1 = searchPane(counterScreen, tag("Nrock_1"));
    Q2DPane* rock2 = searchPane(counterScreen, tag("Nrock_2"));
    rock1->hide();
    rock2->hide();
    if (found[4] || found[5]) {
        rocket->show();
        // The money is on the pause page's record, not this one's. 9999 still shows Nrock_1 and
        // 10000 shows Nrock_2.
        const auto* pause = static_cast<const ::dr::Screen::DispMemberSMenuPause*>(
            pageRecord(::dr::Screen::DispMemberSMenuPause::kOwner, ::dr::Screen::DispMemberSMenuPause::kMember));
        (pause->money > kRepaidMoney ? rock2 : rock1)->show();
    } else {
        rocket->hide();
        searchPane(counterScreen, tag("Ntairetu"))->addTranslation(0.0f, -50.0f);
    }
    for (const char* onion : {"Nonyn_1", "Nonyn_2", "Nonyn_3", "Nonyn_4"})
        searchPane(counterScreen, tag(onion))->hide();
    if (found[1]) {
        // One of the four panes is shown, and none without red: red alone gives 1, with yellow 2,
        // with blue 3, with both 4.
        const char* onion = found[2] && found[3] ? "Nonyn_4" : found[2] ? "Nonyn_2" : found[3] ? "Nonyn_3" : "Nonyn_1";
        searchPane(counterScreen, tag(onion))->show();
    }
    searchPane(counterScreen, tag("Ntai_1"))->setVisible(found[3]);
    searchPane(counterScreen, tag("Ntai_2"))->setVisible(found[2]);
}

void ObjSMenuMap::doCreate(QKRArchive* archive) {
    using ::dr::Screen::DispMemberSMenuMap;
    member = static_cast<DispMemberSMenuMap*>(pageRecord(DispMemberSMenuMap::kOwner, DispMemberSMenuMap::kMember));
    counterScreen = new ::dr::Screen::MapCounter(&member->counts);
    if (!counterScreen->set("s_menu_map_l.blo", kPageLoadFlags, archive))
        QUTException::panicMissingFile(kDrObjSMenuMapSource, __LINE__, "s_menu_map_l.blo", "Z2Assert");
    anims = new ::dr::Screen::AnimGroup(3);
    for (const char* file : kMapAnims) anims->addScreenAnim(archive, counterScreen, file, sMenuTuning.animSpeed);
    counterScreen->setup(archive);
    mapWindow = pictureOf(counterScreen, "map_cent");
    rotation = 0.0f;
    startZoom = zoom = kStartZoom;
    float viewX = 0.0f, viewZ = 0.0f;
    // The angle that turns the view to point up: a view of (0, -1) gives 0 degrees and (1, 0)
    // gives 90. Without fromHUD or a camera view the map stays unturned.
    if (member->fromHUD && dr_display_camera_view(&viewX, &viewZ)) rotation = tableAtan2(viewX, -viewZ) * kDegrees;
    buildMap(archive);
    mapPicture->setBlackWhite(kMapBlack, kMapWhite);
    setTitle();
    showColourPanes();
    setupArrows(archive, counterScreen);
}

void ObjSMenuMap::goRight() { goToScene(ringNeighbour(kSMenuMap, RingSide::Right, member->inCave != 0), true); }

void ObjSMenuMap::goLeft() { goToScene(ringNeighbour(kSMenuMap, RingSide::Left, member->inCave != 0), false); }

// A diagonal scrolls as fast as a straight push; a tiny deflection does
// not scroll at all.
void ObjSMenuMap::scrollStep() {
    float x = pad ? pad->getMainStick().x : 0.0f;
    float y = pad ? pad->getMainStick().y : 0.0f;
    const std::uint32_t held = pad ? pad->getButton() : 0;
    // A held button replaces the stick's axis with full deflection; of two opposite ones the later
    // line wins, so 0x4 beats 0x8 and 0x2 beats 0x1.
    if (held & 0x8) y = 1.0f;
    if (held & 0x4) y = -1.0f;
    if (held & 0x1) x = -1.0f;
    if (held & 0x2) x = 1.0f;
    const float m = (x == 0.0f && y == 0.0f) ? 0.0f : std::fmin(1.0f, std::sqrt(x * x + y * y));
    const float s = kStickFactor * m < kStickDeadZone ? 0.0f : kStickFactor * m;
    // The picture is scaled by the zoom, so dividing by it keeps the speed on screen the same: at
    // twice the zoom the step in texture pixels is halved.
    const float k = (inCaveMap() ? kCaveScrollSpeed : kSurfaceScrollSpeed) / zoom * s;
    const float turn = rotation / kDegrees;
    const float sn = tableSin(turn), cs = tableCos(turn);
    // The step goes along the turned axes so that a push right moves right on screen. At rotation
    // 0 it lowers scroll.x by k; at 90 degrees it lowers scroll.y by k.
    if (x > kStickAxisMin) {
        scroll.x -= k * cs, scroll.y -= k * sn;
        ::dr::Screen::se4106();
    } else if (x < -kStickAxisMin) {
        scroll.x += k * cs, scroll.y += k * sn;
        ::dr::Screen::se4106();
    }
    if (y > kStickAxisMin) {
        scroll.x += k * -sn, scroll.y += k * cs;
        ::dr::Screen::se4106();
    } else if (y < -kStickAxisMin) {
        scroll.x += k * sn, scroll.y += k * -cs;
        ::dr::Screen::se4106();
    }
    // Keeps the centred point on the picture: with a width of 512, scroll.x stays from -512 to 0.
    scroll.x = std::fmin(0.0f, std::fmax(-textureSize.x, scroll.x));
    scroll.y = std::fmin(0.0f, std::fmax(-textureSize.y, scroll.y));
}

void ObjSMenuMap::zoomStep() {
    float a = pad ? pad->getSubStick().y : 0.0f;
    if (a == 0.0f) a = dr_map_zoom_axis();
    if (a > kZoomAxisMin) {
        zoom = std::fmin(kMaxZoom, zoom * kZoomIn);
        ::dr::Screen::se4104();
    } else if (a < -kZoomAxisMin) {
        zoom = std::fmax(kMinZoom, zoom * kZoomOut);
        ::dr::Screen::se4105();
    }
}

void ObjSMenuMap::updateMap() {
    pad = getGamePad();
    g_markerBlinkTime += ::dr::Screen::frameTime();
    if (g_markerBlinkTime > 1.0f) g_markerBlinkTime = 0.0f;
    const float phase = 2.0f * kPi * g_markerBlinkTime;
    // The blink runs between 40 and 100 percent: a sine of -1 gives 102, of 0 gives 178 and of 1
    // gives 255, so a marker does not vanish altogether.
    const auto blinkAlpha = [](float sine) { return std::uint8_t(((sine + 1.0f) * 0.5f * 0.6f + 0.4f) * 255.0f); };
    const std::uint8_t b1 = blinkAlpha(tableSin(phase));
    // Half a turn apart, so one captain's marker is brightest as the other's is dimmest.
    const std::uint8_t b2 = blinkAlpha(tableSin(phase + kPi));
    caveNameAlpha = 255;
    // Full at startZoom, 0 at kMinZoom, half way 127. zoomStep keeps zoom at kMinZoom or above, so
    // the fraction stays within 0 to 1 and the divisor is above 0 inside this test.
    if (zoom < startZoom) caveNameAlpha = std::uint8_t((1.0f - (startZoom - zoom) / (startZoom - kMinZoom)) * 255.0f);
    for (int i = 0; i < caveNameCount; ++i) caveNames[i]->setAlpha(caveNameAlpha);
    const float h = member->inCave ? zoom * 2.0f : zoom;
    centre = {-scroll.x, -scroll.y};
    mapPicture->setBasePosition(4);
    mapPicture->setScale(h, h);
    // Turning about the centred point keeps it still; the translation below then brings it to the
    // offset place in the window, since scroll is its negative.
    mapPicture->rotate(centre.x, centre.y, 'z', rotation);
    mapPicture->setTranslation(scroll.x + kMapOffsetX, scroll.y + kMapOffsetY);
    for (int i = 0; i < iconCount; ++i) {
        // Dividing by the map's scale cancels it, leaving 0.7 on screen at every zoom; the turn of
        // 360 less rotation likewise keeps the icons upright.
        icons[i]->setScale(kIconScale / h, kIconScale / h);
        icons[i]->rotate(360.0f - rotation);
    }
    const struct {
        Q2DPane* icon;
        Q2DPane* dir;
        int navi;
        std::uint8_t alpha;
    } markers[2] = {{kestoIcon, kestoDirIcon, kestoNavi, b1}, {wemmuIcon, wemmuDirIcon, wemmuNavi, b2}};
    for (const auto& m : markers) {
        DrCaptainPose pose;
        // Covers a captain without a marker as well as one whose pose cannot be read now; the
        // latter keeps its last scale, angle and alpha.
        if (!m.icon || !dr_captain_pose(m.navi, &pose)) continue;
        const float scale = kIconScale / h * kMarkerScale;
        // The facing is in radians: a quarter turn of pi / 2 gives 90 + 45 = 135 degrees. The
        // map's own rotation is not cancelled, so the marker turns along with the map.
        const float angle = pose.facing * 360.0f / (2.0f * kPi) + kMarkerTurn;
        for (Q2DPane* pane : {m.icon, m.dir}) {
            pane->setScale(scale, scale);
            pane->rotate(angle);
            pane->setAlpha(m.alpha);
        }
    }
}

void ObjSMenuMap::updateLayout() {
    updateArrows();
    setSizeScale(1.0f, kMapNsizeY);
    anims->update();
    updateMap();
    placePageScreen();
    counterScreen->animate();
    iconScreen->update();
}

bool ObjSMenuMap::doUpdate() {
    pad = getGamePad();
    scrollStep();
    zoomStep();
    updateLayout();
    return checkPageInput();
}

void ObjSMenuMap::logDebugOnce() {
    if (!mapDebug().on || debugLogged) return;
    // Set before the texture is looked at, so a map without a texture is also reported just once.
    debugLogged = true;
    QUTTexture* texture = mapPicture ? mapPicture->getTexture(0) : nullptr;
    if (!texture || !texture->getHeader()) {
        std::printf("[MAPDBG] mode=%s sin textura de mapa (pane=%p)\n", mapDebug().mode,
                    static_cast<void*>(mapPicture));
        std::fflush(stdout);
        return;
    }
    const QUTImageHeader* header = texture->getHeader();
    std::printf(
        "[MAPDBG] mode=%s tex fmt=%d transp=%d %dx%d wrap=%d,%d | mapPane alpha=%d colorAlpha=%d infl=%d | "
        "root alpha=%d\n",
        mapDebug().mode, int(header->format), int(header->transparency), int(header->width), int(header->height),
        int(header->wrapS), int(header->wrapT), int(mapPicture->getAlpha()), int(mapPicture->getWhite().a),
        int(mapPicture->isAlphaInherited()), iconRoot ? int(iconRoot->getAlpha()) : -1);
    std::fflush(stdout);
}

// The depth buffer is made near everywhere but in the map window, so that
// the map and its icons, drawn with a depth test, show only in the window.
void ObjSMenuMap::drawWindowMask(Graphics& gfx) {
    Q3DSys::initDrawState();
    gfx.initPrimDraw(nullptr);
    // Colour and alpha are off while the mask is drawn, so that it changes the depth alone; depth
    // is written without a test so the window's quad can replace the full one.
    GXSetColorUpdate(0);
    GXSetAlphaUpdate(0);
    GXSetZMode(1, GX_CMP_ALWAYS, 1);
    pc_mtx44 projection;
    pc_mtx44_ortho(projection, 0.0f, 480.0f, 0.0f, 640.0f, -1.0f, 1.0f);
    GXSetProjection(projection, GX_PROJ_ORTHOGRAPHIC);
    pc_mtx34 identity;
    pc_mtx_identity(identity);
    GXLoadPositionMatrix(identity, GX_PNMTX0);
    GXSetCurrentMatrix(GX_PNMTX0);
    const float full[4][2] = {{0.0f, 0.0f}, {640.0f, 0.0f}, {640.0f, 480.0f}, {0.0f, 480.0f}};
    GXBegin(GX_PRIM_QUADS, GX_VTXFMT0, 4);
    for (const auto& p : full) {
        GXPosition3f(p[0], p[1], 0.999f);
        GXColor4u8(0, 0, 0, 0);
    }
    GXEnd();
    pc_vec3 corners[4];
    for (std::uint8_t c = 0; c < 4; ++c) mapWindow->getGlobalCorner(&corners[c], c);
    // The corners go round the window: top left, top right, bottom right,
    // bottom left.
    const int order[4] = {0, 1, 3, 2};
    // getGlobalCorner numbers the corners row by row; taken as 0, 1, 2, 3 the quad would cross
    // itself.
    GXBegin(GX_PRIM_QUADS, GX_VTXFMT0, 4);
    for (int c : order) {
        // The far end of the depth range, so that map pixels pass the LESS test here and fail
        // against the near value elsewhere.
        GXPosition3f(corners[c].x, corners[c].y, -0.999f);
        GXColor4u8(0, 0, 0, 0);
    }
    GXEnd();
    GXSetColorUpdate(1);
    GXSetAlphaUpdate(1);
    gfx.orthoGraph.setPort();
    placeForDraw(iconRoot, mapWindow->getGlobalMtx());
    if (debugMode("nozmask")) {
        GXSetZMode(0, GX_CMP_ALWAYS, 0);
    } else {
        // Depth is tested but not written, so the picture and its icons do not block each other
        // and the drawing order decides.
        GXSetZMode(1, GX_CMP_LESS, 0);
    }
}

void ObjSMenuMap::doDraw(Graphics& gfx) {
    logDebugOnce();
    // Tried once: the flag is cleared even if no map comes back, and the one taken by
    // takeMapTexture then stays.
    if (reloadCaveMap) {
        if (QUTTexture* floorMap = dr_cave_radar_map(false)) {
            caveMap = floorMap;
            mapPicture->replaceTexture(floorMap->getHeader(), 0);
            textureSize = {float(floorMap->getWidth()), float(floorMap->getHeight())};
            windowToTexture = {windowSize.x / textureSize.x, windowSize.y / textureSize.y};
        }
        reloadCaveMap = false;
    }
    // Turned with the map, and before placeForDraw hands this pane's matrix to the overlay's
    // compass.
    compassPane->rotate(rotation);
    const bool counterAfter = debugMode("mapafter");
    gfx.orthoGraph.setPort();
    if (!counterAfter && !debugMode("nocounter")) counterScreen->draw(gfx, gfx.orthoGraph);
    drawWindowMask(gfx);
    iconScreen->draw(gfx, gfx.orthoGraph);
    // Ends the mask's depth test; otherwise the overlay and arrows could be rejected outside the
    // window.
    GXSetZMode(0, GX_CMP_LEQUAL, 0);
    if (counterAfter) counterScreen->draw(gfx, gfx.orthoGraph);
    placeForDraw(overlayCompass, compassPane->getGlobalMtx());
    overlayScreen->draw(gfx, gfx.orthoGraph);
    drawArrows(gfx);
}

} // namespace dr::newScreen
