// The front end's pane helpers: the pane search that reports and stops on a
// miss, the recursive visibility and alpha-inheritance switches, the message
// binding of text boxes, a pane's centre, and two small 2D shapes (a box and
// a circle) that keep points of the title scene inside or outside an area.
#pragma once

#include <cstdint>

#include "Vector3.h"

class Q2DPane;

namespace Z2DScreen {
class Mgr;
}

namespace qil {

// The pane of the tag; a miss logs the tag and the screen's tree and stops
// the program, so callers need no null check.
Q2DPane* E2DSearchPane(Z2DScreen::Mgr* screen, std::uint64_t tag);
void E2DSetAlphaInheritedAll(Q2DPane* pane, bool inherit);
void E2DShowAll(Q2DPane* pane);
void E2DHideAll(Q2DPane* pane);
// A message callback for every text box under `start` that carries a message.
void E2DSetCallBackMessage(Z2DScreen::Mgr* screen, Q2DPane* start);
// The midpoint of the pane's global top-left and bottom-right corners.
Vector2f E2DGetPaneCenter(Q2DPane* pane);
// At most 16 lines of the tree, pre-order, numbered from `counter`.
void E2DDumpPaneTree(Q2DPane* pane, int& counter);
// The tag's bytes from the top, up to the first zero byte, unprintable ones
// as '?'; `out` holds nine characters.
char* E2DTagName(std::uint64_t tag, char* out);

struct EGEBox2f {
    float minX, minY, maxX, maxY;

    bool isOut(const Vector2f& p) const { return p.x < minX || p.x > maxX || p.y < minY || p.y > maxY; }
    // The circle lies wholly inside (touching an edge counts as inside).
    bool isInCircle(const Vector2f& p, float r) const {
        return minX <= p.x - r && p.x + r <= maxX && minY <= p.y - r && p.y + r <= maxY;
    }
    // The circle lies wholly outside (touching an edge is not outside).
    bool isOutCircle(const Vector2f& p, float r) const {
        return minX > p.x + r || p.x - r > maxX || minY > p.y + r || p.y - r > maxY;
    }
    // The low bound wins when the margins cross.
    void clampIn(Vector2f& p, float margin) const;
};

struct EGECircle2f {
    float x, y, radius;

    bool isOut(const Vector2f& p) const;
    // True when the point was moved onto the rim.
    bool keepIn(Vector2f& p) const;
    bool keepOut(Vector2f& p) const;
};

} // namespace qil
