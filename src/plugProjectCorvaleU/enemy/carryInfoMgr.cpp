// The carry-count and money pop-ups: a fixed pool of entries that owners
// take, each rising out of its object with a springy motion, shown while
// wanted and sinking back when sent away.
#include "CarryInfoMgr.h"

#include <cmath>

#include "FrameTiming.h"
#include "Game/Items/ItemDownFloor.h"
#include "Game/Movie/MoviePlayer.h"
#include "Game/Pellets/Pellet.h"
#include "Game/hooks/plugProjectCorvaleU.h"
#include "Game/hooks/settings.h"
#include "QSystem/QUtility/QUTException.h"
#include "QSystem/QUtility/QUTTexture.h"
#include "System.h"
#include "infoBoard.h"
#include "pc_port/gx/gx.h"

// Set by the constructor and cleared by the destructor. The free functions below test it, so
// pop-up requests made while there is no manager do nothing.
CarryInfoMgr* carryInfoMgr = nullptr;

namespace {

constexpr const char* kCarryInfoMgrSource = "src/plugProjectCorvaleU/carryInfoMgr";
// Spring strength and damping apply once per tick, not per second, so changing the tick rate
// changes the motion.
constexpr float kSpring = 0.04f;
constexpr float kCountDamping = 0.88f;
constexpr float kMoneyDamping = 0.9f;
constexpr float kMoneyShownSeconds = 1.5f;
constexpr float kHalfCell = 7.0f;
// The number texture is one row of twelve equal cells: digits 0 to 9 at their own index, then the
// slash and the money sign.
constexpr int kCells = 12;
constexpr int kSlashCell = 10;
constexpr int kMoneyCell = 11;

// The upper number and slash, and the lower number, by colour kind.
constexpr std::uint8_t kUpper[7][3] = {{30, 30, 255},   {255, 0, 0},     {234, 234, 0},  {255, 255, 255},
                                       {255, 255, 255}, {102, 153, 153}, {102, 211, 211}};
constexpr std::uint8_t kLower[7][3] = {{30, 30, 255},   {255, 0, 0},     {234, 234, 0},  {255, 255, 255},
                                       {255, 255, 255}, {102, 153, 153}, {112, 216, 216}};

// Expects a scale from 0 to 1. Above that the byte would wrap: 1.1 gives 281, which is stored as
// 25. Both step functions therefore cap first.
std::uint8_t alphaOf(float scale) { return std::uint8_t(std::lround(double(scale) * 255.0)); }

// Resets the motion as well as the state, and step ignores the entry from here on.
void finish(CarryInfo& info) {
    info.velocity = info.height = info.scale = 0.0f;
    info.state = CarryInfo::Finished;
    info.alpha = 0;
}

// A damped spring pulls the height towards rise, which must not be 0 because the scale divides by
// it. With a rise of 25 the first tick gives velocity 1, height 1, scale 0.04 and alpha 10. The
// spring overshoots before it settles; the scale may pass 1 for the bounce, and only the alpha is
// capped.
void stepCount(CarryInfo& info, float rise) {
    if (info.state == CarryInfo::Shown) {
        info.velocity += kSpring * (rise - info.height);
        info.height += info.velocity;
        info.scale = info.height / rise;
        info.velocity *= kCountDamping;
    } else {
        // Sent away, the same spring pulls towards 0, starting from the present height and
        // velocity.
        info.velocity += -kSpring * info.height;
        info.height += info.velocity;
        // At 0 as well: one sent away before its first tick would rest at 0
        // for ever and never give its entry back.
        if (info.height <= 0.0f) {
            finish(info);
            return;
        }
        info.scale = info.height / rise;
        info.velocity *= kCountDamping;
    }
    info.alpha = info.scale > 1.0f ? 255 : alphaOf(info.scale);
}

// The spring works only below the full height, so the pop-up stops where it first reaches or
// passes it and has no bounce. It does not sink when leaving but fades where it stands. The pulse
// counts on in either state, as it drives the colour of the sign.
void stepMoney(CarryInfo& info, float rise) {
    info.pulse++;
    if (info.height < rise) {
        info.velocity += kSpring * (rise - info.height);
        info.height += info.velocity;
        info.velocity *= kMoneyDamping;
        info.scale = info.height / rise;
        if (info.scale > 1.0f) info.scale = 1.0f;
    }
    if (info.state == CarryInfo::Shown) {
        info.alpha = alphaOf(info.scale);
    } else if (info.alpha < 9) {
        // Tested before the subtraction, so the alpha byte cannot wrap below 0. From 255, 31 ticks
        // of 8 bring it to 7 and the next one finishes it.
        finish(info);
    } else {
        info.alpha = std::uint8_t(info.alpha - 8);
    }
}

// One cell of the number texture as a board square of half size 7s.
void drawCell(int cell, float x, float y, float s, const std::uint8_t colour[4]) {
    // Cell 3, for example, covers u from 3/12 = 0.25 to 4/12 = 0.33.
    const float h = kHalfCell * s;
    const float u0 = float(cell) / kCells, u1 = float(cell + 1) / kCells;
    GXBegin(GX_PRIM_TRIANGLE_STRIP, GX_VTXFMT0, 4);
    // Strip order: top left, top right, bottom left, bottom right, with v = 0 at the top. The
    // number of corners must match the 4 given to GXBegin.
    const float corners[4][4] = {
        {x - h, y + h, u0, 0}, {x + h, y + h, u1, 0}, {x - h, y - h, u0, 1}, {x + h, y - h, u1, 1}};
    for (const auto& c : corners) {
        GXPosition3f(c[0], c[1], 0.0f);
        GXColor4u8(colour[0], colour[1], colour[2], colour[3]);
        GXTexCoord2f(c[2], c[3]);
    }
    GXEnd();
}

void withAlpha(const std::uint8_t rgb[3], std::uint8_t alpha, std::uint8_t out[4]) {
    out[0] = rgb[0];
    out[1] = rgb[1];
    out[2] = rgb[2];
    out[3] = alpha;
}

void drawCountPopUp(const CarryInfoParam& p, std::uint8_t alpha) {
    // Kinds past the table share its last row.
    const int kind = p.colorKind < 7 ? p.colorKind : 6;
    std::uint8_t upper[4], lower[4];
    withAlpha(kUpper[kind], alpha, upper);
    withAlpha(kLower[kind], alpha, lower);
    drawCell(kSlashCell, 0.0f, 0.0f, 1.0f, upper);
    // The larger number, at 1.1, is the one that stands out. Without the order flag it is the
    // second count, below the slash. With the flag it is the first count: below if the player's
    // setting asks for it, otherwise above, with sizes and offsets mirrored.
    if (!p.orderFlag) {
        drawCarryNumber(p.firstCount, 0.0f, 7.7f, 0.75f, upper);
        drawCarryNumber(p.secondCount, 0.0f, -10.15f, 1.1f, lower);
    } else if (settings_get_carryCounterOrder()) {
        drawCarryNumber(p.secondCount, 0.0f, 7.7f, 0.75f, upper);
        drawCarryNumber(p.firstCount, 0.0f, -10.15f, 1.1f, lower);
    } else {
        drawCarryNumber(p.firstCount, 0.0f, 10.15f, 1.1f, upper);
        drawCarryNumber(p.secondCount, 0.0f, -7.7f, 0.75f, lower);
    }
}

void drawMoneyPopUp(const CarryInfoParam& p, const CarryInfo& info) {
    const std::uint8_t orange[4] = {255, 138, 21, info.alpha};
    // The width that comes back places the sign to the left of the number: a single digit is 7
    // wide, so the sign is centred at -3.5 - 3 = -6.5.
    const float w = drawCarryNumber(p.value, 7.0f, 0.0f, 1.0f, orange);
    // One colour cycle takes 32 ticks, mapped from the sine to 0..1. At pulse 8 it is 1 and the
    // sign is (255, 155, 59), the brightest; no channel can pass 255.
    const float pulse = (std::sin(6.283185307f * float(info.pulse % 32) / 32.0f) + 1.0f) / 2.0f;
    const std::uint8_t sign[4] = {std::uint8_t(127.0f + 128.0f * pulse), std::uint8_t(11.0f + 144.0f * pulse),
                                  std::uint8_t(59.0f * pulse), info.alpha};
    drawCell(kMoneyCell, -w / 2.0f - 3.0f, 0.0f, 1.0f, sign);
}

} // namespace

// Draws n centred on x and returns its width, which is the distance between the outer digit
// centres plus one cell of 7, times s. Two digits at scale 1 give 11.2 + 7 = 18.2.
float drawCarryNumber(int n, float x, float y, float s, const std::uint8_t colour[4]) {
    if (n < 0) n = 0;
    // The cells lay out four digits at most: a larger count shows 9999.
    if (n > CarryInfoMgr::kMaxNumber) n = CarryInfoMgr::kMaxNumber;
    if (n < 10) {
        drawCell(n, x, y, s, colour);
        return 7.0f * s;
    }
    if (n < 100) {
        drawCell(n / 10, x - 5.6f * s, y, s, colour);
        drawCell(n % 10, x + 5.6f * s, y, s, colour);
        return 18.2f * s;
    }
    if (n < 1000) {
        drawCell(n / 100, x - 12.6f * s, y, s, colour);
        drawCell(n / 10 % 10, x, y, s, colour);
        drawCell(n % 10, x + 12.6f * s, y, s, colour);
        return 32.2f * s;
    }
    // 4072 is split into 4, 0, 7 and 2; zeros inside the number are drawn like other digits.
    drawCell(n / 1000, x - 16.8f * s, y, s, colour);
    drawCell(n / 100 % 10, x - 5.6f * s, y, s, colour);
    drawCell(n / 10 % 10, x + 5.6f * s, y, s, colour);
    drawCell(n % 10, x + 16.8f * s, y, s, colour);
    return 40.6f * s;
}

void CarryInfo::step(const CarryInfoParam& param) {
    if (state == Finished) return;
    if (param.useType == 1)
        stepMoney(*this, param.riseHeight);
    else
        stepCount(*this, param.riseHeight);
}

// The owner is asked on each call, so the pop-up follows its object on frames without a tick too,
// while the motion advances only on ticks. Without an owner the last parameters stay in use.
void CarryInfoList::update() {
    if (owner) owner->getCarryInfoParam(param);
    if (frame_timing::tickDue()) info.step(param);
}

void CarryInfoList::draw(Graphics& gfx) {
    // Only the two known kinds have a drawing; another value stops the program here instead of
    // passing for money.
    if (param.useType != 0 && param.useType != 1)
        QUTException::panic(kCarryInfoMgrSource, 403, "Illegal useType %d\n", param.useType);
    const Matrix34f view = info_board::viewMatrix(gfx);
    const float s = info.scale;
    // The rows of the view matrix are the camera's axes in the world, so the square always faces
    // the viewer. Scaling them scales the whole pop-up, and the risen height is added to the world
    // y of its object.
    const Vector3f right(view.m[0][0] * s, view.m[0][1] * s, view.m[0][2] * s);
    const Vector3f up(view.m[1][0] * s, view.m[1][1] * s, view.m[1][2] * s);
    const Vector3f back(view.m[2][0] * s, view.m[2][1] * s, view.m[2][2] * s);
    info_board::loadBoard(view, right, up, back,
                          Vector3f(param.position.x, param.position.y + info.height, param.position.z));
    if (param.useType == 0)
        drawCountPopUp(param, info.alpha);
    else
        drawMoneyPopUp(param, info);
}

// --- the pool ---------------------------------------------------------------

template <class Owner, class List>
void InfoMgr<Owner, List>::unlink(List& n) {
    // The lists are rings closed by an anchor, so neighbours always exist and need no null test.
    // Linking the entry to itself afterwards makes a second unlink harmless.
    n.prev->next = n.next;
    n.next->prev = n.prev;
    n.prev = n.next = &n;
}

template <class Owner, class List>
void InfoMgr<Owner, List>::pushFront(List& anchor, List& n) {
    n.prev = &anchor;
    n.next = anchor.next;
    // Must come before the next line, which overwrites the only link to the old first entry.
    anchor.next->prev = &n;
    anchor.next = &n;
}

template <class Owner, class List>
InfoMgr<Owner, List>::InfoMgr(int count) : mCount(count) {
    // An anchor that points to itself is an empty list.
    mActive.prev = mActive.next = &mActive;
    mFree.prev = mFree.next = &mFree;
    // All entries are made here and start out free. Later calls only move them between the two
    // rings, so count is the most pop-ups that can live at once.
    for (int i = 0; i < count; i++) {
        List* n = new List();
        n->prev = n->next = n;
        pushFront(mFree, *n);
    }
}

template <class Owner, class List>
InfoMgr<Owner, List>::~InfoMgr() {
    // The anchors are members and only mark the end; the entries on both rings are deleted.
    for (List* anchor : {&mActive, &mFree})
        while (anchor->next != anchor) {
            List* n = anchor->next;
            unlink(*n);
            delete n;
        }
}

template <class Owner, class List>
List* InfoMgr<Owner, List>::findActive(Owner* owner) {
    for (List* n = mActive.next; n != &mActive; n = n->next)
        if (n->owner == owner) return n;
    return nullptr;
}

template <class Owner, class List>
int InfoMgr<Owner, List>::activeCount() const {
    int count = 0;
    for (const List* n = mActive.next; n != &mActive; n = n->next) count++;
    return count;
}

template <class Owner, class List>
List* InfoMgr<Owner, List>::regist(Owner* owner) {
    // An owner has one active entry at most: asking again returns the same one, moved to the
    // front. With no free entry the result is null, and nothing is taken from another owner. The
    // motion is not started here; callers do that through info.
    List* n = findActive(owner);
    if (!n) {
        if (mFree.next == &mFree) return nullptr;
        n = mFree.next;
    }
    unlink(*n);
    pushFront(mActive, *n);
    n->owner = owner;
    return n;
}

template <class Owner, class List>
List* InfoMgr<Owner, List>::unregist(Owner* owner) {
    // The entry that comes back is already on the free list, so the next regist may hand it to
    // someone else.
    List* n = findActive(owner);
    if (!n) return nullptr;
    n->owner = nullptr;
    unlink(*n);
    pushFront(mFree, *n);
    return n;
}

template <class Owner, class List>
void InfoMgr<Owner, List>::update() {
    for (List* n = mActive.next; n != &mActive;) {
        // Taken before the update, because a finished entry moves to the free ring; following its
        // links from there would never meet the active anchor again.
        List* following = n->next;
        n->update();
        if (n->isFinish()) {
            n->owner = nullptr;
            unlink(*n);
            pushFront(mFree, *n);
        }
        n = following;
    }
}

template <class Owner, class List>
void InfoMgr<Owner, List>::draw(Graphics& gfx) {
    for (List* n = mActive.next; n != &mActive; n = n->next) n->draw(gfx);
}

// The template bodies stand in this source file, so the one version in use is instantiated here
// for other files to link against.
template class InfoMgr<CarryInfoOwner, CarryInfoList>;

// --- the owners -------------------------------------------------------------

void BraskInfoOwner::getCarryInfoParam(CarryInfoParam& param) {
    param.useType = 1;
    param.position = position;
    param.riseHeight = 25.0f;
    param.colorKind = 4;
    param.value = amount;
}

void PelletInfoOwner::getCarryInfoParam(CarryInfoParam& param) {
    // While a pellet or floor is attached its values are fetched anew and remembered in last. Once
    // both are null, the remembered values keep the sinking pop-up where it was.
    if (pellet || floor) {
        Game::PelletCarryInfo p;
        if (pellet)
            pellet->getCarryInfoParam(p);
        else
            floor->getCarryInfoParam(p);
        last.useType = p.useType;
        last.position = p.position;
        last.riseHeight = p.riseHeight;
        last.flag = p.flag;
        last.colorKind = p.colorKind;
        last.firstCount = p.firstCount;
        last.secondCount = p.secondCount;
        last.orderFlag = p.orderFlag;
    }
    param = last;
}

// --- the manager ------------------------------------------------------------

namespace {
CarryInfoList* pelletAppears(Game::Pellet& pellet) {
    return carryInfoMgr ? carryInfoMgr->appearPellet(pellet) : nullptr;
}
} // namespace

// One pellet owner per pool entry, so owners cannot run short before entries do. The two hooks let
// pellets reach the pop-ups through plain function pointers.
CarryInfoMgr::CarryInfoMgr(int count)
    : InfoMgr<CarryInfoOwner, CarryInfoList>(count), mPelletOwners(new PelletInfoOwner[size_t(count)]) {
    for (BraskInfoOwner& owner : mMoney) mMoneyPool.add(&owner);
    carryInfoMgr = this;
    Game::Pellet::carryInfoAppear = pelletAppears;
    Game::Pellet::carryInfoDisappear = disappearPellet;
}

CarryInfoMgr::~CarryInfoMgr() {
    // A manager made later has taken over the pointer and the hooks; destroying the older one must
    // leave them alone.
    if (carryInfoMgr == this) {
        carryInfoMgr = nullptr;
        Game::Pellet::carryInfoAppear = nullptr;
        Game::Pellet::carryInfoDisappear = nullptr;
    }
    while (CNode* n = mMoneyInUse.child) n->removeFromParent();
    while (CNode* n = mMoneyPool.child) n->removeFromParent();
    // The base destructor runs after this and frees the entries without looking at their owners.
    delete[] mPelletOwners;
    delete mTexture;
}

void CarryInfoMgr::loadResource() {
    // Drops the texture held so far, so loading again does not leak it.
    delete mTexture;
    mTexture = info_board::loadGameTexture("item_0_9.bti", "CarryInfoMgr");
}

CarryInfoList* CarryInfoMgr::appear(CarryInfoOwner* owner) {
    CarryInfoList* n = regist(owner);
    if (n) n->info.appear();
    return n;
}

void CarryInfoMgr::appearBrask(const Vector3f& position, int amount) {
    auto* owner = static_cast<BraskInfoOwner*>(mMoneyPool.child);
    if (!owner) return;
    // The entry is secured before the owner changes lists. If the pool is full, the owner stays in
    // mMoneyPool and can serve the next request.
    CarryInfoList* node = regist(owner);
    if (!node) return;
    owner->removeFromParent();
    mMoneyInUse.add(owner);
    owner->position = position;
    owner->node = node;
    owner->amount = amount;
    owner->timer = 0.0f;
    node->info.appear();
}

// A pellet or floor keeps one owner while its pop-up lives, so that asking
// again finds the same entry; an owner whose entry went back is free again.
CarryInfoList* CarryInfoMgr::appearOwned(Game::Pellet* pellet, Game::ItemDownFloor::Item* floor) {
    PelletInfoOwner* spare = nullptr;
    for (int i = 0; i < mCount; i++) {
        PelletInfoOwner& o = mPelletOwners[i];
        // A match wins wherever it stands in the array, so the loop does not stop at the first
        // spare owner. An owner counts as spare only if it has no active entry; one whose pop-up
        // is still sinking is passed over.
        if (o.pellet == pellet && o.floor == floor) return appear(&o);
        if (!spare && !findActive(&o)) spare = &o;
    }
    if (!spare) return nullptr;
    spare->pellet = pellet;
    spare->floor = floor;
    CarryInfoList* n = appear(spare);
    if (!n) {
        // Without an entry the owner must forget the object again, or it would keep pointing at a
        // pellet or floor that has no pop-up to send away.
        spare->pellet = nullptr;
        spare->floor = nullptr;
    }
    return n;
}

CarryInfoList* CarryInfoMgr::appearPellet(Game::Pellet& pellet) { return appearOwned(&pellet, nullptr); }

CarryInfoList* CarryInfoMgr::appearFloor(Game::ItemDownFloor::Item& floor) { return appearOwned(nullptr, &floor); }

// Starts the sinking only; the entry goes back to the free list in update, once it has finished. A
// money pop-up's owner fails the cast and is left as it is.
void CarryInfoMgr::disappearPellet(CarryInfoList* node) {
    if (!node) return;
    node->info.disappear();
    // The pellet or floor forgets its pop-up, which sinks from where it was
    // asked last.
    if (auto* owner = dynamic_cast<PelletInfoOwner*>(node->owner)) {
        owner->pellet = nullptr;
        owner->floor = nullptr;
    }
}

void CarryInfoMgr::update() {
    const float frameTime = sys ? sys->deltaTime : 1.0f / 60.0f;
    for (CNode* c = mMoneyInUse.child; c;) {
        CNode* following = c->next;
        auto* owner = static_cast<BraskInfoOwner*>(c);
        // The money has ended if its entry is gone, finished or already serving another owner. The
        // last test matters because a freed entry can be taken again before this loop sees it.
        if (!owner->node || owner->node->isFinish() || owner->node->owner != owner) {
            owner->node = nullptr;
            owner->removeFromParent();
            mMoneyPool.add(owner);
        } else {
            owner->timer += frameTime;
            // Shown for 1.5 seconds, about 90 frames at 60 a second, then left to fade. The timer
            // counts real frame time, not ticks.
            if (owner->timer > kMoneyShownSeconds) owner->node->info.state = CarryInfo::Leaving;
        }
        c = following;
    }
    // Runs last, so an entry that finishes here is noticed by the loop above on the next call,
    // when its money owner returns to the pool.
    InfoMgr<CarryInfoOwner, CarryInfoList>::update();
}

void CarryInfoMgr::draw(Graphics& gfx) {
    // A movie only hides the pop-ups; update does not test for it.
    if (Game::moviePlays()) return;
    info_board::beginBoards(true);
    if (mTexture) mTexture->load(GX_TEXMAP0);
    for (CarryInfoList* n = mActive.next; n != &mActive; n = n->next)
        if (!n->isFinish()) n->draw(gfx);
}

CarryInfoList* game_carry_info_appear_floor(Game::ItemDownFloor::Item& floor) {
    return carryInfoMgr ? carryInfoMgr->appearFloor(floor) : nullptr;
}

void game_carry_info_disappear(CarryInfoList* info) { CarryInfoMgr::disappearPellet(info); }

void game_carry_info_appear_money(const Vector3f& position, int amount) {
    if (carryInfoMgr) carryInfoMgr->appearBrask(position, amount);
}
