// Writers of the cave's text files, built from their layouts:
//
// Cave definition: the cave parameter block ("CaveInfo", 'c000' the floor
// count), the number of floor blocks, and per block the floor parameter
// block ("FloorInfo", 'f000' ... 'f017'), then counted lists: enemies (name,
// weight, spawn type), items (name, weight), gates (name, life, weight), and,
// only when the block's 'f015' is above 0, caps (flag byte, then an enemy
// entry when the flag is 0).
//
// Unit list: the unit count, then per unit: entry version, name, cell size x
// and z, kind, two extra bytes when the version is not 0, the door count, and
// per door its index, direction, offset, waypoint index, link count and the
// links (distance, other door, enemy flag).
//
// Spawn points ("layout.txt"): the count, then per point kind, x, y, z,
// angle, radius, minimum, maximum.
#pragma once

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/param_file_writer.h"

namespace zbtest {

struct CaveEnemyRec {
    std::string name;
    int weight = 1;
    int spawnType = 0;
};

struct CaveItemRec {
    std::string name;
    int weight = 1;
};

struct CaveGateRec {
    std::string name;
    float life = 0;
    int weight = 1;
};

struct CaveCapRec {
    int flag = 1;
    CaveEnemyRec enemy; // written when flag is 0
};

struct CaveFloorRec {
    // Integer parameters by code ("f000", "f015", ...); others keep defaults.
    std::vector<std::pair<std::string, int>> ints;
    std::vector<std::pair<std::string, float>> floats;
    std::vector<std::pair<std::string, std::string>> strings;
    std::vector<CaveEnemyRec> enemies;
    std::vector<CaveItemRec> items;
    std::vector<CaveGateRec> gates;
    std::vector<CaveCapRec> caps; // written when 'f015' is above 0
};

inline std::string caveFloat(float v) {
    char text[64];
    std::snprintf(text, sizeof text, "%f", double(v));
    return text;
}

inline void writeCaveEnemy(std::string& out, const CaveEnemyRec& e) {
    out += e.name + " " + std::to_string(e.weight) + " " + std::to_string(e.spawnType) + "\r\n";
}

inline std::string writeCaveFloor(const CaveFloorRec& f) {
    ParamTextWriter params;
    params.begin("FloorInfo");
    int version = 0;
    for (const auto& [code, value] : f.ints) {
        params.entry(code, 4, std::to_string(value));
        if (code == "f015") version = value;
    }
    for (const auto& [code, value] : f.floats) params.entry(code, 4, caveFloat(value));
    for (const auto& [code, value] : f.strings) params.entry(code, -1, value);
    params.end();
    std::string out = params.str();
    out += std::to_string(f.enemies.size()) + "\t# teki\r\n";
    for (const CaveEnemyRec& e : f.enemies) writeCaveEnemy(out, e);
    out += std::to_string(f.items.size()) + "\t# items\r\n";
    for (const CaveItemRec& i : f.items) out += i.name + " " + std::to_string(i.weight) + "\r\n";
    out += std::to_string(f.gates.size()) + "\t# gates\r\n";
    for (const CaveGateRec& g : f.gates)
        out += g.name + " " + caveFloat(g.life) + " " + std::to_string(g.weight) + "\r\n";
    if (version > 0) {
        out += std::to_string(f.caps.size()) + "\t# caps\r\n";
        for (const CaveCapRec& c : f.caps) {
            out += std::to_string(c.flag) + "\r\n";
            if (c.flag == 0) writeCaveEnemy(out, c.enemy);
        }
    }
    return out;
}

inline std::string writeCaveInfo(int floorCount, const std::vector<CaveFloorRec>& floors) {
    ParamTextWriter cave;
    cave.begin("CaveInfo").entry("c000", 4, std::to_string(floorCount)).end();
    std::string out = cave.str() + std::to_string(floors.size()) + "\t# floors\r\n";
    for (const CaveFloorRec& f : floors) out += writeCaveFloor(f);
    return out;
}

struct UnitDoorLinkRec {
    float distance = 0;
    int door = 0;
    int enemyFlag = 0;
};

struct UnitDoorRec {
    int direction = 0;
    int offset = 0;
    int wayPoint = -1; // -1: the door's own index
    std::vector<UnitDoorLinkRec> links;
};

inline UnitDoorRec unitDoor(int direction, int offset, std::vector<UnitDoorLinkRec> links = {}) {
    UnitDoorRec d;
    d.direction = direction;
    d.offset = offset;
    d.links = std::move(links);
    return d;
}

struct UnitRec {
    std::string name;
    int sizeX = 1;
    int sizeZ = 1;
    int kind = 0; // 0 cap, 1 room, 2 corridor
    int version = 0;
    int extra[2] = {0, 0};
    std::vector<UnitDoorRec> doors;
};

inline std::string writeUnitList(const std::vector<UnitRec>& units) {
    std::string out = std::to_string(units.size()) + "\t# units\r\n";
    for (const UnitRec& u : units) {
        out += std::to_string(u.version) + "\t# version\r\n" + u.name + "\r\n";
        out += std::to_string(u.sizeX) + " " + std::to_string(u.sizeZ) + "\t# dX/dZ ; cell size\r\n";
        out += std::to_string(u.kind) + "\t# kind\r\n";
        if (u.version != 0) out += std::to_string(u.extra[0]) + " " + std::to_string(u.extra[1]) + "\r\n";
        out += std::to_string(u.doors.size()) + "\t# doors\r\n";
        for (size_t d = 0; d < u.doors.size(); ++d) {
            const UnitDoorRec& door = u.doors[d];
            out += std::to_string(d) + "\t# index\r\n";
            out += std::to_string(door.direction) + " " + std::to_string(door.offset) + " " +
                   std::to_string(door.wayPoint < 0 ? int(d) : door.wayPoint) + "\t# dir/offs/wpindex\r\n";
            out += std::to_string(door.links.size()) + "\t# door links\r\n";
            for (const UnitDoorLinkRec& l : door.links)
                out += caveFloat(l.distance) + " " + std::to_string(l.door) + " " + std::to_string(l.enemyFlag) +
                       "\t# dist/door-id/tekiflag\r\n";
        }
    }
    return out;
}

struct SpawnPointRec {
    int kind = 0;
    float x = 0, y = 0, z = 0;
    float angle = 0;
    float radius = 0;
    int minimum = 1;
    int maximum = 1;
};

inline std::string writeSpawnPoints(const std::vector<SpawnPointRec>& points) {
    std::string out = std::to_string(points.size()) + "\t# spawn points\r\n";
    for (const SpawnPointRec& p : points)
        out += std::to_string(p.kind) + " " + caveFloat(p.x) + " " + caveFloat(p.y) + " " + caveFloat(p.z) + " " +
               caveFloat(p.angle) + " " + caveFloat(p.radius) + " " + std::to_string(p.minimum) + " " +
               std::to_string(p.maximum) + "\r\n";
    return out;
}

} // namespace zbtest
