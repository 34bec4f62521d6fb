/*
 * Works on trees of 2D panes and on simple shapes in the plane. Changes to a whole tree go through
 * one recursive walk that visits a pane before its children. Searching for a pane by tag prints
 * the start of the tree and panics on a miss, so callers need no null check. The box and circle
 * helpers move a point in place.
 */
#include "qil/2DGraph.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "QSystem/Q2D/Q2DPane.h"
#include "QSystem/QUtility/QUTException.h"
#include "Z2DScreen/Z2DScreen.h"
#include "dr/ScreenCallBack.h"

namespace qil {

namespace {

constexpr const char* kQil2DGraphSource = "qil2DGraph";
constexpr int kDumpLines = 16;
constexpr int kSearchLine = 20;
constexpr int kCenterLine = 115;
// "00000000": the id of a text box that carries no message.
constexpr std::uint64_t kNoMessage = 0x3030303030303030ull;

template <class Visit>
void eachPane(Q2DPane* pane, Visit visit) {
    if (!pane) return;
    visit(pane);
    // The next sibling is read after the child's subtree has been visited, so a visit must not
    // unlink the pane it gets.
    for (Q2DPane* c = pane->getFirstChild(); c; c = c->getNextSibling()) eachPane(c, visit);
}

bool carriesMessage(const Q2DPane* pane) {
    const std::uint64_t id = pane->getUserInfo();
    return id != 0 && id != kNoMessage;
}

} // namespace

// The buffer needs nine bytes, eight characters and the terminator. Bytes are read from the top
// until a zero: 0x4142430000000000 gives "ABC". Unprintable bytes become '?'.
char* E2DTagName(std::uint64_t tag, char* out) {
    int n = 0;
    for (int shift = 56; shift >= 0; shift -= 8) {
        const auto c = static_cast<unsigned char>(tag >> shift);
        if (c == 0) break;
        out[n++] = (c < 32 || c > 126) ? '?' : static_cast<char>(c);
    }
    out[n] = '\0';
    return out;
}

void E2DDumpPaneTree(Q2DPane* pane, int& counter) {
    // The counter is shared through the recursion, so the limit of 16 lines holds for the whole
    // tree and not per level.
    if (!pane || counter >= kDumpLines) return;
    char name[9];
    std::printf("[PC Port]   pane[%d] tag=0x%016llx name='%s'\n", counter,
                static_cast<unsigned long long>(pane->getTag()), E2DTagName(pane->getTag(), name));
    ++counter;
    for (Q2DPane* c = pane->getFirstChild(); c && counter < kDumpLines; c = c->getNextSibling())
        E2DDumpPaneTree(c, counter);
}

Q2DPane* E2DSearchPane(Z2DScreen::Mgr* screen, std::uint64_t tag) {
    if (Q2DPane* pane = screen ? screen->search(tag) : nullptr) return pane;
    char name[9];
    std::printf("[PC Port] Q2D search miss: tag=0x%016llx name='%s' screen=%p\n", static_cast<unsigned long long>(tag),
                E2DTagName(tag, name), static_cast<void*>(screen));
    int counter = 0;
    E2DDumpPaneTree(screen, counter);
    if (screen && !screen->getFirstChild())
        std::printf("[PC Port]   (screen has no child panes \xe2\x80\x94 BLO load likely failed)\n");
    // Flushed before the panic, so that the dump does not stay behind in the output buffer.
    std::fflush(stdout);
    QUTException::panic(kQil2DGraphSource, kSearchLine, "Z2Assert");
}

void E2DSetAlphaInheritedAll(Q2DPane* pane, bool inherit) {
    eachPane(pane, [inherit](Q2DPane* p) { p->setAlphaInherited(inherit, false); });
}

void E2DShowAll(Q2DPane* pane) {
    eachPane(pane, [](Q2DPane* p) { p->show(); });
}

void E2DHideAll(Q2DPane* pane) {
    eachPane(pane, [](Q2DPane* p) { p->hide(); });
}

void E2DSetCallBackMessage(Z2DScreen::Mgr* screen, Q2DPane* start) {
    // The binding goes by tag: where tags repeat, the screen's search decides
    // which pane gets the callback.
    eachPane(start, [screen](Q2DPane* p) {
        // The type is checked first because only text boxes carry messages to bind. The screen
        // must not be null once such a box is found.
        if (p->getTypeID() != Q2DPane::TypeTextBox || !carriesMessage(p)) return;
        screen->addCallBack(p->getTag(), new dr::Screen::CallBack_Message());
    });
}

Vector2f E2DGetPaneCenter(Q2DPane* pane) {
    if (!pane) QUTException::panic(kQil2DGraphSource, kCenterLine, "Z2Assert");
    pc_vec3 a, b;
    pane->getGlobalCorner(&a, 0);
    pane->getGlobalCorner(&b, 3);
    // Corners 0 and 3 are taken as opposite ones: (10, 20) and (50, 40) give (30, 30).
    return {(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f};
}

void EGEBox2f::clampIn(Vector2f& p, float margin) const {
    // In a box from 0 to 100 with margin 10, 5 becomes 10 and 97 becomes 90. Each axis is handled
    // by itself.
    if (p.x < minX + margin)
        p.x = minX + margin;
    else if (p.x > maxX - margin)
        p.x = maxX - margin;
    if (p.y < minY + margin)
        p.y = minY + margin;
    else if (p.y > maxY - margin)
        p.y = maxY - margin;
}

bool EGECircle2f::isOut(const Vector2f& p) const {
    const float dx = x - p.x, dy = y - p.y;
    // A point exactly on the rim is not out, which agrees with keepIn leaving it alone.
    return std::sqrt(dx * dx + dy * dy) > radius;
}

bool EGECircle2f::keepIn(Vector2f& p) const {
    const float dx = x - p.x, dy = y - p.y;
    const float d = std::sqrt(dx * dx + dy * dy);
    if (d <= radius) return false;
    // Puts the point on the rim along its line from the centre: with centre (0, 0) and radius 5,
    // (6, 8) becomes (3, 4). For a radius of 0 or more, d is above zero here.
    p = {x - radius * dx / d, y - radius * dy / d};
    return true;
}

bool EGECircle2f::keepOut(Vector2f& p) const {
    const float dx = x - p.x, dy = y - p.y;
    const float d = std::sqrt(dx * dx + dy * dy);
    if (d >= radius) return false;
    // A point at the centre has no direction to move along.
    if (d == 0.0f) return radius > 0.0f;
    // The same projection, but outwards: with radius 10, (3, 4) becomes (6, 8).
    p = {x - radius * dx / d, y - radius * dy / d};
    return true;
}

} // namespace qil
