// Read most in src/plugProjectTervaneU/map.
// The walking network of a map: waypoints (points with a radius) joined by
// directed links, and the route managers that hold them. An overworld map
// keeps its waypoints in one array (GameRouteMgr); a cave floor and its map
// units keep them in node lists (EditorRouteMgr).
#pragma once

#include <cstdint>

#include "CNode.h"
#include "Condition.h"
#include "Container.h"
#include "Plane.h"
#include "QSystem/QKernel/QKRDisposer.h"
#include "Stream.h"
#include "Vector3.h"

namespace Game {

class MapMgr;

struct WayPoint : public QKRDisposer {
    static constexpr uint8_t kBlocked = 0x01;
    static constexpr uint8_t kInWater = 0x02;
    static constexpr uint8_t kOnBridge = 0x04;
    static constexpr uint8_t kClosed = 0x80;

    static constexpr int kMaxLinks = 8;

    // The cave rooms a waypoint belongs to: one child per room.
    struct RoomList : public CNode {
        int16_t room = -1;
    };

    WayPoint();
    ~WayPoint() override;
    WayPoint(const WayPoint&) = delete;
    WayPoint& operator=(const WayPoint&) = delete;

    void setPassable(bool passable) { setFlag(kBlocked, !passable); }
    void setInWater(bool inWater) { setFlag(kInWater, inWater); }
    void setBridge(bool onBridge) { setFlag(kOnBridge, onBridge); }
    void setOpen(bool open) { setFlag(kClosed, !open); }
    bool isFlag(uint8_t bit) const { return (flags & bit) != 0; }

    // Files the waypoint under one more room.
    void addRoom(int16_t room);
    bool inRoom(int16_t room);
    bool isLinkedFrom(int16_t from);
    void addFromLink(int16_t from);

    // One record of a route file. `read` answers false (and logs the
    // waypoint) for a record that is cut short or holds more links than
    // there are slots.
    bool read(Stream& stream);
    void write(Stream& stream);

    // A plane through `other` whose normal faces this waypoint.
    void getEdgePlane(Plane& plane, WayPoint* other);

    RoomList roomList;
    uint8_t flags = 0;
    int16_t index = -1;
    int16_t numToLinks = 0;
    int16_t toLinks[kMaxLinks];
    Vector3f position;
    float radius = 1.0f;
    int16_t numFromLinks = 0;
    int16_t fromLinks[kMaxLinks];
    uint8_t isDoor = 0;
    int16_t doorIndex = 0;

private:
    void setFlag(uint8_t bit, bool on) { flags = on ? uint8_t(flags | bit) : uint8_t(flags & ~bit); }
};

// Visits the links of a waypoint: forward links in slot order, then (when
// asked) the backward ones. Cursor 0-7 are forward slots, 8-15 backward.
class WayPointLinks {
public:
    WayPointLinks(WayPoint* wp, bool withBackLinks) : mWayPoint(wp), mWithBackLinks(withBackLinks) {}

    void first();
    void next();
    bool isDone() const { return mCursor > (mWithBackLinks ? 15 : 7); }
    int16_t operator*() const;

private:
    bool slotInUse() const;
    void skipUnused();

    int mCursor = 0;
    WayPoint* mWayPoint;
    bool mWithBackLinks;
};

using WPCondition = Condition<WayPoint>;

struct WPSearchArg {
    WPSearchArg(const Vector3f& position_, WPCondition* condition_, bool lineCheck_, float traceRadius_)
        : position(position_), condition(condition_), lineCheck(lineCheck_), traceRadius(traceRadius_) {}

    Vector3f position;
    WPCondition* condition;
    uint8_t lineCheck;
    float traceRadius;
};

struct WPIndexList {
    bool contains(int16_t wpIndex) const;

    int16_t indices[4] = {-1, -1, -1, -1};
    int16_t count = 0;
};

struct WPEdgeSearchArg {
    explicit WPEdgeSearchArg(const Vector3f& position_) : position(position_) {}

    Vector3f position;
    uint8_t avoidBridges = 0;
    WPIndexList* exclude = nullptr;
    int16_t room = -1;
    WayPoint* nearer = nullptr;
    WayPoint* farther = nullptr;
};

// The platform manager's segment test (thickness as given), which the line
// check of the nearest-waypoint search asks after the map's. Installed by the
// platform manager while it exists; with none every line passes.
using RoutePlatformTest = bool (*)(const Vector3f& from, const Vector3f& to, float thickness);
void setRoutePlatformTest(RoutePlatformTest test);

class RouteMgr : public Container<WayPoint> {
public:
    RouteMgr();
    ~RouteMgr() override;

    WayPoint* getObject(void* cookie) override = 0;
    virtual WayPoint* getWayPoint(int16_t wpIndex) = 0;
    // Reads a whole route file, then builds the backward links. A file cut
    // short, a record with more than 8 links, an index or a link naming no
    // waypoint of the file is refused with one log line and leaves the manager empty.
    virtual bool read(Stream& stream) = 0;
    virtual void write(Stream& stream);

    void makeBackLinks();
    bool isWalkableLink(WayPoint* from, WayPoint* to);
    void refreshWaterFlags();
    void closeAll();
    void openRoom(int16_t room);

    WayPoint* getNearestWayPoint(WPSearchArg& arg);
    bool getNearestEdge(WPEdgeSearchArg& arg);

    // The map whose ground decides which links can be walked back and which
    // waypoints stand in water: the floor a cave's rooms are building, which
    // is not the global map yet; none means the global map.
    MapMgr* groundMap() const;
    void judgeOn(MapMgr* map) { mGroundMap = map; }

    uint8_t unknownByte = 0;
    uint16_t numWayPoints = 0;

protected:
    // Whether every index and link of every waypoint names a waypoint of
    // this manager (one log line when not).
    bool linksKnown();

private:
    // A route's zero-length edges are told once, not on every search.
    bool mSingularReported = false;
    MapMgr* mGroundMap = nullptr;
};

class GameRouteMgr : public RouteMgr {
public:
    GameRouteMgr() = default;
    ~GameRouteMgr() override;

    void* getNext(void* cookie) override { return indexCookie(cookieIndex(cookie) + 1); }
    void* getStart() override { return indexCookie(0); }
    void* getEnd() override { return indexCookie(numWayPoints); }
    WayPoint* getObject(void* cookie) override { return &mWayPoints[cookieIndex(cookie)]; }
    WayPoint* getWayPoint(int16_t wpIndex) override;
    bool read(Stream& stream) override;

private:
    void clear();

    WayPoint* mWayPoints = nullptr;
};

class EditorRouteMgr : public RouteMgr {
public:
    struct WPNode : public CNode {
        WayPoint* wayPoint = nullptr;
    };

    EditorRouteMgr() = default;
    ~EditorRouteMgr() override;

    void* getNext(void* cookie) override { return static_cast<CNode*>(cookie)->next; }
    void* getStart() override { return child; }
    void* getEnd() override { return nullptr; }
    WayPoint* getObject(void* cookie) override { return static_cast<WPNode*>(cookie)->wayPoint; }
    WayPoint* getWayPoint(int16_t wpIndex) override;
    bool read(Stream& stream) override;

    void addWayPoint(WayPoint* wp);

private:
    void clear();
};

} // namespace Game

// Accepts a waypoint that is neither blocked nor in water.
class WPFindCond final : public Game::WPCondition {
public:
    bool satisfy(Game::WayPoint* wp) override {
        return (wp->flags & (Game::WayPoint::kBlocked | Game::WayPoint::kInWater)) == 0;
    }
};

// Refuses the waypoints the three onions and the ship stand on.
class WPExcludeSpot final : public Game::WPCondition {
public:
    bool satisfy(Game::WayPoint* wp) override;
};
