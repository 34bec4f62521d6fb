/*
 * Runs the title menu: it builds the rows from a layout, adds up to three rows cloned from the
 * challenge row, and turns pad input into a decided or cancelled choice. doSetup comes first, as
 * it finds and places the rows before their animations are bound and loaded. doOpen selects the
 * layout variant through mode and plays its intro, doEnterWait starts the row animation, and
 * doUpdateWaiting moves the cursor until a button or the idle timer ends the wait. doClose then
 * reuses the idle counters for the fade. Cursor positions differ from row numbers once the coop
 * row exists.
 */
#include "qil/TitleMenu.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "Game/GameConfig.h"
#include "QSystem/Q2D/Q2DAnimation.h"
#include "QSystem/Q2D/Q2DAnmLoader.h"
#include "QSystem/Q2D/Q2DPane.h"
#include "QSystem/Q2D/Q2DPicture.h"
#include "QSystem/Q2D/Q2DScreen.h"
#include "QSystem/QKernel/QKRArchive.h"
#include "QSystem/QKernel/QKRFileLoader.h"
#include "QSystem/QUtility/QUTException.h"
#include "QSystem/QUtility/QUTGamePad.h"
#include "ZSM/WorkItem.h"
#include "pc_port/bramlow_stubs/os/os_time.h"
#include "qil/2DGraph.h"
#include "pc_port/host/pc_pad.h"
#include "qil/ScreenTitle.h"

namespace qil::Screen {

namespace {

constexpr const char* kQilScreenTitleMenuSource = "qilScreenTitleMenu";
constexpr const char* kLayout = "title_menu_6.blo";
constexpr const char* kAnim6 = "title_menu_6.bck";
constexpr const char* kAnim5 = "title_menu_5.bck";
constexpr float kRandMax = 32767.0f;
constexpr std::uint32_t kSeDecide = 0x1800;
constexpr std::uint32_t kSeCancel = 0x1801;
constexpr std::uint32_t kSeCursor = 0x1802;
constexpr float kIdleSeconds = 30.0f;
// The end of both intros, which loadAnimations loads as frames 0 to 100, so a pose taken here
// shows where the panes rest once the menu has opened.
constexpr float kPoseFrame = 100.0f;
constexpr float kSpeedrunRowY = 136.0f;
constexpr float kFitMargin = 14.0f;
// Size of the letter arrays in addRow and the number of tags it tries, Pch00 to Pch31. An added
// title must not be longer than this.
constexpr int kTemplateLetters = 32;
constexpr int kMaxOtherChildren = 64;

bool e3Version() { return Game::gameConfig.parms.E3version.value != 0; }

struct LayoutRow {
    const char* pane;
    const char* pictures; // the prefix of its creature pictures' tags
    const char* left;
    const char* right;
};
// Indexed by row number, so an entry's place must match its row's value. The added rows have no
// entry here; addRow fills in their panes, icons and pictures itself.
constexpr LayoutRow kLayoutRowsTable[TTitleMenu::kLayoutRows] = {
    {"Ngame", "Pziga", "Pgail", "Pgair"},    {"Nvs", "Pzivs", "Pvsil", "Pvsir"},
    {"Nchallen", "Pzich", "Pchil", "Pchir"}, {"Noption", "Pziop", "Popil", "Popir"},
    {"Nhiscore", "Pzihs", "Phiil", "Phiir"}, {"Nomake", "Pziom", "Pomil", "Pomir"},
};

// Frame ranges of a row's animation, its icons' appearance and their wait.
struct RowFrames {
    std::int32_t rowStart, rowEnd, appearStart, appearEnd, waitStart, waitEnd;
};
// Indexed by row number. Entries 6 to 8 repeat entry 2 because the added rows are clones of the
// challenge row: their child panes keep its animation indices, so its frame ranges are the ones
// that move them.
constexpr RowFrames kRowFrames[TTitleMenu::kMaxRows] = {
    {100, 221, 95, 109, 110, 229},  {295, 421, 295, 309, 310, 429},   {495, 621, 494, 509, 510, 629},
    {695, 821, 694, 709, 710, 829}, {895, 1021, 894, 909, 910, 1029}, {1095, 1221, 1094, 1109, 1110, 1229},
    {495, 621, 494, 509, 510, 629}, {495, 621, 494, 509, 510, 629},   {495, 621, 494, 509, 510, 629},
};

// A negative number means the format takes only the code: "P%sil" with "sp" gives Pspil, while
// "W%s%02d" with "sp" and 3 gives Wsp03.
std::uint64_t tagOf(const char* format, const char* code, int number = -1) {
    char text[16];
    if (number >= 0)
        std::snprintf(text, sizeof text, format, code, number);
    else
        std::snprintf(text, sizeof text, format, code);
    return Q2DTagOf(text);
}

// A tag as its letters (big-endian, leading zero bytes skipped) and back.
int tagLetters(std::uint64_t tag, char* out) {
    int n = 0;
    for (int shift = 56; shift >= 0; shift -= 8)
        if (const char c = static_cast<char>(tag >> shift); c != 0 || n > 0) out[n++] = c;
    // A tag can fill all eight bytes, so the caller's buffer needs nine characters to leave room
    // for this terminator.
    out[n] = '\0';
    return n;
}

// Gives a cloned challenge branch tags of its own, walking the whole subtree. Without this the
// clone would share tags with the real challenge row once both hang in the same screen, and a
// search or tag range could return the wrong one.
void renameTags(Q2DPane* pane, const char* code, std::uint64_t rowTag) {
    static const std::uint64_t kTemplateTag = Q2DTagOf("Nchallen");
    if (pane->getTag() == kTemplateTag) {
        pane->setTag(rowTag);
    } else {
        char text[9];
        const int n = tagLetters(pane->getTag(), text);
        // The two letters after "Pzi" are replaced, so with code "sp" Pzich07 becomes Pzisp07. The
        // length is tested first because a shorter tag cannot hold the prefix.
        if (n >= 5 && std::strncmp(text, "Pzich", 5) == 0) {
            text[3] = code[0];
            text[4] = code[1];
            pane->setTag(Q2DTagOf(text));
        } else if (n >= 3 && std::strncmp(text, "Pch", 3) == 0) {
            // Here the two letters after the P change: Pch03 becomes Psp03 and the pointer Pchil
            // becomes Pspil, the form addRow searches for afterwards.
            text[1] = code[0];
            text[2] = code[1];
            pane->setTag(Q2DTagOf(text));
        }
    }
    for (Q2DPane* c = pane->getFirstChild(); c; c = c->getNextSibling()) renameTags(c, code, rowTag);
}

// A transform animation of the archive posed at a frame, or null.
Q2DAnmTransform* posedAnimation(QKRArchive* archive, const char* name, float frame) {
    void* data = QKRFileLoader::getGlobalResource(name, archive);
    const std::int32_t size = data ? QKRFileLoader::getGlobalResSize(data) : -1;
    Q2DAnmBase* anm = size > 0 ? Q2DAnmLoader::load(data, static_cast<std::uint32_t>(size)) : nullptr;
    // The kind is checked before the downcast below, which has no run-time check of its own. A
    // missing resource, an empty one and another kind of animation all give null.
    if (!anm || anm->getKind() != Q2DAnmBase::KindTransform) return nullptr;
    anm->setFrame(frame);
    return static_cast<Q2DAnmTransform*>(anm);
}

// A pane's animated place and height scale (a pane's y is the record's z);
// its own when the animation does not move it.
struct Pose {
    float x, y, scaleY;
};
Pose poseOf(const Q2DAnmTransform* anm, const Q2DPane* pane) {
    if (!anm || pane->getTransformAnmIndex() == Q2DPane::kNoAnimation)
        return {pane->getTranslateX(), pane->getTranslateY(), pane->getScaleY()};
    Q2DTransformInfo info;
    anm->getTransform(pane->getTransformAnmIndex(), &info);
    return {info.translationX, info.translationZ, info.scaleZ};
}

// Moves `pane` from wherever it hangs to a new plain pane that takes its
// place under its parent.
Q2DPane* wrapPane(Q2DPane* pane, std::uint64_t tag) {
    Q2DPane* parent = pane->getParentPane();
    // The wrapper has an empty box and is not yet moved or scaled by this function; the caller
    // does that afterwards. It is useful where an animation drives the pane's own translation,
    // since an offset written to the pane itself would then be replaced.
    auto* wrapper = new Q2DPane(tag, Q2DBox{0.0f, 0.0f, 0.0f, 0.0f});
    if (parent) parent->insertChild(pane, wrapper);
    parent->removeChild(pane);
    wrapper->appendChild(pane);
    return wrapper;
}

} // namespace

// What addRow needs for one extra row. The code must have two letters, since renameTags copies
// exactly two, and widths must hold one advance fewer than the title has letters: 3 for "coop", 7
// for "speedrun".
struct TTitleMenu::AddedRow {
    int row;
    const char* title;
    const float* widths;
    const char* code;
    const char* rowTag;
};

TTitleMenu::~TTitleMenu() {
    // The screen goes before the donors and the copied letter pictures, because the added rows'
    // letters were given textures out of those copies.
    delete screen;
    for (Z2DScreen::Mgr_tuning* d : donors) delete d;
    for (int i = 0; i < letterCopyCount; ++i) delete[] static_cast<std::uint8_t*>(letterCopies[i]);
}

// ---- set-up ----

void TTitleMenu::gatherPictures(int r, std::uint64_t low, std::uint64_t high) {
    pictureCounts[r] = screen->gatherByTagRange(pictures[r], low, high, kMaxPictures);
    // One slot is kept unused: reaching kMaxPictures counts as an overflow, since a gather that
    // filled the array could not be told from one that was cut short.
    if (pictureCounts[r] > kMaxPictures - 1) QUTException::panic(kQilScreenTitleMenuSource, __LINE__, "Z2Assert");
}

void TTitleMenu::doSetup(QKRArchive* archive_) {
    screen = loadLayout(archive_, kLayout);
    for (int r = 0; r < kLayoutRows; ++r) rowPanes[r] = E2DSearchPane(screen, Q2DTagOf(kLayoutRowsTable[r].pane));
    // The bounds span the numbered tags of one row: the prefix Pzivs gives the range Pzivs00 to
    // Pzivs99.
    for (int r = 0; r < kLayoutRows; ++r)
        gatherPictures(r, tagOf("%s00", kLayoutRowsTable[r].pictures), tagOf("%s99", kLayoutRowsTable[r].pictures));
    for (int r = 0; r < kLayoutRows; ++r) {
        iconPanes[r][0] = E2DSearchPane(screen, Q2DTagOf(kLayoutRowsTable[r].left));
        iconPanes[r][1] = E2DSearchPane(screen, Q2DTagOf(kLayoutRowsTable[r].right));
    }
    static const float kSpeedrunWidths[] = {28, 27, 26, 27, 28, 28, 29};
    static const float kCoopWidths[] = {27, 27, 27};
    static const float kRandomizerWidths[] = {26, 27, 27, 27, 27, 30, 22, 26, 26};
    // The added rows form a chain: coop is tried only after speedrun succeeded, and randomizer
    // only after coop. layoutRows and the position mapping rely on this, as they place each one
    // relative to those before it.
    speedrunAdded = addRow(archive_, {Row::kSpeedrun, "speedrun", kSpeedrunWidths, "sp", "Nspeed"}) != nullptr;
    if (speedrunAdded) coopAdded = addRow(archive_, {Row::kCoop, "coop", kCoopWidths, "co", "Ncoop"}) != nullptr;
    if (coopAdded) {
        randomizerAdded =
            addRow(archive_, {Row::kRandomizer, "randomizer", kRandomizerWidths, "rn", "Nrandom"}) != nullptr;
        // The shorter word needs 6 letters instead of 10, so it can succeed where a letter picture
        // or a letter pane was lacking. It reads only the first 5 of the 9 widths.
        if (!randomizerAdded)
            randomizerAdded =
                addRow(archive_, {Row::kRandomizer, "random", kRandomizerWidths, "rn", "Nrandom"}) != nullptr;
    }
    // layoutRows writes to the speedrun row without a null check, so it must not run when that row
    // was not added.
    if (speedrunAdded) layoutRows(archive_);
    E2DSetCallBackMessage(screen, screen);
    // Callbacks are bound after the rows have been added, because bindCallbacks and loadAnimations
    // pass over rows whose pane is still null.
    bindCallbacks();
    loadAnimations(archive_);
    E2DSetAlphaInheritedAll(screen, true);
    for (int r = 0; r < kMaxRows; ++r) {
        leftIcons[r] = {&leftAppear[r], &leftWait[r], kIconHidden};
        rightIcons[r] = {&rightAppear[r], &rightWait[r], kIconHidden};
    }
}

// ---- the added rows ----

namespace {

// The letter's picture from the title archive, else from the other
// languages' title archives (each mounted for the search only; the picture
// is copied out, 32-byte aligned, before its archive goes).
const QUTImageHeader* findLetter(QKRArchive* archive, char letter, void** copies, int& copyCount) {
    char name[32];
    std::snprintf(name, sizeof name, "title_al_%c.bti", letter);
    // A picture from the title's own archive is used in place and takes no slot in copies; only
    // those from the other archives are copied.
    if (void* own = QKRFileLoader::getGlobalResource(name, archive)) return static_cast<const QUTImageHeader*>(own);
    static const char* const kOthers[] = {"/new_screen/eng/title.szs", "/new_screen/fra/title.szs",
                                          "/new_screen/ger/title.szs", "/new_screen/ita/title.szs",
                                          "/new_screen/spa/title.szs"};
    for (const char* path : kOthers) {
        QKRArchive* other = QKRArchive::mount(path, 1, nullptr, QKRArchive::kMountHead);
        if (!other) continue;
        const QUTImageHeader* found = nullptr;
        // The limit of 32 guards the list of copies. When it is reached, or the archive lacks the
        // letter, found stays null and the next archive is tried after this one is unmounted.
        if (void* res = QKRFileLoader::getGlobalResource(name, other); res && copyCount < 32) {
            const std::int32_t size = other->getResSize(res);
            if (size > 0) {
                auto* raw = new std::uint8_t[std::size_t(size) + 32];
                // Rounds up to the next multiple of 32: address 40 gives 71, then 64. The skip is
                // at most 31 bytes, which the 32 extra bytes allocated above cover.
                auto* aligned =
                    reinterpret_cast<std::uint8_t*>((reinterpret_cast<std::uintptr_t>(raw) + 31) & ~std::uintptr_t(31));
                std::memcpy(aligned, res, std::size_t(size));
                // The address from new[] is stored, not the aligned one, since that is the one the
                // destructor must hand to delete[].
                copies[copyCount++] = raw;
                found = reinterpret_cast<const QUTImageHeader*>(aligned);
            }
        }
        other->unmount();
        if (found) return found;
    }
    return nullptr;
}

} // namespace

// Builds an extra row by moving the challenge row out of a second copy of the layout into the live
// screen, then respelling it. Letter pictures, panes and the pose are checked before the row is
// moved; the pointer check comes after, so that failure has to put the row back. Returns null when
// the row could not be added, and rowPanes keeps its entry unset.
Q2DPane* TTitleMenu::addRow(QKRArchive* archive_, const AddedRow& added) {
    const int letters = static_cast<int>(std::strlen(added.title));
    const QUTImageHeader* images[kTemplateLetters] = {};
    for (int i = 0; i < letters; ++i) {
        images[i] = findLetter(archive_, added.title[i], letterCopies, letterCopyCount);
        if (!images[i]) {
            std::printf("[PC Port] Title: no 'title_al_%c.bti', %s option not added\n", added.title[i], added.title);
            return nullptr;
        }
    }
    int donorIndex = added.row - kSpeedrun;
    // Each added row uses up the challenge branch of its own donor, so every row number has a
    // separate one. A second attempt at the same row finds its donor already loaded.
    if (!donors[donorIndex]) donors[donorIndex] = loadLayout(archive_, kLayout);
    Z2DScreen::Mgr_tuning* donor = donors[donorIndex];
    Q2DPane* extras = screen->search(Q2DTagOf("Nomake"));
    Q2DPane* parent = extras ? extras->getParentPane() : nullptr;
    Q2DPane* row_ = donor->search(Q2DTagOf("Nchallen"));
    if (!parent || !row_) {
        std::printf("[PC Port] Title: Challenge Mode branch not found, %s option not added\n", added.title);
        return nullptr;
    }
    Q2DPane* letterPanes[kTemplateLetters] = {};
    int found = 0;
    for (int i = 0; i < kTemplateLetters; ++i) {
        char tag[8];
        std::snprintf(tag, sizeof tag, "Pch%02d", i);
        Q2DPane* p = row_->search(Q2DTagOf(tag));
        if (!p) {
            // Gaps in the numbering are skipped once enough letters have been found. Before that a
            // missing number ends the attempt: "speedrun" needs Pch00 to Pch07 without a gap.
            if (found < letters) {
                std::printf("[PC Port] Title: Challenge Mode has %d letters, %s option not added\n", found,
                            added.title);
                return nullptr;
            }
            continue;
        }
        if (found < letters && p->getTypeID() != Q2DPane::TypePicture) {
            std::printf("[PC Port] Title: %s is not a picture, %s option not added\n", tag, added.title);
            return nullptr;
        }
        if (found < letters) {
            letterPanes[found++] = p;
        } else {
            // A surplus letter stays behind in the donor layout.
            if (Q2DPane* from = p->getParentPane()) from->removeChild(p);
            donor->appendChild(p);
        }
    }
    // The pose is needed below to learn where the intro leaves each letter, so the row is not
    // touched until it has loaded.
    Q2DAnmTransform* pose = posedAnimation(archive_, kAnim6, kPoseFrame);
    if (!pose) {
        std::printf("[PC Port] Title: title_menu_6.bck not loaded, %s option not added\n", added.title);
        return nullptr;
    }
    renameTags(row_, added.code, Q2DTagOf(added.rowTag));
    row_->getParentPane()->removeChild(row_);
    parent->appendChild(row_);
    // The cloned row pane would otherwise follow the challenge row's own track and land on top of
    // it. Its children keep their indices, so the letters and creatures still move.
    row_->setTransformAnmIndex(Q2DPane::kNoAnimation);
    row_->setTranslation(extras->getTranslateX(), 0.0f);
    row_->calcMtx();

    // The word centred on the row, each letter in a pane of its own.
    float x = 0.0f;
    // Starts half the total advance left of the centre. For "coop" the advances sum to 81, so the
    // letters stand at -40.5, -13.5, 13.5 and 40.5.
    for (int i = 0; i + 1 < letters; ++i) x -= 0.5f * added.widths[i];
    Q2DPane* kept[kTemplateLetters + 1] = {};
    for (int i = 0; i < letters; ++i) {
        // The letter's animation keeps writing its x, so the wanted place cannot be set on the
        // letter itself. Its holder takes the difference instead: a letter wanted at -40.5 that
        // the animation leaves at -60 gets a holder at 19.5.
        const float animatedX = poseOf(pose, letterPanes[i]).x;
        auto* holder = new Q2DPane(row_, true, tagOf("W%s%02d", added.code, i), Q2DBox{});
        holder->setTranslation(x - animatedX, 0.0f);
        holder->calcMtx();
        if (Q2DPane* from = letterPanes[i]->getParentPane()) from->removeChild(letterPanes[i]);
        holder->appendChild(letterPanes[i]);
        static_cast<Q2DPicture*>(letterPanes[i])->replaceTexture(images[i], 0);
        kept[i] = holder;
        // The widths are the advances between letters: the last one has none.
        if (i + 1 < letters) x += added.widths[i];
    }
    // The row's other children follow the letters.
    Q2DPane* others[kMaxOtherChildren];
    int otherCount = 0;
    // The children are collected first and moved in a second loop, because removing and appending
    // one changes the sibling links this loop follows.
    for (Q2DPane* c = row_->getFirstChild(); c && otherCount < kMaxOtherChildren; c = c->getNextSibling()) {
        if (std::find(kept, kept + letters, c) == kept + letters) others[otherCount++] = c;
    }
    for (int i = 0; i < otherCount; ++i) {
        row_->removeChild(others[i]);
        row_->appendChild(others[i]);
    }

    // Searched in the live screen under the renamed tags, which works only now that the row hangs
    // there.
    Q2DPane* left = screen->search(tagOf("P%sil", added.code));
    Q2DPane* right = screen->search(tagOf("P%sir", added.code));
    if (!left || !right) {
        std::printf("[PC Port] Title: %s pointers not found, %s option not added\n", added.title, added.title);
        // Undoes the move, so the half-built row is not shown and the donor owns it again.
        parent->removeChild(row_);
        donor->appendChild(row_);
        return nullptr;
    }
    rowPanes[added.row] = row_;
    iconPanes[added.row][0] = left;
    iconPanes[added.row][1] = right;
    gatherPictures(added.row, tagOf("Pzi%s00", added.code), tagOf("Pzi%s99", added.code));
    std::printf("[PC Port] Title: %s option added (%d Zibbet)\n", added.title, pictureCounts[added.row]);
    return row_;
}

// Places the added rows below the others and works out the scale that keeps the longer list within
// the height of the original one. Results for both modes are stored here and applied by doOpen; on
// an early return fitPane stays null and doOpen skips the fit.
void TTitleMenu::layoutRows(QKRArchive* archive_) {
    Q2DPane* extras = rowPanes[kExtras];
    Q2DPane* parent = extras->getParentPane();
    Q2DAnmTransform* anim6 = posedAnimation(archive_, kAnim6, kPoseFrame);
    Q2DAnmTransform* anim5 = posedAnimation(archive_, kAnim5, kPoseFrame);
    if (!parent || !anim6 || !anim5) {
        std::printf("[PC Port] Title: title_menu_5/6.bck not loaded, rows not laid out\n");
        return;
    }
    const float y5 = poseOf(anim5, rowPanes[kStory]).y;
    const float y6 = poseOf(anim6, rowPanes[kStory]).y;
    const float e6 = poseOf(anim6, extras).y;
    // Six rows have five gaps between the first and the last. With the first at -100 and the last
    // at 100 the spacing is 40.
    const float spacing = (e6 - y6) / 5.0f;
    rowPanes[kSpeedrun]->setTranslation(rowPanes[kSpeedrun]->getTranslateX(), kSpeedrunRowY);
    // Tracks the y of the lowest row; the fit below measures the menu's height from it.
    float running = kSpeedrunRowY;
    if (randomizerAdded) {
        running += spacing;
        rowPanes[kRandomizer]->setTranslation(rowPanes[kRandomizer]->getTranslateX(), running);
    }
    if (coopAdded) {
        // Makes room for coop in second place by lowering the rows after the first by one spacing.
        // Row 0 stays, and coop itself is left out because doOpen sets its y for each mode.
        for (int r = 1; r < kMaxRows; ++r) {
            if (r == kCoop || !rowPanes[r]) continue;
            char tag[9];
            std::snprintf(tag, sizeof tag, "Wrow%d", r);
            Q2DPane* wrapper = wrapPane(rowPanes[r], Q2DTagOf(tag));
            // The offset sits on a wrapper because the intro animation writes the y of the
            // original row panes.
            wrapper->setTranslation(0.0f, spacing);
            wrapper->calcMtx();
        }
        running += spacing;
        // One spacing below the first row, whose resting place differs between the two animations,
        // hence one value for each mode.
        coopRowY[0] = y5 + spacing;
        coopRowY[1] = y6 + spacing;
    }
    const Pose framePose = poseOf(anim6, parent);
    // A row at y appears at k * y + t, since the frame pane around the rows has an animated scale
    // and offset of its own.
    const float k = framePose.scaleY, t = framePose.y, X = framePose.x;
    const float top = k * y6 + t;
    // Height from the first row to a margin above the old last row. With k 1, t 0, y6 -100 and e6
    // 100 this is 100 - 14 + 100 = 186.
    const float room = (k * e6 + t) - kFitMargin - top;
    const float starts[2] = {y5, y6};
    for (int m = 0; m < 2; ++m) {
        const float span = (running - starts[m]) * k;
        // The menu is shrunk but not enlarged, and a span of zero or less keeps scale 1 instead of
        // dividing by it. If the rows run from -100 to 216, the span is 316 and the scale 186 /
        // 316, about 0.589.
        fitScale[m] = span > 0.0f ? std::min(1.0f, room / span) : 1.0f;
        fitX[m] = (1.0f - fitScale[m]) * X;
        // Scaling about the origin would shift the menu, so this puts the first row back at top.
        // In the same example -100 * 0.589 is -58.9, and an offset of -41.1 returns it to -100;
        // the last row then lands at 86, the margin above 100.
        fitY[m] = top - (k * starts[m] + t) * fitScale[m];
    }
    fitPane = wrapPane(parent, Q2DTagOf("Nsrfit"));
    std::printf("[PC Port] Title: menu fit scale %.3f/%.3f\n", fitScale[0], fitScale[1]);
}

// ---- callbacks ----

void TTitleMenu::bindCallbacks() {
    screen->addCallBackPane(screen, &intro6);
    screen->addCallBackPane(screen, &intro5);
    for (int r = 0; r < kMaxRows; ++r) {
        if (!rowPanes[r]) continue;
        screen->addCallBackPane(rowPanes[r], &rowAnims[0][r]);
        screen->addCallBackPane(rowPanes[r], &rowAnims[1][r]);
        // Appear and wait share one icon pane, so the code that starts one of them stops the
        // other.
        screen->addCallBackPane(iconPanes[r][0], &leftAppear[r]);
        screen->addCallBackPane(iconPanes[r][0], &leftWait[r]);
        screen->addCallBackPane(iconPanes[r][1], &rightAppear[r]);
        screen->addCallBackPane(iconPanes[r][1], &rightWait[r]);
    }
    screen->addCallBackPane(screen, &step);
}

void TTitleMenu::loadAnimations(QKRArchive* archive_) {
    intro6.loadAnm(kAnim6, archive_, 0, 100);
    intro5.loadAnm(kAnim5, archive_, 0, 100);
    for (int r = 0; r < kMaxRows; ++r) {
        if (!rowPanes[r]) continue;
        const RowFrames& f = kRowFrames[r];
        rowAnims[0][r].loadAnm(kAnim5, archive_, f.rowStart, f.rowEnd);
        rowAnims[1][r].loadAnm(kAnim6, archive_, f.rowStart, f.rowEnd);
        leftAppear[r].loadAnm(kAnim6, archive_, f.appearStart, f.appearEnd);
        rightAppear[r].loadAnm(kAnim6, archive_, f.appearStart, f.appearEnd);
        leftWait[r].loadAnm(kAnim6, archive_, f.waitStart, f.waitEnd);
        rightWait[r].loadAnm(kAnim6, archive_, f.waitStart, f.waitEnd);
    }
}

void TTitleMenu::showPictures(int r) {
    for (int i = 0; i < pictureCounts[r]; ++i) pictures[r][i]->show();
}

void TTitleMenu::hidePictures(int r) {
    for (int i = 0; i < pictureCounts[r]; ++i) pictures[r][i]->hide();
}

// ---- opening ----

int TTitleMenu::positionOfRow(int r) const {
    // Without coop the two numberings agree. With it, coop takes position 1 and rows 1 to 6 move
    // down by one: row 3 is at position 4. The first row and randomizer keep their numbers.
    if (!coopAdded) return r;
    if (r == kCoop) return 1;
    return (r == kStory || r == kRandomizer) ? r : r + 1;
}

int TTitleMenu::rowOfPosition(int position) const {
    if (!coopAdded || e3Version()) return position;
    // The inverse of positionOfRow: position 4 gives row 3. Positions 0 and 8 are the two fixed
    // ends.
    if (position == 0 || position == 8) return position;
    return position == 1 ? kCoop : position - 1;
}

// Opens the menu straight into its waiting state, without playing the intro through; doEnterWait
// jumps the intro to its end.
bool TTitleMenu::openWaiting(ArgOpen* arg) {
    if (!open(arg)) return false;
    doEnterWait();
    state = kWaiting;
    return true;
}

void TTitleMenu::doOpen(ArgOpen* arg) {
    auto* open_ = dynamic_cast<ArgOpenTitleMenu*>(arg);
    // The argument must be an ArgOpenTitleMenu, and mode indexes two-entry arrays such as fitScale
    // and rowAnims, so 2 and above stop here.
    if (!open_ || open_->mode >= 2) QUTException::panic(kQilScreenTitleMenuSource, __LINE__, "Z2Assert");
    mode = open_->mode;
    row = open_->row;
    // Undoes the hiding of an earlier opening, which must happen before the challenge row is
    // hidden again below.
    E2DShowAll(screen);
    if (e3Version()) {
        for (int r = 0; r < kMaxRows; ++r)
            if (rowPanes[r] && r != kBattle && r != kChallenge) rowPanes[r]->setAlpha(0);
        // The cursor works on row itself, limited to 1 and 2, so the position mapping is bypassed
        // in this build; the remaining rows were made transparent above.
        cursor.init(pad, 1, 2, &row, ECursorCounter::kDownIncreases, 0.66f, 0.15f);
    } else {
        // The cursor keeps a pointer to displayPosition and steps through it in screen order;
        // doUpdateWaiting turns the result back into a row.
        displayPosition = positionOfRow(row);
        cursor.init(pad, 0, rowCount() - 1, &displayPosition, ECursorCounter::kDownIncreases, 0.66f, 0.15f);
    }
    screen->clearTransformAnimation();
    if (fitPane) {
        fitPane->setScale(fitScale[mode], fitScale[mode]);
        fitPane->setTranslation(fitX[mode], fitY[mode]);
        fitPane->calcMtx();
    }
    if (coopAdded) {
        rowPanes[kCoop]->setTranslation(rowPanes[kCoop]->getTranslateX(), coopRowY[mode]);
        rowPanes[kCoop]->calcMtx();
    }
    if (mode == 0) {
        rowPanes[kChallenge]->hide();
        // Both intros are bound to the whole screen, so the one not in use is stopped to leave the
        // panes to the other.
        intro6.stop();
        if (intro5.getAnimation()) intro5.play(animRate(), Q3DFrameCtrl::kOnce, true);
    } else {
        if (intro6.getAnimation()) intro6.play(animRate(), Q3DFrameCtrl::kOnce, true);
        intro5.stop();
    }
    decided = cancelled = false;
    screen->setAlpha(255);
}

bool TTitleMenu::doUpdateOpening() {
    screen->update();
    // A layout without its intro shows its rows at once.
    return intro().isFinish() || !intro().getAnimation();
}

void TTitleMenu::iconsAppear(int r) {
    for (Icon* icon : {&leftIcons[r], &rightIcons[r]}) {
        icon->state = kIconAppearing;
        if (icon->appear->getAnimation()) icon->appear->play(animRate(), Q3DFrameCtrl::kOnce, true);
        icon->wait->stop();
    }
}

void TTitleMenu::iconsLeave(int r) {
    for (Icon* icon : {&leftIcons[r], &rightIcons[r]}) {
        // The appearing animation is run backwards to make the icon leave; stepIcons marks it
        // hidden once that has finished.
        icon->state = kIconDisappearing;
        if (icon->appear->getAnimation()) icon->appear->playReverse(animRate(), true);
        icon->wait->stop();
    }
}

void TTitleMenu::doEnterWait() {
    intro().jumpToEnd();
    // A row pane carries an animation for each mode, so those of the other mode are stopped before
    // this mode's row starts to play.
    for (auto& anim : rowAnims[mode == 0 ? 1 : 0]) anim.stop();
    if (rowAnims[mode][row].getAnimation()) rowAnims[mode][row].play(animRate(), Q3DFrameCtrl::kOnce, true);
    showPictures(row);
    for (int r = 0; r < kMaxRows; ++r)
        for (Icon* icon : {&leftIcons[r], &rightIcons[r]}) {
            // Resets the icons of every row, because an earlier visit may have left some shown or
            // half way.
            icon->state = kIconHidden;
            icon->appear->jumpToStart();
        }
    iconsAppear(row);
    idleCount = idleTotal = framesOf(kIdleSeconds);
}

void TTitleMenu::stepIcons() {
    for (int r = 0; r < kMaxRows; ++r)
        for (Icon* icon : {&leftIcons[r], &rightIcons[r]}) {
            // Appearing leads to shown with the looping wait animation, and disappearing leads to
            // hidden. Both use the same appear animation, so the state tells which way it was
            // running.
            if (icon->state == kIconAppearing && icon->appear->isFinish()) {
                icon->state = kIconShown;
                icon->appear->stop();
                if (icon->wait->getAnimation()) icon->wait->play(animRate(), Q3DFrameCtrl::kRepeat, true);
            } else if (icon->state == kIconDisappearing && icon->appear->isFinish()) {
                icon->state = kIconHidden;
            }
        }
}

void TTitleMenu::moveCursorTo(int newRow, int oldRow) {
    row = newRow;
    if (rowAnims[mode][row].getAnimation()) rowAnims[mode][row].play(animRate(), Q3DFrameCtrl::kOnce, true);
    showPictures(row);
    iconsAppear(row);
    // When the old and new row are the same, leaving would at once reverse the appearance just
    // started.
    if (oldRow != newRow) iconsLeave(oldRow);
    ZSM::playSystemSe(kSeCursor);
    idleCount = idleTotal = framesOf(kIdleSeconds);
}

bool TTitleMenu::doUpdateWaiting() {
    // Counts game ticks rather than calls, so the wait keeps its length when this runs more often
    // than the game ticks.
    if (idleCount > 0 && isGameTick()) --idleCount;
    screen->update();
    stepIcons();
    cursor.update();
    if (cursor.moved) {
        const int oldRow = e3Version() ? cursor.previous : rowOfPosition(cursor.previous);
        int newRow = e3Version() ? row : rowOfPosition(displayPosition);
        // With five rows the hidden challenge row still has a cursor position. Coming up from
        // options, row 3, the cursor goes on to battle; coming down from battle it goes on to
        // options.
        if (mode == 0 && newRow == kChallenge && !e3Version()) {
            // The hidden challenge row is passed over in the direction moved.
            newRow = oldRow > kBattle ? kBattle : kOptions;
            // Written back so that the cursor's next step starts from the row really shown.
            displayPosition = positionOfRow(newRow);
        }
        moveCursorTo(newRow, oldRow);
    }
    E2DCallBack_AnmBase& current = rowAnims[mode][row];
    if (current.getAnimation() && current.isFinish()) {
        // Each time the row's animation ends, a fresh draw decides about its creature pictures:
        // below 0.2 they are shown for the next pass, otherwise hidden.
        const float r = static_cast<float>(pc_rand()) / kRandMax;
        if (r < 0.2f)
            showPictures(row);
        else
            hidePictures(row);
        current.play(animRate(), Q3DFrameCtrl::kOnce, true);
    }
    const std::uint32_t pressed = pad ? pad->getTrigger() : 0;
    // Read after the cursor has moved, so a direction and a decision in the same frame choose the
    // new row. It is also tested before the idle timer, so a press on the last tick still decides.
    if (pressed & (PC_PAD_A | PC_PAD_START)) {
        decided = true;
        ZSM::playSystemSe(kSeDecide);
        return true;
    }
    if ((pressed & PC_PAD_B) || idleCount == 0) {
        cancelled = true;
        ZSM::playSystemSe(kSeCancel);
        return true;
    }
    return false;
}

// A cancelled menu fades in 0.2 seconds, any other close takes a full second. From here on the
// idle counters time the fade.
void TTitleMenu::doClose(ArgClose*) { idleCount = idleTotal = framesOf(cancelled ? 0.2f : 1.0f); }

bool TTitleMenu::doUpdateClosing() {
    screen->update();
    if (idleCount > 0 && isGameTick()) --idleCount;
    // Opacity falls in step with the ticks left: 15 of 30 gives 127. A total of zero gives full
    // transparency instead of a division by zero.
    const float a = idleTotal == 0 ? 0.0f : float(idleCount) / float(idleTotal) * 255.0f;
    screen->setAlpha(static_cast<std::uint8_t>(a));
    return idleCount == 0;
}

void TTitleMenu::doDraw() { drawInPerspective(*screen); }

} // namespace qil::Screen
