// The developer's probes of the captain's frame, each turned on by its
// switch: the music log (what every sound scene plays, once a game second),
// the collision log (his parts once, then the squad's nearest every two
// seconds) and the enemy test (he is put in front of the nearest enemy that
// matches, which may be pinned in place and is reported while it lasts). The
// logs go to standard output with the "[Brimwater]" tag and never reach the
// player.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "CollInfo.h"
#include "Game/Map/MapMgr.h"
#include "Game/Navi/Navi.h"
#include "Game/Navi/NaviFrame.h"
#include "Game/Navi/NaviParms.h"
#include "Game/Navi/gameCPlate.h"
#include "Game/hooks/plugProjectCorvaleU.h"
#include "Game/hooks/vr_controls.h"
#include "QSystem/QAudio/QASTrack.h"
#include "SysShape/hooks/vr_controls.h"
#include "ZSSystem/DirectedSeq.h"
#include "ZSSystem/Director.h"
#include "ZSSystem/Scene.h"
#include "pc_port/bramlow_stubs/os/play_clock.h"
#include "src/plugProjectTervaneU/system/systemFrameTime.h"

namespace Game {
namespace navi_frame {
namespace {

// A switch value before it is read.
constexpr int kUnread = -1;
constexpr int kMaxParts = 32;
constexpr int kMusicScenes = 4;
constexpr int kMusicTracks = ZSSystem::DirectedBgm::kChildTracks;
// Longest tail of a music line, in characters. The appenders test the length before they add a
// piece, so the last piece may run past it and musicDetails cuts the excess.
constexpr size_t kMusicDetailsLimit = 383;
// Stands for "none found" and is printed as it is, for instance when no enemy lives or fewer than
// three squad members stand on the plate.
constexpr float kNoDistance = 1e9f;
constexpr uint32_t kSquadLogPeriodMs = 2000;
constexpr float kEnemyGapBeyondRadius = 16.0f;
constexpr float kPinnedLife = 1000.0f;
constexpr int kDistanceLogs = 6;
// Units per metre when the headset gives none.
constexpr float kDefaultUnitsPerMetre = 12.44f;
constexpr int kPinAtPlace = 1;
constexpr int kPinCaptain = 2;

// One run of the enemy test. The target feeds the distance log and the pinned enemy is held in
// place or followed; both usually name the same creature but are let go separately. They are plain
// pointers to creatures owned elsewhere, so dropGoneEnemies has to check them before they are used
// in a frame.
struct EnemyTest {
    int on = kUnread; // 1 until it has run, then 0
    std::string text; // the switch's value: '1' first, or a name part
    int pinMode = kUnread;
    Creature* target = nullptr;
    Creature* pinned = nullptr;
    Vector3f pinnedAt;
    Vector3f captainOffset;
    bool offsetTaken = false;
    float partSeconds = 0.0f;
    float distanceSeconds = 0.0f;
    int distanceLogs = 0;
};

// State kept between frames. Each switch starts unread and is cached after its first look at the
// environment, so a later change of the variable has no effect until the probes are reset.
struct Probes {
    int music = kUnread;
    float musicSeconds = 0.0f;
    int coll = kUnread;
    bool collListed = false;
    uint32_t nextSquadLogMs = 0;
    EnemyTest enemy;
};
Probes g_probes;

// The enemy calls the probes depend on, gathered in one table so that a test can swap them through
// probePeers.
ProbePeers hostPeers() {
    return {game_enemy_mgr_exists, game_enemies_collect, game_enemy_type_id, game_enemy_set_life, Navi::isKnownEnemy};
}
ProbePeers g_peers = hostPeers();

// The living enemies, in the enemy managers' order.
std::vector<Creature*> livingEnemies() {
    std::vector<Creature*> enemies(64);
    int count = g_peers.collectEnemies(enemies.data(), int(enemies.size()));
    // The returned count may exceed the buffer. With 70 enemies the first call reports 70, the
    // list grows from 64 to 70 and the second call fills it.
    if (count > int(enemies.size())) {
        enemies.resize(size_t(count));
        count = g_peers.collectEnemies(enemies.data(), count);
    }
    // Cuts the unused null slots off the end, and turns a negative count into an empty list.
    enemies.resize(size_t(std::max(count, 0)));
    return enemies;
}

// Presence alone turns a switch on; its text is not looked at, so even a value of 0 enables the
// log.
bool switchSet(int& value, const char* name) {
    if (value == kUnread) value = std::getenv(name) ? 1 : 0;
    return value == 1;
}

const char* viewName() { return bw_play_in_play() ? "headset" : "flat"; }

float unitsPerMetre() {
    // A scale of one or less is taken as no headset scale, which also keeps the divisions by this
    // value away from zero.
    const float units = bw_play_units_per_metre();
    return units > 1.0f ? units : kDefaultUnitsPerMetre;
}

float horizontalDistance(const Vector3f& a, const Vector3f& b) {
    const float dx = a.x - b.x, dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}

Vector3f onTheGround(Vector3f at) {
    if (mapMgr) at.y = mapMgr->getMinY(at);
    return at;
}

// --- the music log -----------------------------------------------------------

void appendCapped(std::string& details, const char* format, int index, const char* mark, double value) {
    // At 382 characters a whole further piece still goes in; from 383 on nothing does.
    if (details.size() >= kMusicDetailsLimit) return;
    char piece[48];
    std::snprintf(piece, sizeof piece, format, index, mark, value);
    details += piece;
}

// Writes index, mark and active value for each director: number 2 switched off with active 0 reads
// "2:x0", and an empty slot reads "2:-1".
void appendDirectors(std::string& details, ZSSystem::DirectedBgm& music) {
    details += " directors";
    const int count = music.directorMgr ? music.directorMgr->count : 0;
    for (int i = 0; i < count; ++i) {
        ZSSystem::DirectorBase* director = music.getDirector(i);
        const char* off = director && !director->isOn() ? "x" : "";
        if (details.size() >= kMusicDetailsLimit) return;
        char piece[32];
        std::snprintf(piece, sizeof piece, " %d:%s%d", i, off, director ? int(director->active) : -1);
        details += piece;
    }
}

// Track 3 muted at volume 0.5 reads "3:m0.50"; a child or track that does not exist shows as
// -1.00.
void appendTracks(std::string& details, ZSSystem::DirectedBgm& music) {
    details += "; tracks";
    for (int i = 0; i < kMusicTracks; ++i) {
        ZSSystem::SeqTrackChild* child = music.children[i];
        QASTrack* track = child ? child->track : nullptr;
        const char* muted = track && track->muted ? "m" : "";
        appendCapped(details, " %d:%s%.2f", i, muted, track ? double(track->chParams.volume) : -1.0);
    }
}

// Guards the static_cast in musicDetails: a kind added here must really be a DirectedBgm.
bool directed(int kind) {
    return kind == ZSSystem::SeqBase::kDirected || kind == ZSSystem::SeqBase::kAuto || kind == ZSSystem::SeqBase::kJump;
}

std::string musicDetails(ZSSystem::SeqBase& seq, int kind, bool playing) {
    std::string details;
    if (!directed(kind)) return details;
    auto& music = static_cast<ZSSystem::DirectedBgm&>(seq);
    appendDirectors(details, music);
    if (playing && music.tracksCreated) appendTracks(details, music);
    if (details.size() > kMusicDetailsLimit) details.resize(kMusicDetailsLimit);
    return details;
}

void logSceneMusic(ZSSystem::Scene& scene, int number) {
    // The list has no count here, so the first null ends it. Sound effect sequences are skipped
    // but still use up a number, so the printed numbers may have gaps and match getSeq's index.
    for (uint32_t i = 0;; ++i) {
        ZSSystem::SeqBase* seq = scene.seqMgr.getSeq(i);
        if (!seq) return;
        const int kind = seq->getSeqType();
        if (kind == ZSSystem::SeqBase::kSe) continue;
        const bool playing = seq->isPlaying();
        const std::string details = musicDetails(*seq, kind, playing);
        std::printf("[Brimwater] music: %s scene %d seq %u cast %d %s: %s%s\n", viewName(), number, i, kind,
                    seq->name ? seq->name : "?", playing ? "playing" : "not started", details.c_str());
    }
}

float nearestEnemyDistance(const Navi& navi) {
    float nearest = kNoDistance;
    for (Creature* enemy : livingEnemies())
        if (enemy->isAlive()) nearest = std::min(nearest, (enemy->getPosition() - navi.position).length());
    return nearest;
}

int squadCount(const Navi& navi) {
    // Minus one tells a captain without a plate from one whose squad is empty, which gives 0.
    if (!navi.mPlate) return -1;
    int members = 0;
    for (int i = 0; i < navi.mPlate->mUsed; ++i)
        if (navi.mPlate->mSlots[i].creature) ++members;
    return members;
}

// The sound system makes the scene manager as it starts; a current scene
// hangs below its root.
bool musicPlaysHere() { return ZSSystem::sceneMgr && ZSSystem::sceneMgr->root && ZSSystem::sceneMgr->root->child; }

// --- the collision log -------------------------------------------------------

void listCaptainParts(Navi& navi) {
    CollPart* parts[kMaxParts];
    // The tree is not tested here; runCollisionLog does that before calling.
    const int count = navi.collTree->getParts(parts, kMaxParts);
    for (int i = 0; i < count; ++i) {
        const Vector3f at = parts[i]->center - navi.position;
        std::printf("[Brimwater] coll: captain part '%s' type %d radius %.1f at (%.1f %.1f %.1f) from his feet\n",
                    parts[i]->tag.getStr(), int(parts[i]->type), parts[i]->radius, at.x, at.y, at.z);
    }
    std::printf("[Brimwater] coll: mHitSize %.1f, getMapCollisionRadius %.1f\n", navi.mParms->naviParms.collSize.value,
                FakeZibbi::kRadius);
}

// Keeps the three smallest distances in rising order by overwriting the largest and sorting again:
// 5, 9, 20 met by 7 becomes 5, 9, 7 and then 5, 7, 9. Height is left out of the distance.
void logSquadNearest(const Navi& navi) {
    float nearest[3] = {kNoDistance, kNoDistance, kNoDistance};
    for (int i = 0; navi.mPlate && i < navi.mPlate->mUsed; ++i) {
        Creature* member = navi.mPlate->mSlots[i].creature;
        if (!member) continue;
        const float d = horizontalDistance(member->getPosition(), navi.position);
        if (d >= nearest[2]) continue;
        nearest[2] = d;
        std::sort(nearest, nearest + 3);
    }
    std::printf("[Brimwater] coll: squad nearest %.1f %.1f %.1f units from the captain's middle\n", nearest[0],
                nearest[1], nearest[2]);
}

// --- the enemy test ----------------------------------------------------------

struct Heading {
    float x = 0.0f, z = 0.0f;
};

bool headHeading(Heading& h) { return bw_play_head_facing(&h.x, &h.z); }

bool readEnemySwitch(EnemyTest& t) {
    if (t.on == kUnread) {
        const char* value = std::getenv("BRIMWATER_TEST_ENEMY");
        t.on = value ? 1 : 0;
        t.text = value ? value : "";
    }
    return t.on == 1;
}

int readPinMode(EnemyTest& t) {
    if (t.pinMode == kUnread) {
        const char* value = std::getenv("BRIMWATER_TEST_ENEMY_PIN");
        // A value beginning with 2 makes the captain follow the enemy; any other value holds the
        // enemy where it stood.
        t.pinMode = !value ? 0 : value[0] == '2' ? kPinCaptain : kPinAtPlace;
    }
    return t.pinMode;
}

bool isCandidate(const EnemyTest& t, Creature& enemy) {
    if (!enemy.isAlive()) return false;
    // A value beginning with 1 takes every living enemy with a nonzero type. Otherwise the value
    // has to occur in the creature's name, upper and lower case counting as different.
    if (!t.text.empty() && t.text[0] == '1') return g_peers.enemyTypeId(enemy) != 0;
    const char* name = enemy.getCreatureName();
    return name && std::strstr(name, t.text.c_str());
}

Creature* nearestCandidate(const EnemyTest& t, const Navi& navi) {
    Creature* nearest = nullptr;
    float best = 0.0f;
    for (Creature* enemy : livingEnemies()) {
        if (!isCandidate(t, *enemy)) continue;
        const float d = (enemy->getPosition() - navi.position).length();
        // Printed for each candidate, not just the winner, so the log also shows which names could
        // be asked for.
        std::printf("[Brimwater] test enemy: there is %s at %.0f units\n", enemy->getCreatureName(), d);
        // The null test lets the first candidate in whatever its distance, since best starts at 0.
        // On a tie the earlier one stays.
        if (!nearest || d < best) {
            nearest = enemy;
            best = d;
        }
    }
    return nearest;
}

float enemyGap(Creature& enemy) {
    const char* value = std::getenv("BRIMWATER_TEST_ENEMY_GAP");
    if (value && *value) return float(std::atof(value));
    // Grows with the enemy, so a target radius of 30 leaves 46 units between the two middles.
    return Navi::getTargetRadius(&enemy) + kEnemyGapBeyondRadius;
}

// Tags beginning with 's' are the parts a Zibbi can stick to.
void listEnemyParts(Creature& enemy) {
    if (!enemy.collTree) return;
    CollPart* parts[kMaxParts];
    const int count = enemy.collTree->getParts(parts, kMaxParts);
    const Vector3f middle = enemy.getPosition();
    for (int i = 0; i < count; ++i) {
        const CollPart& part = *parts[i];
        const Vector3f at = part.center - middle;
        std::printf(
            "[Brimwater] test enemy: part '%s' (special '%s'%s) type %d radius %.1f at (%.1f %.1f %.1f) from "
            "its middle\n",
            part.tag.getStr(), part.specialTag.getStr(), part.tag.getStr()[0] == 's' ? ", a Zibbet holds on" : "",
            int(part.type), part.radius, at.x, at.y, at.z);
    }
}

// The captain a gap short of the enemy's middle on the player's side,
// facing it along the head's heading.
void putCaptainBefore(Navi& navi, Creature& enemy, const Heading& h) {
    const float gap = enemyGap(enemy);
    const Vector3f middle = enemy.getPosition();
    // Steps back from the enemy against the heading. With heading (0, 1), a gap of 46 and the
    // enemy at z 500, he lands at z 454 facing +z. The distance equals the gap only while the
    // heading has length one.
    const Vector3f spot = onTheGround(Vector3f(middle.x - h.x * gap, middle.y, middle.z - h.z * gap));
    navi.setPosition(spot, false);
    navi.faceDir = std::atan2(h.x, h.z);
    std::printf(
        "[Brimwater] test enemy: %s (radius %.1f) at (%.1f %.1f %.1f); the captain put %.0f units from its "
        "middle, ahead of you\n",
        enemy.getCreatureName(), Navi::getTargetRadius(&enemy), middle.x, middle.y, middle.z, gap);
    listEnemyParts(enemy);
}

void startEnemyTest(EnemyTest& t, Navi& navi, const Heading& h) {
    // Cleared before the search, so a stage without a match also ends the test instead of
    // searching again every frame.
    t.on = 0;
    Creature* enemy = nearestCandidate(t, navi);
    if (!enemy) {
        std::printf("[Brimwater] test enemy: none on this stage\n");
        return;
    }
    putCaptainBefore(navi, *enemy, h);
    t.target = enemy;
    // Must come before pinned is set: it also fills pinMode, which holdPinned reads directly.
    if (readPinMode(t) == 0) return;
    t.pinned = enemy;
    t.pinnedAt = enemy->getPosition();
    t.offsetTaken = false;
}

// Asks about the pointers without following them. It has to run before holdPinned and
// logTargetDistance, which do follow them.
void dropGoneEnemies(EnemyTest& t) {
    if (t.target && !g_peers.isKnownEnemy(t.target)) t.target = nullptr;
    if (t.pinned && !g_peers.isKnownEnemy(t.pinned)) t.pinned = nullptr;
}

void logPinnedParts(Navi& navi, Creature& enemy, const Heading& h) {
    CollPart* parts[kMaxParts];
    const int count = enemy.collTree->getParts(parts, kMaxParts);
    const float metre = unitsPerMetre();
    for (int i = 0; i < count; ++i) {
        const CollPart& part = *parts[i];
        // Parts that merely group others are skipped, but tubes are reported even when they have
        // children.
        if (part.hasChild() && part.type != COLLTYPE_TUBE && part.type != COLLTYPE_TUBETREE) continue;
        const Vector3f d = part.center - navi.position;
        // Projects the offset onto the heading and its right-hand side. Facing (0, 1), a part 10
        // units along +x gives ahead 0 and right -10, so it lies to the left.
        const float ahead = d.x * h.x + d.z * h.z;
        const float right = -d.x * h.z + d.z * h.x;
        std::printf(
            "[Brimwater] test enemy: its part (radius %.2f m) %.2f m ahead, %.2f m to your right, %.2f m up "
            "from the captain's middle\n",
            part.radius / metre, ahead / metre, right / metre, d.y / metre);
    }
}

void holdPinned(EnemyTest& t, Navi& navi, float frameTime) {
    if (!t.pinned) return;
    Creature& enemy = *t.pinned;
    // Tested before the life is refilled below, so an enemy already dead is released rather than
    // given life again.
    if (!enemy.isAlive()) {
        t.pinned = nullptr;
        return;
    }
    if (t.pinMode == kPinAtPlace) {
        // Repeated on every call, because the enemy's own movement between calls would carry it
        // off.
        enemy.setPosition(t.pinnedAt, false);
        enemy.setVelocity(Vector3f(0.0f, 0.0f, 0.0f));
    } else if (!t.offsetTaken) {
        // The first call just records where he stands relative to the enemy; from the next one he
        // is moved to keep that offset, with his height taken from the ground when there is a map.
        t.captainOffset = navi.position - enemy.getPosition();
        t.offsetTaken = true;
    } else {
        navi.setPosition(onTheGround(enemy.getPosition() + t.captainOffset), false);
    }
    g_peers.setEnemyLife(enemy, kPinnedLife);
    t.partSeconds += frameTime;
    Heading h;
    // The timer is cleared only when the parts are printed. If the heading is missing at one
    // second, the report comes on the first later call that has one.
    if (t.partSeconds < 1.0f || !enemy.collTree || !headHeading(h)) return;
    t.partSeconds = 0.0f;
    logPinnedParts(navi, enemy, h);
}

void logTargetDistance(EnemyTest& t, const Navi& navi, float frameTime) {
    if (!t.target) return;
    t.distanceSeconds += frameTime;
    if (t.distanceSeconds < 1.0f) return;
    t.distanceSeconds = 0.0f;
    const float d = (t.target->getPosition() - navi.position).length();
    std::printf("[Brimwater] test enemy: the captain stands %.1f units (%.2f m) from %s's middle\n", d,
                d / unitsPerMetre(), t.target->getCreatureName());
    // After six lines the target is dropped, but a pinned enemy stays held.
    if (++t.distanceLogs >= kDistanceLogs) t.target = nullptr;
}

} // namespace

void runMusicLog(Navi& navi) {
    // musicPlaysHere has to pass before the walk below, which follows sceneMgr without testing it.
    if (!switchSet(g_probes.music, "BRIMWATER_LOG_MUSIC") || !musicPlaysHere()) return;
    g_probes.musicSeconds += systemFrameTime();
    if (g_probes.musicSeconds < 1.0f) return;
    g_probes.musicSeconds = 0.0f;
    int number = 0;
    // Follows the chain of children down from the root and stops after four scenes.
    for (ZSSystem::Scene* scene = ZSSystem::sceneMgr->root; scene && number < kMusicScenes; scene = scene->child)
        logSceneMusic(*scene, number++);
    std::printf("[Brimwater] music: (%s) the squad %d, the nearest enemy %.0f units\n", viewName(), squadCount(navi),
                nearestEnemyDistance(navi));
    std::fflush(stdout);
}

void runCollisionLog(Navi& navi) {
    if (!switchSet(g_probes.coll, "BRIMWATER_LOG_COLL") || !navi.collTree || !navi.collTree->root) return;
    if (!g_probes.collListed) {
        listCaptainParts(navi);
        g_probes.collListed = true;
    }
    const uint32_t now = std::max<uint32_t>(pc_os_play_millis(), 1);
    // The stored time starts at 0, so the first call logs at once; a line at 5000 ms puts the next
    // at 7000 ms or later.
    if (now < g_probes.nextSquadLogMs) return;
    g_probes.nextSquadLogMs = now + kSquadLogPeriodMs;
    logSquadNearest(navi);
}

void runEnemyTest(Navi& navi) {
    EnemyTest& t = g_probes.enemy;
    Heading h;
    // The heading is asked for last. While it or the enemy manager is missing, the switch stays on
    // and the start is tried again next call. Once started, the same call goes on to pin and
    // report.
    if (readEnemySwitch(t) && g_peers.enemyMgrExists() && headHeading(h)) startEnemyTest(t, navi, h);
    dropGoneEnemies(t);
    const float frameTime = systemFrameTime();
    holdPinned(t, navi, frameTime);
    logTargetDistance(t, navi, frameTime);
}

ProbePeers& probePeers() { return g_peers; }

void resetProbesForTest() {
    // Forgets the cached switches and the enemy pointers, so the environment is read afresh, and
    // the line below undoes any swapped calls.
    g_probes = Probes{};
    g_peers = hostPeers();
}

} // namespace navi_frame
} // namespace Game
