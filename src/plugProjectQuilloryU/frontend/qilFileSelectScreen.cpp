// The file-select screen: its plates, its effects and its copy and delete
// cursors. The flow decides; the screen plays what it is told and answers
// whether an animation has run out (its messages, data windows and phases are
// in qilFileSelectPhases.cpp).
#include "qil/FileSelectScreen.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "Game/PlayData/MemoryCard.h"
#include "Graphics.h"
#include "ParticleMgr.h"
#include "QSystem/QFramework/QFWSystem.h"
#include "QSystem/Q2D/Q2DMaterial.h"
#include "QSystem/Q2D/Q2DPicture.h"
#include "QSystem/Q2D/Q2DTevBlock.h"
#include "QSystem/Q2D/Q2DTextBox.h"
#include "QSystem/QKernel/QKRArchive.h"
#include "QSystem/QKernel/QKRDvdRipper.h"
#include "QSystem/QKernel/QKRHeap.h"
#include "QSystem/QParticle/QPAResource.h"
#include "QSystem/QUtility/QUTResFont.h"
#include "QSystem/QUtility/QUTException.h"
#include "Screen/DispMember.h"
#include "System.h"
#include "Z2DScreen/Z2DScreen.h"
#include "ZSM/WorkItem.h"
#include "dr/CaveNames.h"
#include "dr/Counter.h"
#include "dr/ScreenUtil.h"
#include "pc_port/bramlow_stubs/hooks/modes.h"
#include "qil/2DGraph.h"
#include "qil/hooks/modes.h"

#include "qilFileSelectScreenLocal.h"

namespace qil::Screen::FileSelect {

namespace {

constexpr const char* kArchiveName = "file_select.szs";
// One file holds the motions of the plates, buttons, answers, message and data window; the ranges
// below cut it into pieces, and bindAnim() uses it when no other file is named.
constexpr const char* kTransformFile = "file_select.bck";
constexpr std::uint32_t kLayoutFlags = 0x1100000;
constexpr std::uint32_t kTypeTIMG = 0x54494D47; // 'TIMG'
constexpr const char* kEffectsPath = "user/Quillory/effect/eff2d_file_select.qpc";
// The order is that of iconIndexOf(): broken, new, with data. Changing one without the other puts
// the wrong picture on a plate.
constexpr const char* kIconNames[3] = {"break_new_icon.bti", "new_icon.bti", "dicon_icon.bti"};
constexpr const char* kBadgePicture = "w08_160.bti";
// The creature picture of each plate and shadow plate. No tag is fixed for
// these panes, so the screen names them after the plate's icon ("Pd1c",
// "Pmd1c") and looks them up softly: a layout without them (a player's own
// disc may name them otherwise) shows its plates without pictures.
constexpr const char* kCreaturePictureTags[2] = {"Pd%dcre", "Pmd%dcre"};
// The creature pictures stand faint behind the plate while it is shown.
constexpr std::uint8_t kCreaturePictureAlpha = 30;
constexpr GXColor kBadgeColour = {255, 110, 100, 255};
constexpr GXColor kBadgeTextTop = {255, 255, 255, 255};
constexpr GXColor kBadgeTextBottom = {255, 230, 180, 255};
constexpr std::uint32_t kDayPlaces = 10;
constexpr const char* kScreenLoopFiles[4] = {"file_select_02.btk", "file_select.btk", "file_select_04.btk",
                                             "file_select.brk"};
constexpr const char* kEffectLoopFile = "file_select_03.btk";
constexpr const char* kColourFile = "file_select.bpk";
// The looping files are bound from frame 0 to this end frame, where the other motions take a range
// of their own.
constexpr std::int32_t kWholeFile = 0x7FFF;

// Played at the end of both a copy and a delete.
constexpr std::uint32_t kSeFileDone = 6156;
constexpr std::uint32_t kSeCardError = 6157;

// The plates' emitter alpha: the selected plate's and the others'.
constexpr std::uint8_t kSelectedEffectAlpha = 255;
// selectFile() gives this to the plates that are not selected, so their effects stay visible at
// about a third of full alpha.
constexpr std::uint8_t kOtherEffectAlpha = 80;

// First and last frame of a motion, as bindAnim() passes them to the animation's loader.
struct Range {
    std::int32_t start, end;
};
// Select, release, decide of each plate frame.
constexpr Range kPlateRanges[kSlots][3] = {
    {{80, 106}, {130, 164}, {420, 456}},
    {{136, 169}, {209, 235}, {420, 456}},
    {{215, 248}, {309, 332}, {420, 456}},
};
// Used twice: for the opening motion and for the colour animation that runs beside it.
constexpr Range kOpeningRange = {0, 80};
constexpr Range kButtonsShow = {90, 106};
constexpr Range kButtonsHide = {289, 304};
constexpr Range kYesNoShow = {520, 543};
// Yes and no enter over the same frames but leave over different ones, so bindAnimations() binds
// their hide motions one by one.
constexpr Range kYesHide = {420, 456};
constexpr Range kNoHide = {720, 733};
constexpr Range kMessageRange = {80, 92};
constexpr Range kDataShow = {80, 90};
constexpr Range kDataHide = {138, 146};
constexpr Range kDataDecide = {438, 468};

// Message, yes and no of each message number; a question's yes is its own
// id, its message the id below and its no the id above.
constexpr const char* kStatements[11] = {"5479_00", nullptr, "5489_00", nullptr,   "5505_00", "5488_00",
                                         "5490_00", nullptr, "5491_00", "5498_00", "5499_00"};
// For each number exactly one of the two tables has an entry: 1, 3 and 7 are questions and the
// rest are statements. A new number needs an entry in one of them, and the limit in messageIds()
// raised.
constexpr const char* kQuestions[11] = {nullptr, "5486_00", nullptr, "5493_00", nullptr, nullptr,
                                        nullptr, "5496_00", nullptr, nullptr,   nullptr};

// The id `steps` groups after a seven-character message id.
std::uint64_t stepped(const char* id, int steps) {
    // Eight zeroed bytes for seven characters leave the terminator in place.
    char text[8] = {};
    for (int i = 0; i < 7; ++i) text[i] = id[i];
    // The four digits are read as one number and stepped: "5486_00" with -1 becomes 5485, and with
    // 1 becomes 5487. The suffix stays as copied.
    int group = (text[0] - '0') * 1000 + (text[1] - '0') * 100 + (text[2] - '0') * 10 + (text[3] - '0') + steps;
    // The digits are written back from the right, so carries come out right and leading zeros are
    // kept: 0999 plus 1 gives "1000".
    for (int i = 3; i >= 0; --i, group /= 10) text[i] = static_cast<char>('0' + group % 10);
    return ::Screen::tag(text);
}

// Fills a plate's number into a pane name and makes the tag of it: "Pd%dsel" with 2 gives
// "Pd2sel". Plates are numbered from 1 in the layout and slots from 0 in the code.
std::uint64_t paneTag(const char* format, int n) {
    char text[16];
    std::snprintf(text, sizeof text, format, n);
    return ::Screen::tag(text);
}

E2DCallBack_BlinkFontColor::Colours coloursOf(Q2DPane* pane) {
    E2DCallBack_BlinkFontColor::Colours colours;
    // The cast below is valid only for a text box, so any other pane, or none, yields the default
    // colours.
    if (!pane || pane->getTypeID() != Q2DPane::TypeTextBox) return colours;
    auto* box = static_cast<Q2DTextBox*>(pane);
    colours.character = box->getCharColor();
    colours.gradient = box->getGradColor();
    colours.tint1 = box->getBlack();
    colours.tint2 = box->getWhite();
    return colours;
}

// Broken, new, with data: the order of the plate pictures.
int iconIndexOf(const FileSummary& s) {
    // Broken is tested first because markBroken() sets it without clearing isNew, so a summary can
    // carry both.
    if (s.broken) return 0;
    return s.isNew ? 1 : 2;
}

Q2DTevColor widenedTint(const Tint& tint) {
    // Scales 8 bits to 10 so that full stays full: 255 becomes 1023 and 128 becomes 513. The
    // product is taken in int, where it cannot overflow.
    auto widen = [](std::uint8_t c) { return static_cast<std::int16_t>(c * 1023 / 255); };
    return Q2DTevColor{widen(tint.r), widen(tint.g), widen(tint.b), widen(tint.a)};
}

} // namespace

// ---- the summaries, the tint, the badge and the messages ----

FileSummary summaryOf(const Game::MemoryCard::PlayerInfoHeader& header) {
    // Turns a save header into what the screen shows. The result is a plain copy of the values;
    // the header is not needed afterwards.
    FileSummary s;
    s.broken = header.broken != 0;
    // A slot counts as new when its save counter is zero, but a broken one is never new, whatever
    // its counter says.
    s.isNew = !s.broken && header.saveCounter == 0;
    s.day = static_cast<std::int32_t>(header.day);
    // The header lists colours 1, 0, 2, 4, 3.
    constexpr int kHeaderColour[5] = {1, 0, 2, 4, 3};
    // The table gives the place each header entry goes to: entry 0 lands in creatures[1], entry 3
    // in creatures[4]. plateTint() relies on this order.
    for (int i = 0; i < 5; ++i) s.creatures[kHeaderColour[i]] = static_cast<std::int32_t>(header.creatures[i]);
    s.money = static_cast<std::int32_t>(header.money);
    s.treasures = static_cast<std::int32_t>(header.treasures);
    s.caveId = header.caveId;
    s.caveFloor = static_cast<std::int32_t>(header.floor);
    // The play time is split at sixty: 135 gives 2 hours and 15 minutes.
    s.hours = static_cast<std::int32_t>(header.playTime / 60);
    s.minutes = static_cast<std::int32_t>(header.playTime % 60);
    return s;
}

// Computed in float and truncated. The sums are taken wide: a damaged save
// can carry counts near the 32-bit limit.
Tint plateTint(const FileSummary& s) {
    // A summary without data gets opaque black, whatever counts it still carries.
    if (!s.hasData()) return {0, 0, 0, 255};
    const std::int32_t* c = s.creatures;
    // The added 1 keeps the divisor from being zero when all counts are zero. The test on the next
    // line covers negative counts, which could still add up to zero.
    const std::int64_t sum = std::int64_t(c[0]) + c[1] + c[2] + c[3] + c[4] + 1;
    const float all = static_cast<float>(sum == 0 ? 1 : sum);
    // The last two counts have no channel of their own: they brighten or darken all three
    // together. With counts that are not negative the shift stays below 60 either way.
    const float bias = static_cast<float>(std::int64_t(c[4]) - c[3]) * 60.0f / all;
    // The largest of the first three counts is the measure for the channels; the 1 keeps it above
    // zero.
    const float scale = static_cast<float>(std::max({c[1], c[0], c[2], 1}));
    auto channel = [&](int k) {
        // The largest count reaches 190, so a shift below 60 still fits under 255. The clamp
        // catches a small count with a negative shift, and the odd values of a damaged save.
        const float v = static_cast<float>(c[k]) / scale * 190.0f + bias;
        return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 255.0f));
    };
    // Red comes from count 1, green from 2 and blue from 0. Counts 50, 100, 25, 0, 25 have a sum
    // of 201 and a shift of about 7.5, which gives red 197, green 54 and blue 102.
    return {channel(1), channel(2), channel(0), 255};
}

// A null result means that there is nothing to name, and the badge then hides. The flags belong to
// one slot, while the randomizer setting is passed in apart from them. Flags 0x130 without the
// randomizer give "HARD + PERMA".
const char* rulesBadgeText(std::uint32_t flags, bool randomizer) {
    constexpr std::uint32_t kPermadeath = 0x10, kHard = 0x20, kReadWhole = 0x100;
    if ((flags & kReadWhole) == 0) return nullptr; // a damaged slot never shows one
    const bool rnd = randomizer;
    const bool perma = (flags & kPermadeath) != 0;
    const bool hard = (flags & kHard) != 0;
    if (perma && hard) return rnd ? "RND HARD+PERMA" : "HARD + PERMA";
    if (perma) return rnd ? "RND PERMADEATH" : "PERMADEATH";
    if (hard) return rnd ? "RND HARD" : "HARD";
    // With the read bit set and neither rule chosen, only the randomizer is left to name.
    return rnd ? "RANDOMIZER" : nullptr;
}

const char* plateIconName(const FileSummary& s) { return kIconNames[iconIndexOf(s)]; }

// ---- the rules badge ----

TRulesBadge::TRulesBadge(int slot_, const QUTImageHeader* image)
    : Q2DPicture(::Screen::tag("PcRBpic"), Q2DBox{0.0f, 0.0f, kWidth, kHeight}), slot(slot_) {
    // A badge without an image is still built; it merely has no texture.
    if (image) appendTexture(image, 1.0f);
    setCornerColor(kBadgeColour, kBadgeColour, kBadgeColour, kBadgeColour);
    QUTResFont* font = QFWSystem::getSystemFont();
    // Without a system font the badge gets no text box, which is why refresh() tests for one.
    if (!font) return;
    // The string is only a first filling: refresh() sets the slot's own text, or hides the box,
    // before the badge is drawn.
    text = new Q2DTextBox(::Screen::tag("PcRB"), Q2DBox{0.0f, 0.0f, kWidth, kHeight}, nullptr, "PERMADEATH", 0xFFFF,
                          Q2DTextBox::kCentre, Q2DTextBox::kCentre);
    text->setFont(font);
    text->setFontSize(15.0f, 20.0f);
    text->setCharColor(kBadgeTextTop);
    text->setGradColor(kBadgeTextBottom);
    appendChild(text);
}

// Reads the slot's flags afresh on each call, so a change to them shows at the next drawing.
// Returns whether there is something to draw.
bool TRulesBadge::refresh() {
    const char* named = rulesBadgeText(rules_slot_flags(slot), rnd_enabled());
    if (text) {
        text->setVisible(named != nullptr);
        if (named) text->setString(named);
    }
    return named != nullptr;
}

// The text box is the badge's child: setting it here holds for this frame's
// drawing, which comes right after.
void TRulesBadge::drawSelf(float x, float y, const pc_mtx34& contextMtx) {
    // Skipping the picture does not keep the child text box from being drawn, so refresh() hides
    // that separately.
    if (refresh()) Q2DPicture::drawSelf(x, y, contextMtx);
}

// A result for a question carries three ids; one for a statement leaves yes and no at 0, and
// showMessage() then uses blank answers.
MessageIds messageIds(std::uint32_t number) {
    // Has to come before the lookup, since the tables end at index 10.
    if (number > 10) QUTException::panic(kQilFileSelectScreenSource, __LINE__, "Z2Assert");
    // Number 1 has the yes id 5486_00, so its message is 5485_00 and its no is 5487_00.
    if (const char* yes = kQuestions[number]) return {stepped(yes, -1), ::Screen::tag(yes), stepped(yes, 1)};
    return {::Screen::tag(kStatements[number]), 0, 0};
}

// ---- the copy-target cursor ----

void SlideCursor::follow() {
    // The cursors are stepped throughout the wait, also when no copy is being set up; without both
    // anchors the position stays as it is.
    if (!leftAnchor || !rightAnchor) return;
    const Vector2f l = E2DGetPaneCenter(leftAnchor);
    const Vector2f r = E2DGetPaneCenter(rightAnchor);
    // A straight line between the two centres: with x at 100 and 300, a blend of 0.25 gives 150.
    // Reading the centres anew each time keeps the cursor on panes that move.
    position = Vector2f(l.x + (r.x - l.x) * blend, l.y + (r.y - l.y) * blend);
}

void SlideCursor::step(float frameTime) {
    // Five per second, so a full slide takes 0.2 seconds, or six steps at 30 frames a second.
    const float move = 5.0f * frameTime;
    // The clamp stops the cursor at either end. A change of direction midway turns it round from
    // where it is.
    blend = std::clamp(blend + (towardsRight ? move : -move), 0.0f, 1.0f);
    follow();
}

// ---- the screen ----

TMainScreen::TMainScreen() = default;

// The effects are members of the screen, so any still playing are ended before they are destroyed.
TMainScreen::~TMainScreen() { killEffects(); }

// The caller passes its own line, so the panic names the place of the bad call. The slot is
// returned so that the check can stand inside an index.
int TMainScreen::checkedSlot(int slot, int line) {
    if (slot < 0 || slot >= kSlots) QUTException::panic(kQilFileSelectScreenSource, line, "Z2Assert");
    return slot;
}

void TMainScreen::loadResource(QKRHeap* heap) {
    char path[128];
    dr::Screen::makeLanguageResName(path, sizeof path, kArchiveName);
    QKRArchive* loaded = QKRArchive::mount(path, 1, heap, QKRArchive::kMountHead);
    // A missing archive stops the program with the path named; the code after it can count on a
    // mounted archive.
    if (!loaded) QUTException::panicMissingFile(kQilFileSelectScreenSource, __LINE__, path, "Z2Assert");
    // Kept as a named object so that it lives until the archive has been handed over.
    QUTException::ReadingGameFile reading(path);
    setArchive(loaded);
}

// Looks the panes up once and keeps the pointers for the other methods. In each pair, entry 0 is
// the plate's and entry 1 its shadow's, and plateCentre() and the effects count the same way. Both
// windows need their layouts loaded before this runs.
void TMainScreen::findPanes() {
    for (int i = 0; i < kSlots; ++i) {
        Plate& p = plates[i];
        const int n = i + 1;
        p.frame = E2DSearchPane(main, paneTag("ND%d", n));
        p.select[0] = E2DSearchPane(main, paneTag("Pd%dsel", n));
        p.select[1] = E2DSearchPane(main, paneTag("Pmd%dsel", n));
        p.effectPane[0] = E2DSearchPane(main, paneTag("Pd%dselE0", n));
        p.effectPane[1] = E2DSearchPane(main, paneTag("Pmd%dseE1", n));
        p.icon[0] = E2DSearchPane(main, paneTag("Pd%dc", n));
        p.icon[1] = E2DSearchPane(main, paneTag("Pmd%dc", n));
        p.leftPos = E2DSearchPane(main, paneTag("Pposd%dl", n));
        p.rightPos = E2DSearchPane(main, paneTag("Pposd%dr", n));
        for (int twin = 0; twin < 2; ++twin) p.creature[twin] = main->search(paneTag(kCreaturePictureTags[twin], n));
        newFileNumbers[i] = E2DSearchPane(newWindow, paneTag("Pdata%d", n));
        dataFileNumbers[i] = E2DSearchPane(dataWindow, paneTag("Pdata%d", n));
    }
    // setTexts() and the pulses in doSetup() depend on this order: even entries are the texts and
    // odd ones their shadows.
    const char* answers[4] = {"T_y", "Ts_y", "T_n", "Ts_n"};
    for (int i = 0; i < 4; ++i) answerTexts[i] = E2DSearchPane(main, ::Screen::tag(answers[i]));
    yesNo[0] = E2DSearchPane(main, ::Screen::tag("N_y"));
    yesNo[1] = E2DSearchPane(main, ::Screen::tag("N_n"));
    buttonGroups[0] = E2DSearchPane(main, ::Screen::tag("Ngrpbt0"));
    buttonGroups[1] = E2DSearchPane(main, ::Screen::tag("Ngrpbt1"));
    messageTexts[0] = E2DSearchPane(main, ::Screen::tag("Tmsg"));
    messageTexts[1] = E2DSearchPane(main, ::Screen::tag("Tmsgs"));
    messageGroup = E2DSearchPane(main, ::Screen::tag("NmainMG"));
    dataAnchor = E2DSearchPane(main, ::Screen::tag("Ndataw"));
    newText[0] = E2DSearchPane(newWindow, ::Screen::tag("Tnewd"));
    newText[1] = E2DSearchPane(newWindow, ::Screen::tag("Tnewds"));
    caveName = E2DSearchPane(dataWindow, ::Screen::tag("Tananame"));
    caveMark = E2DSearchPane(dataWindow, ::Screen::tag("Panac"));
    treasureSlash = E2DSearchPane(dataWindow, ::Screen::tag("Ptrsla"));
}

void TMainScreen::bindAnim(PaneAnim& target, Q2DPane* pane, QKRArchive* from, std::int32_t start, std::int32_t end,
                           const char* file) {
    // The pane is given the address of the animation inside the target, so the target must stay
    // where it is for as long as the layout uses it.
    main->addCallBackPane(pane, &target.anim);
    target.anim.loadAnm(file ? file : kTransformFile, from, start, end);
    // Tells later whether a file really supplied an animation; startLoops() skips the loops where
    // it did not.
    target.bound = target.anim.getAnimation() != nullptr;
    // Several motions share one pane, such as select, release and decide on a plate frame. All
    // start inactive, and only the one that is played may move the pane.
    target.anim.active = false;
}

// Needs the panes of findPanes() and the animation records that doSetup() makes. Each motion is
// tied to its pane and frames here; playing comes later.
void TMainScreen::bindAnimations(QKRArchive* from) {
    bindAnim(opening, main, from, kOpeningRange.start, kOpeningRange.end);
    bindAnim(colour, main, from, kOpeningRange.start, kOpeningRange.end, kColourFile);
    for (int i = 0; i < kScreenLoops; ++i) bindAnim(screenLoops[i], main, from, 0, kWholeFile, kScreenLoopFiles[i]);
    for (Plate& p : plates) {
        for (int twin = 0; twin < 2; ++twin)
            bindAnim(p.effectLoop[twin], p.effectPane[twin], from, 0, kWholeFile, kEffectLoopFile);
    }
    for (int i = 0; i < kSlots; ++i) {
        PlateAnims& a = plates[i].anims;
        bindAnim(a.select, plates[i].frame, from, kPlateRanges[i][0].start, kPlateRanges[i][0].end);
        bindAnim(a.release, plates[i].frame, from, kPlateRanges[i][1].start, kPlateRanges[i][1].end);
        bindAnim(a.decide, plates[i].frame, from, kPlateRanges[i][2].start, kPlateRanges[i][2].end);
    }
    // The two button groups move over the same frames, and so do the two answers as they enter.
    for (int i = 0; i < 2; ++i) {
        bindAnim(buttonsShow[i], buttonGroups[i], from, kButtonsShow.start, kButtonsShow.end);
        bindAnim(buttonsHide[i], buttonGroups[i], from, kButtonsHide.start, kButtonsHide.end);
        bindAnim(yesNoShow[i], yesNo[i], from, kYesNoShow.start, kYesNoShow.end);
    }
    bindAnim(yesNoHide[0], yesNo[0], from, kYesHide.start, kYesHide.end);
    bindAnim(yesNoHide[1], yesNo[1], from, kNoHide.start, kNoHide.end);
    bindAnim(messageAnim, messageGroup, from, kMessageRange.start, kMessageRange.end);
    bindAnim(dataShow, dataAnchor, from, kDataShow.start, kDataShow.end);
    bindAnim(dataHide, dataAnchor, from, kDataHide.start, kDataHide.end);
    bindAnim(dataDecide, dataAnchor, from, kDataDecide.start, kDataDecide.end);
    main->addCallBackPane(main, &animStep);
}

// A badge at the foot of each plate frame, centred; it hides itself when
// the slot has no rules to name.
void TMainScreen::addBadges(QKRArchive* from) {
    // The variable switches the badges off by being set at all, even to an empty value.
    badges = std::getenv("ZIBBET_NO_RULE_BADGE") == nullptr;
    if (!badges) return;
    // One picture is shared by the badges of all slots, so it is looked up only once.
    const auto* image = static_cast<const QUTImageHeader*>(from->getResource(kTypeTIMG, kBadgePicture));
    if (!image) QUTException::panicMissingFile(kQilFileSelectScreenSource, __LINE__, kBadgePicture, "Z2Assert");
    for (int i = 0; i < kSlots; ++i) {
        Q2DPane* frame = plates[i].frame;
        const float w = frame->getWidth(), h = frame->getHeight();
        badge[i] = new TRulesBadge(i, image);
        // As a child of the frame, the badge moves and scales with the plate.
        frame->appendChild(badge[i]);
        // Centred across the frame with its top at 92 percent of the height: in a frame 200 wide
        // and 100 high the middle is at x 100 and the top at y 92.
        badge[i]->place(Q2DBox{w * 0.5f - TRulesBadge::kWidth * 0.5f, h * 0.92f, w * 0.5f + TRulesBadge::kWidth * 0.5f,
                               h * 0.92f + TRulesBadge::kHeight});
    }
}

// The three plate pictures are read once: a missing one stops the screen
// before it is ever shown.
void TMainScreen::loadIcons(QKRArchive* from) {
    for (int i = 0; i < kIcons; ++i) {
        // The pointers are kept, and refreshPlate() uses them at each refresh, so the resources
        // must stay loaded for as long as the screen does.
        icons[i] = static_cast<const QUTImageHeader*>(from->getResource(kTypeTIMG, kIconNames[i]));
        if (!icons[i]) QUTException::panicMissingFile(kQilFileSelectScreenSource, __LINE__, kIconNames[i], "Z2Assert");
    }
}

// The counters of a plate and its shadow read the same dayShown, so refreshPlate() writes the day
// once and both follow.
void TMainScreen::makeDayCounters(QKRArchive* from) {
    for (int i = 0; i < kSlots; ++i) {
        Plate& p = plates[i];
        const int n = i + 1;
        p.day[0] = dr::Screen::setCallBack_CounterDay(main, paneTag("Pd%dnor", n), paneTag("Pd%dnol", n),
                                                      paneTag("Pd%dnoc", n), &p.dayShown, kDayPlaces, from);
        p.day[1] = dr::Screen::setCallBack_CounterDay(main, paneTag("Pmd%dnor", n), paneTag("Pmd%dnol", n),
                                                      paneTag("Pmd%dnoc", n), &p.dayShown, kDayPlaces, from);
    }
}

// Each counter holds the address of a field in dataValues, and fillDataWindow() shows a file by
// writing to those fields. The struct therefore has to stay in place as long as the counters
// exist.
void TMainScreen::makeDataCounters(QKRArchive* from) {
    using dr::Screen::setCallBack_CounterRV;
    using ::Screen::tag;
    counters.money = setCallBack_CounterRV(dataWindow, tag("Pln01"), tag("Pln02"), tag("Pln05"), &dataValues.money, 10,
                                           1, false, from);
    counters.treasures = setCallBack_CounterRV(dataWindow, tag("Ptr01"), tag("Ptr02"), tag("Ptr03"),
                                               &dataValues.treasures, 3, 1, false, from);
    counters.treasureTotal = setCallBack_CounterRV(dataWindow, tag("Ptrt01"), tag("Ptrt02"), tag("Ptrt03"),
                                                   &dataValues.treasureTotal, 3, 1, false, from);
    counters.caveFloor = dr::Screen::setCallBack_CounterDay(dataWindow, tag("Pfr2_1"), tag("Pfr2_2"), tag("Pfr1"),
                                                            &dataValues.caveFloor, 3, from);
    counters.hours = setCallBack_CounterRV(dataWindow, tag("Ptime01"), tag("Ptime02"), tag("Ptime03"),
                                           &dataValues.hours, 5, 1, false, from);
    counters.minutes = setCallBack_CounterRV(dataWindow, tag("Ptimem01"), tag("Ptimem02"), tag("Ptimem02"),
                                             &dataValues.minutes, 2, 2, false, from);
    // Minutes always show two digits.
    counters.minutes->setZeroAlpha(255);
    // These two panes of the layout are given to no counter, so they would stand there with a
    // fixed picture.
    for (const char* hidden : {"Pln03", "Pln04"}) setVisible(E2DSearchPane(dataWindow, tag(hidden)), false);
}

// The screen's own particles and their manager, both on the current heap:
// the manager reads the loaded bytes, so it goes when they go (a manager
// kept elsewhere would outlive them and be made anew at every visit).
void TMainScreen::loadEffects() {
    // The caller decides the heap: whatever is current during doSetup() holds both the data and
    // the manager.
    QKRHeap* heap = QKRHeap::getCurrentHeap();
    std::uint32_t size = 0;
    void* data = QKRDvdRipper::loadToMainRAM(kEffectsPath, nullptr, 0, 0, heap, 1, 0, nullptr, &size);
    // Stopping here means that effects is set once the setup is through, which doOpen() insists
    // on.
    if (!data) QUTException::panicMissingFile(kQilFileSelectScreenSource, __LINE__, kEffectsPath, "Z2Assert");
    effects = new (heap, 4) QPAResourceManager(data, size, heap);
}

// The order matters: layouts first, then the animation records, then the panes, and only after
// those the badges, pulses, motions and counters that hang on the panes.
void TMainScreen::doSetup(QKRArchive* from) {
    main = new Z2DScreen::Mgr_tuning;
    main->set("file_select.blo", kLayoutFlags, from);
    newWindow = new Z2DScreen::Mgr;
    newWindow->set("file_select_dw_new.blo", kLayoutFlags, from);
    dataWindow = new Z2DScreen::Mgr;
    dataWindow->set("file_select_dw_data.blo", kLayoutFlags, from);
    for (Z2DScreen::Mgr* layout : {static_cast<Z2DScreen::Mgr*>(main), newWindow, dataWindow})
        E2DSetCallBackMessage(layout, layout);
    // Colour and texture loops bind to materials that carry an animation
    // record.
    for (std::uint16_t m = 0; m < main->getMaterialCount(); ++m) main->getMaterial(m)->makeAnmRecord();
    findPanes();
    addBadges(from);
    loadIcons(from);
    // This text is never shown; it only lends the colours of a chosen answer.
    Q2DPane* selectedLook = E2DSearchPane(main, ::Screen::tag("Tcol"));
    selectedLook->hide();
    for (E2DCallBack_BlinkFontColor& pulse : pulses) {
        // Both pulses swing between the same two looks: the plain one, read from the no text, and
        // the chosen one.
        pulse.a = coloursOf(answerTexts[2]);
        pulse.b = coloursOf(selectedLook);
        pulse.active = false;
    }
    // Only the two texts blink; their shadows get no pulse.
    main->addCallBackPane(answerTexts[0], &pulses[0]);
    main->addCallBackPane(answerTexts[2], &pulses[1]);
    for (const Plate& p : plates) {
        // The markers at the sides of a plate serve as positions for the copy cursors, so they are
        // made transparent and never drawn as pictures.
        setAlpha(p.leftPos, 0);
        setAlpha(p.rightPos, 0);
    }
    // Clears whatever text the layout file came with until the first message is set.
    for (Q2DPane* text : answerTexts) setText(text, kBlankMessage);
    for (Q2DPane* text : messageTexts) setText(text, kBlankMessage);
    bindAnimations(from);
    makeDayCounters(from);
    makeDataCounters(from);
    // Lets one alpha on the anchor fade everything below it. The message group gets the same, and
    // stepFades() depends on that.
    E2DSetAlphaInheritedAll(dataAnchor, true);
    dataAnchor->setAlpha(0);
    E2DSetAlphaInheritedAll(messageGroup, true);
    loadEffects();
    useSceneSlot();
}

// Every effect of the screen plays the screen's own particles.
void TMainScreen::useSceneSlot() {
    // The slot is set at setup, before anything is created, so that an effect finds the particles
    // that doOpen() registers there.
    for (SlideCursor& c : cursors) c.effect.mSlot = TParticle2dMgr::kSceneSlot;
    for (efx2d::TBase* e :
         std::initializer_list<efx2d::TBase*>{&copyStreak, &copyStreakShadow, &deleting, &deletingShadow})
        e->mSlot = TParticle2dMgr::kSceneSlot;
    for (Plate& p : plates) {
        p.effect.mSlot = TParticle2dMgr::kSceneSlot;
        p.effectShadow.mSlot = TParticle2dMgr::kSceneSlot;
    }
}

// Only stores the summary; the plates change at the next refresh, such as the one in doOpen().
void TMainScreen::setSummary(int slot, const FileSummary& s) { summaries[checkedSlot(slot, __LINE__)] = s; }

const FileSummary& TMainScreen::summary(int slot) const { return summaries[checkedSlot(slot, __LINE__)]; }

// ---- plates ----

// The tint is the pictures' first material colour, 10 bits a channel; a
// picture of a layout without materials has none to take it.
void TMainScreen::tintPlate(int slot, const Tint& tint) {
    const Q2DTevColor widened = widenedTint(tint);
    Plate& p = plates[slot];
    for (Q2DPane* pane : {p.creature[0], p.creature[1], p.icon[0], p.icon[1], p.effectPane[0], p.effectPane[1]}) {
        // Covers the creature panes a layout may lack, and panes of another type, which have no
        // material to reach through this cast.
        if (!pane || pane->getTypeID() != Q2DPane::TypePicture) continue;
        Q2DMaterial* material = static_cast<Q2DPicture*>(pane)->getMaterial();
        Q2DTevBlock* tev = material ? material->getTevBlock() : nullptr;
        if (tev) tev->setTevColor(0, widened);
    }
    // The effects take the tint in 8 bits as it is; only the material colour needs the wider form.
    for (int twin = 0; twin < 2; ++twin) p.effectOf(twin).setEnvColor(tint.r, tint.g, tint.b);
}

// Brings one plate in line with its summary: icon, effect panes, day and tint. A slot without data
// hides the day and the effect panes, and plateTint() makes it black.
void TMainScreen::refreshPlate(int slot) {
    const FileSummary& s = summaries[slot];
    Plate& p = plates[slot];
    for (int twin = 0; twin < 2; ++twin) {
        if (p.icon[twin] && p.icon[twin]->getTypeID() == Q2DPane::TypePicture)
            static_cast<Q2DPicture*>(p.icon[twin])->replaceTexture(icons[iconIndexOf(s)], 0);
        setVisible(p.effectPane[twin], s.hasData());
        // The counters come from makeDayCounters(); a missing one stops the screen here instead of
        // at the calls below.
        if (!p.day[twin]) QUTException::panic(kQilFileSelectScreenSource, __LINE__, "Z2Assert");
        if (s.hasData()) {
            p.day[twin]->show();
        } else {
            p.day[twin]->hide();
        }
    }
    // Both counters read this by address, so it is written whether they are shown or hidden.
    p.dayShown = static_cast<std::uint32_t>(s.day);
    tintPlate(slot, plateTint(s));
}

void TMainScreen::refreshPlates() {
    for (int i = 0; i < kSlots; ++i) refreshPlate(i);
}

void TMainScreen::dimCreaturePictures() {
    for (const Plate& p : plates)
        for (Q2DPane* picture : p.creature) setAlpha(picture, kCreaturePictureAlpha);
}

// The selection pane marks a plate's place for the effects; twin 0 is the plate and 1 its shadow.
Vector2f TMainScreen::plateCentre(int slot, int twin) const { return E2DGetPaneCenter(plates[slot].select[twin]); }

void TMainScreen::createPlateEffects() {
    for (int i = 0; i < kSlots; ++i) {
        for (int twin = 0; twin < 2; ++twin) {
            efx2d::TForever& effect = plates[i].effectOf(twin);
            // This method runs on entering the wait and again at each selection, so the old
            // emitter is ended first; otherwise effects would pile up on a plate.
            effect.forceKill();
            efx2d::Arg at(plateCentre(i, twin));
            effect.create(&at);
            const Tint tint = plateTint(summaries[i]);
            // Comes after create(), so that the colour reaches the emitter just made.
            effect.setEnvColor(tint.r, tint.g, tint.b);
        }
    }
}

// Ends everything at once, where the stop methods let their effects fade out. Clearing the flag
// also ends the loop sound that doUpdateWaiting() keeps asking for.
void TMainScreen::killEffects() {
    for (SlideCursor& c : cursors) c.effect.forceKill();
    copyStreak.forceKill();
    copyStreakShadow.forceKill();
    deleting.forceKill();
    deletingShadow.forceKill();
    for (Plate& p : plates) {
        p.effect.forceKill();
        p.effectShadow.forceKill();
    }
    effectRunning = false;
}

// Starts the select motion on the plate's frame and rebuilds the effects of all plates. The plate
// left behind is not touched here: leaveFile() plays its release.
void TMainScreen::selectFile(int slot) {
    checkedSlot(slot, __LINE__);
    PlateAnims& a = plates[slot].anims;
    playOnce(a.select);
    stopAnim(a.release);
    stopAnim(a.decide);
    // Brings the effects back if decideEffect() has faded them. The alphas are set afterwards
    // because they belong to the new emitters.
    createPlateEffects();
    for (int i = 0; i < kSlots; ++i) {
        const std::uint8_t alpha = i == slot ? kSelectedEffectAlpha : kOtherEffectAlpha;
        plates[i].effect.setAlpha(alpha);
        plates[i].effectShadow.setAlpha(alpha);
    }
}

// Select, release and decide move the same frame, so one plays and the other two are stopped, as
// in selectFile() and decideFile().
void TMainScreen::leaveFile(int slot) {
    PlateAnims& a = plates[checkedSlot(slot, __LINE__)].anims;
    stopAnim(a.select);
    playOnce(a.release);
    stopAnim(a.decide);
}

void TMainScreen::decideFile(int slot) {
    PlateAnims& a = plates[checkedSlot(slot, __LINE__)].anims;
    stopAnim(a.select);
    stopAnim(a.release);
    playOnce(a.decide);
}

// To be polled after decideFile(); it reports on that slot's decide motion only.
bool TMainScreen::isFileDecideDone(int slot) const {
    return animDone(plates[checkedSlot(slot, __LINE__)].anims.decide);
}

bool TMainScreen::isFileLeaveDone(int slot) const {
    return animDone(plates[checkedSlot(slot, __LINE__)].anims.release);
}

void TMainScreen::decideEffect(int slot) {
    checkedSlot(slot, __LINE__);
    Q2DPane* pane = plates[slot].select[0];
    const Vector2f centre = E2DGetPaneCenter(pane);
    const pc_mtx34& m = pane->getGlobalMtx();
    std::printf("[PC Port] Filedecide id=%d pos=(%.1f, %.1f) m=(%.3f %.3f %.1f / %.3f %.3f %.1f)\n", slot, centre.x,
                centre.y, m[0][0], m[0][1], m[0][3], m[1][0], m[1][1], m[1][3]);
    efx2d::TSimple2 burst;
    // Both effects of the burst are started by one create() at the plate's centre.
    burst.setGroup(1);
    burst.mEffectIds[0] = 2;
    burst.mEffectIds[1] = 3;
    efx2d::Arg at(centre);
    burst.create(&at);
    // All plates lose their effects, not just the chosen one; the next createPlateEffects() makes
    // them anew.
    for (Plate& p : plates) {
        p.effect.fade();
        p.effectShadow.fade();
    }
}

// Only the broken mark changes; the counts stay in the summary, and iconIndexOf() puts the mark
// before anything else.
void TMainScreen::markBroken(int slot) {
    checkedSlot(slot, __LINE__);
    ZSM::playSystemSe(kSeCardError);
    summaries[slot].broken = true;
    refreshPlates();
}

void TMainScreen::finishDelete(int slot) {
    checkedSlot(slot, __LINE__);
    // Taken before the summary changes: once the slot is new its tint would be black, and the
    // burst would lose the colour of the deleted file.
    const Tint old = plateTint(summaries[slot]);
    efx2d::ArgColor plateAt(plateCentre(slot, 0), old.r, old.g, old.b);
    efx2d::ArgColor shadowAt(plateCentre(slot, 1), old.r, old.g, old.b);
    efx2d::FileSelect::T2DFiledelete burst;
    burst.mEffectIds[0] = 4;
    burst.create(&plateAt);
    efx2d::FileSelect::T2DFiledeleteM shadowBurst;
    shadowBurst.mEffectIds[0] = 5;
    shadowBurst.create(&shadowAt);
    ZSM::playSystemSe(kSeFileDone);
    // The slot may have been broken, so that mark is cleared too; otherwise it would still win
    // over isNew and show the broken picture.
    summaries[slot].broken = false;
    summaries[slot].isNew = true;
    refreshPlates();
}

void TMainScreen::finishCopy(int from, int to) {
    checkedSlot(from, __LINE__);
    checkedSlot(to, __LINE__);
    // The whole summary is copied first, so the refresh and the burst below both use the new
    // file's colour.
    summaries[to] = summaries[from];
    refreshPlates();
    const Tint tint = plateTint(summaries[to]);
    efx2d::ArgColor at(plateCentre(to, 0), tint.r, tint.g, tint.b);
    efx2d::FileSelect::T2DFilecopied burst;
    burst.mEffectIds[0] = 9;
    burst.create(&at);
    ZSM::playSystemSe(kSeFileDone);
}

// ---- copy and delete effects ----

void TMainScreen::startDeleteEffect(int slot) {
    checkedSlot(slot, __LINE__);
    efx2d::Arg plateAt(plateCentre(slot, 0));
    efx2d::Arg shadowAt(plateCentre(slot, 1));
    deleting.create(&plateAt);
    deletingShadow.create(&shadowAt);
    // While the flag is set, doUpdateWaiting() plays the loop sound; stopDeleteEffect() or
    // killEffects() clears it.
    effectRunning = true;
}

void TMainScreen::startCopyEffect(int from, int to) {
    checkedSlot(from, __LINE__);
    checkedSlot(to, __LINE__);
    // The colour comes from the source, because the target still holds its old summary until
    // finishCopy().
    const Tint tint = plateTint(summaries[from]);
    // Each streak runs from the source's centre to the target's; the second one does the same
    // between the shadows.
    efx2d::FileSelect::ArgFilecopy plates0(plateCentre(from, 0), plateCentre(to, 0), tint.r, tint.g, tint.b);
    efx2d::FileSelect::ArgFilecopy plates1(plateCentre(from, 1), plateCentre(to, 1), tint.r, tint.g, tint.b);
    copyStreak.create(&plates0);
    copyStreakShadow.create(&plates1);
    effectRunning = true;
}

void TMainScreen::stopCopyEffect() {
    copyStreak.fade();
    copyStreakShadow.fade();
    // Copying and deleting share this one flag, so stopping either silences the sound for both.
    effectRunning = false;
}

void TMainScreen::stopDeleteEffect() {
    deleting.fade();
    deletingShadow.fade();
    effectRunning = false;
}

// The first cursor runs between the left markers of the two plates and the second between the
// right ones, so together they stand at both sides of a target plate.
void TMainScreen::setupCopyCursors(int leftSlot, int rightSlot) {
    checkedSlot(leftSlot, __LINE__);
    checkedSlot(rightSlot, __LINE__);
    cursors[0].leftAnchor = plates[leftSlot].leftPos;
    cursors[0].rightAnchor = plates[rightSlot].leftPos;
    cursors[1].leftAnchor = plates[leftSlot].rightPos;
    cursors[1].rightAnchor = plates[rightSlot].rightPos;
    for (SlideCursor& c : cursors) {
        // Both begin at the left plate without sliding there.
        c.blend = 0.0f;
        c.towardsRight = false;
        // The position is worked out before the effect is created, so it does not start from where
        // the cursor last stood.
        c.follow();
        // A cursor still running from an earlier copy is ended, so that only one effect is left
        // for each.
        c.effect.forceKill();
        c.effect.create(nullptr);
    }
}

// Sets only the direction; the movement itself happens in step() during the wait.
void TMainScreen::setCursorLeft() {
    for (SlideCursor& c : cursors) c.towardsRight = false;
}

void TMainScreen::setCursorRight() {
    for (SlideCursor& c : cursors) c.towardsRight = true;
}

// The effects fade out, but the anchors stay set, so the cursors keep following the plates
// meanwhile.
void TMainScreen::stopCursorEffects() {
    for (SlideCursor& c : cursors) c.effect.fade();
}

} // namespace qil::Screen::FileSelect
