/*
 * Reads, checks and writes a route of waypoints, and finds the waypoint or link nearest to a
 * position. Loading keeps a fixed order: the count, the records, the test for leftover text, the
 * test of indices and links, and last the backward links, which look waypoints up by the numbers
 * just tested. Two managers share these steps but store differently, one in an array and one in a
 * list of nodes. A refused file empties the manager, so no half-read route stays behind.
 */
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <string>

#include "Game/Items/ItemOnyon.h"
#include "Game/Map/MapMgr.h"
#include "Game/Map/WayPoint.h"
#include "Game/Map/seaMgr.h"
#include "QSystem/QUtility/QUTException.h"
#include "pc_port/bramlow_stubs/disc/missing_game_file.h"

namespace Game {

namespace {

constexpr const char* kRouteMgrSource = "plugProjectTervaneU/routeMgr";

// The pointer stays null until a test is set; lineBlocked checks it before the call, so a program
// without platforms need not set one.
struct RouteState {
    RoutePlatformTest platformTest = nullptr;
} g_route;

// Every value is checked before it is read: reading past the end of a route
// file would stop the game, and a map without its route still plays. The
// line names the file its loader is reading.
bool routeMgrRefuse(const char* why, int wpIndex) {
    const char* file = QUTException::ReadingGameFile::current();
    const std::string name = file ? std::string(" ") + file : std::string();
    // An index of -1 marks trouble with the file as a whole, such as a bad count, so that line
    // names no waypoint.
    if (wpIndex >= 0)
        std::printf("[Route] route file%s refused: waypoint %d: %s; the map has no route\n", name.c_str(), wpIndex,
                    why);
    else
        std::printf("[Route] route file%s refused: %s; the map has no route\n", name.c_str(), why);
    std::fflush(stdout);
    pc_note_refused_game_file(file);
    // The constant false lets a check report and fail in one return statement.
    return false;
}

// A count line damaged down (zeroed, a digit lost) leaves records after the
// last one it counts: that is damage, not a shorter route.
bool recordsEnd(Stream& stream) {
    if (stream.isTextMode() && textTokenFollows(stream)) return routeMgrRefuse("records past its waypoint count", -1);
    return true;
}

bool routeMgrReadCount(Stream& stream, uint16_t& count) {
    if (!streamValueFollows(stream, 2)) return routeMgrRefuse("cut short before the waypoint count", -1);
    // The cast turns a stored -1 into 65535, so a negative number meets the size check below
    // instead of passing under it.
    const int value = uint16_t(stream.readShort());
    // Every record takes more than one byte, so a count beyond the bytes
    // left is damage, not a big route.
    const int64_t left = streamBytesLeft(stream);
    // A negative byte count skips this test. With 40 bytes left a count of 41 is refused here,
    // while 40 passes and runs short later in the records.
    if (left >= 0 && value > left) return routeMgrRefuse("waypoint count past the file's end", -1);
    count = uint16_t(value);
    return true;
}

} // namespace

void setRoutePlatformTest(RoutePlatformTest test) { g_route.platformTest = test; }

// --- WayPoint ---

WayPoint::WayPoint() {
    // -1 marks an empty slot. getNearestEdge scans the slots without looking at numToLinks, so
    // those a record does not fill must hold it.
    for (int i = 0; i < kMaxLinks; ++i) {
        toLinks[i] = -1;
        fromLinks[i] = -1;
    }
}

WayPoint::~WayPoint() {
    // The waypoint owns its room nodes. Each is unlinked before it is deleted, which also moves
    // the loop on to the next child.
    while (CNode* room = roomList.child) {
        room->removeFromParent();
        delete static_cast<RoomList*>(room);
    }
}

void WayPoint::addRoom(int16_t room) {
    auto* node = new RoomList;
    node->room = room;
    roomList.add(node);
}

bool WayPoint::inRoom(int16_t room) {
    for (CNode* n = roomList.child; n; n = n->next)
        if (static_cast<RoomList*>(n)->room == room) return true;
    return false;
}

bool WayPoint::isLinkedFrom(int16_t from) {
    for (int i = 0; i < numFromLinks; ++i)
        if (fromLinks[i] == from) return true;
    return false;
}

void WayPoint::addFromLink(int16_t from) {
    // A repeated source takes no second slot, so two links from one waypoint leave one backward
    // link.
    if (isLinkedFrom(from)) return;
    if (numFromLinks >= kMaxLinks) QUTException::panic(kRouteMgrSource, 300, "Z2Assert");
    fromLinks[numFromLinks++] = from;
}

bool WayPoint::read(Stream& stream) {
    // The read below overwrites index, so the record's place in the file is kept aside for the
    // refusal messages.
    const int record = index;
    if (!streamValueFollows(stream, 2)) return routeMgrRefuse("cut short", record);
    index = stream.readShort();
    if (!streamValueFollows(stream, 2)) return routeMgrRefuse("cut short before its links", record);
    const int links = stream.readShort();
    // This must stand before the loop that fills toLinks, which would otherwise write past the
    // array's end.
    if (links < 0 || links > kMaxLinks) return routeMgrRefuse("more links than the 8 a waypoint holds", record);
    numToLinks = int16_t(links);
    for (int i = 0; i < links; ++i) {
        if (!streamValueFollows(stream, 2)) return routeMgrRefuse("cut short in its links", record);
        // The link's value is not judged here, because one record does not know how many waypoints
        // the route has; linksKnown does that afterwards.
        toLinks[i] = stream.readShort();
    }
    for (float* value : {&position.x, &position.y, &position.z, &radius}) {
        if (!streamValueFollows(stream, 4)) return routeMgrRefuse("cut short in its position", record);
        *value = stream.readFloat();
    }
    return true;
}

// Writes the fields in the order read takes them: index, link count, links, position, radius.
// Backward links are left out, since makeBackLinks builds them again on loading.
void WayPoint::write(Stream& stream) {
    char name[32];
    std::snprintf(name, sizeof(name), "waypoint %d", index);
    stream.textBeginGroup(name);
    stream.textWriteTab(stream.tabDepth);
    stream.writeShort(index);
    stream.textPrintf("\t# index\r\n");
    stream.textWriteTab(stream.tabDepth);
    stream.writeShort(numToLinks);
    stream.textPrintf("\t# numLinks\r\n");
    for (int i = 0; i < numToLinks; ++i) {
        stream.textWriteTab(stream.tabDepth);
        stream.writeShort(toLinks[i]);
        stream.textPrintf("\t# link %d\r\n", i);
    }
    stream.textWriteTab(stream.tabDepth);
    position.write(stream);
    stream.writeFloat(radius);
    stream.textPrintf("\r\n");
    stream.textEndGroup();
}

// The plane passes through the other waypoint and its normal points towards this one. With this at
// x 100 and the other at x 40, the normal is (1, 0, 0) and d is 40.
void WayPoint::getEdgePlane(Plane& plane, WayPoint* other) {
    plane.normal = position - other->position;
    plane.normal.normalise();
    plane.d = plane.normal.dot(other->position);
}

// --- WayPointLinks ---

bool WayPointLinks::slotInUse() const {
    // One cursor runs over both arrays: 0 to 7 are forward slots and 8 onwards backward ones, so
    // cursor 10 is fromLinks[2]. The 8 has to agree with the size of toLinks.
    if (mCursor < 8) return mCursor < mWayPoint->numToLinks && mWayPoint->toLinks[mCursor] != -1;
    const int slot = mCursor - 8;
    return slot < mWayPoint->numFromLinks && mWayPoint->fromLinks[slot] != -1;
}

void WayPointLinks::skipUnused() {
    while (!isDone() && !slotInUse()) ++mCursor;
}

void WayPointLinks::first() {
    mCursor = 0;
    skipUnused();
}

void WayPointLinks::next() {
    ++mCursor;
    skipUnused();
}

// Valid only while the walk is not done; first and next have then already stepped over the empty
// slots.
int16_t WayPointLinks::operator*() const {
    return mCursor < 8 ? mWayPoint->toLinks[mCursor] : mWayPoint->fromLinks[mCursor - 8];
}

bool WPIndexList::contains(int16_t wpIndex) const {
    // The second bound keeps the scan inside four entries even when count is larger.
    for (int i = 0; i < count && i < 4; ++i)
        if (indices[i] == wpIndex) return true;
    return false;
}

// --- RouteMgr ---

RouteMgr::RouteMgr() { name = "RouteMgr"; }
RouteMgr::~RouteMgr() {}

void RouteMgr::write(Stream& stream) {
    stream.writeShort(int16_t(numWayPoints));
    stream.textPrintf("\t# numWayPoints\r\n");
    for (void* c = getStart(); c != getEnd(); c = getNext(c)) getObject(c)->write(stream);
}

// Must pass before makeBackLinks, since the array manager's getWayPoint panics on a number outside
// the route. In a route of 5, links 0 to 4 are accepted, and -1 as an empty slot.
bool RouteMgr::linksKnown() {
    int record = 0;
    for (void* c = getStart(); c != getEnd(); c = getNext(c), ++record) {
        WayPoint* wp = getObject(c);
        // The stored index is what backward links name, so it must be a
        // waypoint of this route too.
        if (wp->index < 0 || wp->index >= numWayPoints) return routeMgrRefuse("an index outside the route", record);
        for (int i = 0; i < wp->numToLinks; ++i) {
            const int link = wp->toLinks[i];
            if (link != -1 && (link < 0 || link >= numWayPoints))
                return routeMgrRefuse("a link to an unknown waypoint", record);
        }
    }
    return true;
}

// A map set on this manager takes precedence over the global one; the result is null when neither
// exists.
MapMgr* RouteMgr::groundMap() const { return mGroundMap ? mGroundMap : mapMgr; }

void RouteMgr::makeBackLinks() {
    for (int a = 0; a < numWayPoints; ++a) {
        WayPoint* from = getWayPoint(int16_t(a));
        if (!from) continue;
        for (int i = 0; i < from->numToLinks; ++i) {
            if (from->toLinks[i] == -1) continue;
            WayPoint* to = getWayPoint(from->toLinks[i]);
            // The list manager's lookup can return null, so that is tested first. A link that is
            // not walkable keeps its forward entry and gains no backward one.
            if (!to || !isWalkableLink(from, to)) continue;
            // Tested here as well as in addFromLink because this message can name both waypoints.
            if (to->numFromLinks >= WayPoint::kMaxLinks)
                QUTException::panic(kRouteMgrSource, 525, "too many to-links (wpB=%d) (wpA=%d)\n", to->index,
                                    from->index);
            to->addFromLink(from->index);
        }
    }
}

// Samples the ground at ten points from the start to nine tenths of the way. A slope falling 200
// evenly changes by 20 a sample and passes; a ledge of 40 between two samples fails, up or down.
// Without a map the link counts as walkable.
bool RouteMgr::isWalkableLink(WayPoint* from, WayPoint* to) {
    MapMgr* map = groundMap();
    if (!map) return true;
    float previous = from->position.y;
    float t = 0.0f;
    for (int i = 0; i < 10; ++i, t += 0.1f) {
        CurrTriInfo ground;
        ground.position = Vector3f(from->position.x + t * (to->position.x - from->position.x), from->position.y,
                                   from->position.z + t * (to->position.z - from->position.z));
        map->getCurrTri(ground);
        // The first pass compares the waypoint's own height with the ground under it, so one
        // placed more than 25 from its ground has no walkable links.
        if (fabsf(previous - ground.highestHeight) > 25.0f) return false;
        previous = ground.highestHeight;
    }
    return true;
}

void RouteMgr::refreshWaterFlags() {
    MapMgr* map = groundMap();
    for (void* c = getStart(); c != getEnd(); c = getNext(c)) {
        WayPoint* wp = getObject(c);
        // Cleared first, so a waypoint whose water has gone, or a route without a map, ends up
        // unflagged.
        wp->setInWater(false);
        if (!map) continue;
        Vector3f at = wp->position;
        // A bridge waypoint is tested at its own height, since the ground lies below the bridge;
        // others are dropped to the ground first.
        if (!wp->isFlag(WayPoint::kOnBridge)) at.y = map->getMinY(at);
        WaterBox* box = map->findWater(Sys::Sphere(at, 4.0f));
        if (box && (box->flag & 1)) wp->setInWater(true);
    }
}

void RouteMgr::closeAll() {
    for (void* c = getStart(); c != getEnd(); c = getNext(c)) getObject(c)->setOpen(false);
}

// Only opens, so calls for several rooms add up; closeAll is what takes the flag away again.
void RouteMgr::openRoom(int16_t room) {
    for (void* c = getStart(); c != getEnd(); c = getNext(c)) {
        WayPoint* wp = getObject(c);
        if (wp->inRoom(room)) wp->setOpen(true);
    }
}

namespace {

bool lineBlocked(const WPSearchArg& arg, const WayPoint* wp) {
    if (mapMgr) {
        RayIntersectInfo ray;
        ray.start = arg.position;
        ray.end = wp->position;
        ray.thickness = arg.traceRadius;
        ray.wallsOnly = 1;
        if (mapMgr->findRayIntersection(ray)) return true;
    }
    // Platforms are asked only when the map's walls leave the line free, and an unset test blocks
    // nothing.
    return g_route.platformTest && g_route.platformTest(arg.position, wp->position, arg.traceRadius);
}

} // namespace

// Returns null when no waypoint meets the condition and the line check. On equal distances the one
// met first stays.
WayPoint* RouteMgr::getNearestWayPoint(WPSearchArg& arg) {
    float best = 1280000.0f;
    WayPoint* result = nullptr;
    for (void* c = getStart(); c != getEnd(); c = getNext(c)) {
        WayPoint* wp = getObject(c);
        if (arg.condition && !arg.condition->satisfy(wp)) continue;
        const float d = arg.position.distance(wp->position);
        if (d > 0.0f && d < best) {
            // Lines are tested below 300 units only. A waypoint 350 away behind a wall can still
            // be chosen, if nothing nearer passes.
            if (arg.lineCheck && d < 300.0f && lineBlocked(arg, wp)) continue;
            result = wp;
            best = d;
        } else if (d == 0.0f && best > 0.0f) {
            if (arg.lineCheck && lineBlocked(arg, wp)) continue;
            result = wp;
            best = 0.0f;
        }
    }
    return result;
}

namespace {

bool edgeSkipped(const WPEdgeSearchArg& arg, WayPoint* s, WayPoint* q, int slot) {
    if (arg.exclude && arg.exclude->contains(q->index)) return true;
    // Room -1 switches this off. Otherwise one end in the room is enough to keep the edge.
    if (arg.room != -1 && !s->inRoom(arg.room) && !q->inRoom(arg.room)) return true;
    if ((arg.avoidBridges & 1) && q->isFlag(WayPoint::kOnBridge)) return true;
    // Measured once, from the lower-numbered end.
    if (q->toLinks[slot] == s->index && q->index < s->index) return true;
    const bool sBlocked = s->isFlag(WayPoint::kBlocked);
    const bool qBlocked = q->isFlag(WayPoint::kBlocked);
    if (sBlocked && qBlocked) return true;
    if (sBlocked != qBlocked) {
        WayPoint* blocked = sBlocked ? s : q;
        WayPoint* open = sBlocked ? q : s;
        Plane plane;
        // With one end blocked, the edge counts only for a position on the open end's side of the
        // plane through the blocked waypoint. Beyond it, the position would be led through the
        // blocked spot.
        open->getEdgePlane(plane, blocked);
        if (plane.calcDist(arg.position) * plane.calcDist(open->position) < 0.0f) return true;
    }
    return false;
}

} // namespace

bool RouteMgr::getNearestEdge(WPEdgeSearchArg& arg) {
    // Both results are cleared first, so they are null when the answer is false.
    arg.nearer = nullptr;
    arg.farther = nullptr;
    float best = 128000.0f;
    bool found = false;
    for (void* c = getStart(); c != getEnd(); c = getNext(c)) {
        WayPoint* s = getObject(c);
        if ((arg.avoidBridges & 1) && s->isFlag(WayPoint::kOnBridge)) continue;
        if (arg.exclude && arg.exclude->contains(s->index)) continue;
        for (int i = 0; i < WayPoint::kMaxLinks; ++i) {
            if (s->toLinks[i] == -1) continue;
            WayPoint* q = getWayPoint(s->toLinks[i]);
            if (!q || edgeSkipped(arg, s, q, i)) continue;
            const Vector3f edge = q->position - s->position;
            const float length = edge.length();
            // Written as a negated comparison so that a NaN length, from a bad position in the
            // file, is skipped too.
            if (!(length > 0.0f) || length < 0.1f) {
                // Two waypoints on one spot give no direction to measure
                // along; the rest of the route still answers.
                if (!mSingularReported)
                    std::printf("[Route] wpA(%d) and wpB(%d) cause singularity: edge skipped\n", s->index, q->index);
                mSingularReported = true;
                continue;
            }
            // The position's projection on the edge as a fraction: 0 at s, 1 at q. Dividing by the
            // length twice is needed because edge is not normalised.
            const float t = (arg.position - s->position).dot(edge) / length / length;
            const float dS = s->position.distance(arg.position);
            const float dQ = q->position.distance(arg.position);
            float candidate;
            bool beyondS = false;
            if (t >= 0.0f && t <= 1.0f) {
                // Distance to the path's rim, negative inside it. With radii 10 and 30, t 0.25 and
                // a distance of 40, the radius there is 7.5 + 7.5 = 15 and the candidate 25.
                candidate = arg.position.distance(s->position + edge * t) - ((1.0f - t) * s->radius + t * q->radius);
            } else if (dS > dQ) {
                // The projection falls past q's end, so q's own circle is measured.
                candidate = dQ - q->radius;
                beyondS = true;
            } else {
                candidate = dS - s->radius;
            }
            if (!(candidate < best)) continue;
            best = candidate;
            found = true;
            // Equal distances make q the nearer end.
            const bool sNearer = !beyondS && dS < dQ;
            arg.nearer = sNearer ? s : q;
            arg.farther = sNearer ? q : s;
        }
    }
    return found;
}

// --- GameRouteMgr ---

GameRouteMgr::~GameRouteMgr() { clear(); }

void GameRouteMgr::clear() {
    delete[] mWayPoints;
    // Null and zero make a second clear harmless, as when the destructor follows a refused read.
    mWayPoints = nullptr;
    numWayPoints = 0;
}

WayPoint* GameRouteMgr::getWayPoint(int16_t wpIndex) {
    // -1 is refused as well, so callers must filter out empty link slots first.
    if (wpIndex < 0 || wpIndex >= numWayPoints) QUTException::panic(kRouteMgrSource, 1124, "Z2Assert");
    return &mWayPoints[wpIndex];
}

bool GameRouteMgr::read(Stream& stream) {
    // The old route goes before the new file is judged, so a refusal leaves an empty manager, not
    // the previous route.
    clear();
    uint16_t count = 0;
    if (!routeMgrReadCount(stream, count)) return false;
    mWayPoints = new WayPoint[count];
    // Set before the checks, because linksKnown uses it as its bound.
    numWayPoints = count;
    for (int i = 0; i < count; ++i) {
        mWayPoints[i].index = int16_t(i); // names the record in a refusal
        if (!mWayPoints[i].read(stream)) {
            clear();
            return false;
        }
    }
    if (!recordsEnd(stream) || !linksKnown()) {
        clear();
        return false;
    }
    makeBackLinks();
    return true;
}

// --- EditorRouteMgr ---

EditorRouteMgr::~EditorRouteMgr() { clear(); }

void EditorRouteMgr::clear() {
    while (CNode* n = child) {
        n->removeFromParent();
        auto* node = static_cast<WPNode*>(n);
        delete node->wayPoint;
        delete node;
    }
    numWayPoints = 0;
}

WayPoint* EditorRouteMgr::getWayPoint(int16_t wpIndex) {
    // Searches by stored index and answers null for an unknown one, unlike the array manager.
    for (CNode* n = child; n; n = n->next) {
        WayPoint* wp = static_cast<WPNode*>(n)->wayPoint;
        if (wp->index == wpIndex) return wp;
    }
    return nullptr;
}

// Takes ownership: clear deletes the waypoint along with its node. The index becomes the count so
// far, replacing the one read from the file.
void EditorRouteMgr::addWayPoint(WayPoint* wp) {
    auto* node = new WPNode;
    node->wayPoint = wp;
    wp->index = int16_t(numWayPoints);
    add(node);
    ++numWayPoints;
}

bool EditorRouteMgr::read(Stream& stream) {
    clear();
    uint16_t count = 0;
    if (!routeMgrReadCount(stream, count)) return false;
    for (int i = 0; i < count; ++i) {
        auto* wp = new WayPoint;
        wp->index = int16_t(i);
        if (!wp->read(stream)) {
            // Not in the list yet, so clear would not reach it.
            delete wp;
            clear();
            return false;
        }
        addWayPoint(wp);
    }
    if (!recordsEnd(stream) || !linksKnown()) {
        clear();
        return false;
    }
    makeBackLinks();
    return true;
}

} // namespace Game

// Without an onion manager (outside a game section) no spot is excluded.
bool WPExcludeSpot::satisfy(Game::WayPoint* wp) {
    Game::ItemOnyon::Mgr* onyons = Game::ItemOnyon::mgr;
    if (!onyons) return true;
    // An onion's or the ship's waypoint fails the condition, and getNearestWayPoint then passes
    // over it. Absent onions exclude nothing.
    for (int colour = 0; colour < Game::ItemOnyon::Mgr::kOnyonCount; ++colour) {
        Game::Onyon* onyon = onyons->getOnyon(colour);
        if (onyon && onyon->wayPoint == wp) return false;
    }
    return !(onyons->ship && onyons->ship->wayPoint == wp);
}
