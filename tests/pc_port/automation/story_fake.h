// A made-up game for the story autopilot: the managers, the movie player and
// the cutscene log as plain fields, with the lines, captures and moves the
// autopilot made recorded. The clock runs only when a test steps it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "hooks/automation.h"
#include "pc_port/automation/storytest.h"

namespace storyfake {

using namespace storytest;

// Tests set the plain fields, the autopilot reads them through the overrides, and what it does
// comes back in the recording vectors and counters. The object registers itself as the current
// game and hands out addresses of its own members, so keep one at a time and don't copy it.
struct FakeStory : StoryGame {
    std::int64_t ns = 0;
    std::int64_t playNs = 0; // the play clock, stepped with `ns` unless a test starves it
    std::vector<std::string> lines;
    std::vector<std::string> captures;

    std::string ended = "|";
    std::string scene;
    int starts = 0;
    double firstSeen = -1.0;

    int movie = 0; // the movie player's state, -1 none
    std::uint32_t flags = 0;
    bool messages = false;
    bool textBox = false;

    bool system = true;
    int sysFlags = 0x2;
    bool isPaused = false;
    bool cave = false;
    // Stays as set: advance() moves the clocks but never this, so a test that wants another frame
    // length has to change it itself.
    float dt = 1.0f / 30.0f;
    int mode = 0;
    int state = 3;
    bool course = true;
    int courseIdx = 0;
    int day = 0;

    bool play = true;
    std::vector<int> demoFlags;
    std::vector<int> openCourses = {0, 1, 2};
    // Independent of openCourses: area 3 is missing from that list by default while this still
    // says it isn't closed, so a case about the fourth area sets both.
    bool fourthClosed = false;
    std::vector<std::uint8_t> treasureBytes, upgradeBytes;
    bool memory = true;

    // Captains: index 0 and 1, by their address in `captains`.
    struct Captain {
        Vec at;
        float facing = 0.0f;
        bool present = true;
    };
    Captain captains[2];
    int active = 0; // -1 nobody
    std::vector<ZibbiView> zibbis;
    std::vector<std::pair<Ref, Ref>> whistled;
    std::vector<std::pair<Ref, Ref>> carries;
    std::vector<PelletView> pellets;
    bool hasOnion = true;
    Vec goal{0.0f, 0.0f, 0.0f};
    bool map = true;
    float ground = 0.0f;
    bool changing = false;
    std::vector<std::pair<Ref, Vec>> moves;

    // The order matters: the switches are read once, so they have to be gone before the reset lets
    // the autopilot read them again.
    FakeStory() {
        set_game(this);
        unsetSwitches();
        reset_for_tests();
    }
    // Unregisters the game as well, or the autopilot would keep a pointer to a destroyed object.
    ~FakeStory() override {
        unsetSwitches();
        set_game(nullptr);
    }
    // A switch missing from this list would stay in the environment and carry over into the next
    // test, so a new one has to be added here.
    static void unsetSwitches() {
        for (const char* name : {"BRIMWATER_STORY_TEST", "BRIMWATER_STORY_TEST_B", "BRIMWATER_STORY_TEST_SKIP",
                                 "BRIMWATER_STORY_TEST_SKIP_ONLY", "BRIMWATER_STORY_TEST_UNTIL",
                                 "BRIMWATER_STORY_TEST_SUPPLY", "BRIMWATER_STORY_TEST_NEAR", "BRIMWATER_STORY_SWITCH",
                                 "BRIMWATER_STORY_TOUR", "BRIMWATER_STORY_TOUR_QUIT", "BRIMWATER_STORY_TEST_NEXTDAY"})
            unsetenv(name);
    }
    // Switches are read once: set them, then start the run afresh.
    void switches(std::vector<std::pair<const char*, const char*>> values) {
        unsetSwitches();
        for (const auto& [name, value] : values) setenv(name, value, 1);
        reset_for_tests();
    }
    void advance(double seconds) { advanceStarved(seconds, seconds); }
    // A starved frame: the clock runs `wallSeconds` while the game shows
    // `gameSeconds` of its time.
    void advanceStarved(double wallSeconds, double gameSeconds) {
        // The cast drops fractions of a nanosecond, so three steps of 1.0 / 3 make 999,999,999 ns
        // and not a full second. advanceStarved(1.0, 0.1) adds 1,000,000,000 here and 100,000,000
        // to the play clock.
        ns += std::int64_t(wallSeconds * 1e9);
        playNs += std::int64_t(gameSeconds * 1e9);
    }

    // Takes only 0 or 1 and doesn't look at `present`. A captain's address is its Ref, which
    // captainIndex() turns back into the index.
    Ref captainRef(int i) { return &captains[i]; }
    int count(const std::string& part) const {
        int n = 0;
        // Counts lines, not occurrences: a line that holds the text twice adds one.
        for (const std::string& l : lines) n += l.find(part) != std::string::npos;
        return n;
    }
    // Joined without a separator, so a search in the result can also match across the end of one
    // line and the start of the next.
    std::string all() const {
        std::string s;
        for (const std::string& l : lines) s += l;
        return s;
    }
    // Zibbis in the formation of captain `leader`, at the origin.
    void addSquad(int n, int leader = 0) {
        for (int i = 0; i < n; ++i) {
            ZibbiView z;
            z.state = 0;
            z.throwable = true;
            // Ids follow the length of the list: 0x1000, 0x1001 and so on. They stay unique only
            // while nothing is removed before more are added. Sprouts count from 0x5000 and
            // berries from 0x6000 so that the lists don't share ids.
            z.id = reinterpret_cast<Ref>(std::uintptr_t(0x1000 + zibbis.size()));
            z.leader = captainRef(leader);
            z.action = kActionFormation;
            z.colour = 1;
            zibbis.push_back(z);
        }
    }

    std::int64_t nowNs() override { return ns; }
    std::int64_t playNowNs() override { return playNs; }
    void print(const std::string& line) override { lines.push_back(line); }
    void capture(const std::string& name) override { captures.push_back(name); }
    std::string endedCutscenes() override { return ended; }
    std::string currentCutscene() override { return scene; }
    int cutsceneStarts() override { return starts; }
    double cutsceneFirstSeen() override { return firstSeen; }
    void setCutsceneFirstSeen(double t) override { firstSeen = t; }
    int movieState() override { return movie; }
    std::uint32_t movieFlags() override { return flags; }
    bool movieHasMessages() override { return messages; }
    bool textBoxOpen() override { return textBox; }
    bool gameSystem() override { return system; }
    int systemFlags() override { return sysFlags; }
    bool paused() override { return isPaused; }
    bool inCave() override { return cave; }
    float frameSeconds() override { return dt; }
    int gameMode() override { return mode; }
    int stateId() override { return state; }
    bool courseKnown() override { return course; }
    int courseIndex() override { return courseIdx; }
    int dayCount() override { return day; }
    int floor = -1;
    int floorIndex() override { return floor; }
    bool playData() override { return play; }
    bool demoFlag(int f) override {
        for (int d : demoFlags)
            if (d == f) return true;
        return false;
    }
    bool courseOpen(int c) override {
        for (int o : openCourses)
            if (o == c) return true;
        return false;
    }
    bool fourthAreaClosed() override { return fourthClosed; }
    TreasureMarks treasureMarks() override {
        TreasureMarks m;
        // Without the memory the marks keep their defaults. Otherwise they point straight into the
        // two vectors, so they hold only until a test resizes one.
        if (!memory) return m;
        m.treasures = treasureBytes.data();
        m.treasureLength = int(treasureBytes.size());
        m.upgrades = upgradeBytes.data();
        m.upgradeLength = int(upgradeBytes.size());
        return m;
    }
    bool captainMgr() override { return true; }
    // Ignores `present`, unlike captain(): a case without a captain has to change `active` as well
    // if that captain was the active one.
    Ref activeCaptain() override { return active >= 0 ? captainRef(active) : nullptr; }
    Ref captain(int index) override {
        return index >= 0 && index < 2 && captains[index].present ? captainRef(index) : nullptr;
    }
    int captainIndex(Ref c) override { return c == &captains[0] ? 0 : c == &captains[1] ? 1 : -1; }
    Captain* captainAt(Ref c) {
        const int i = captainIndex(c);
        return i >= 0 ? &captains[i] : nullptr;
    }
    // Looks through captains, then Zibbis, then pellets. Sprouts and enemies aren't searched, and
    // an unknown Ref gives a default Vec.
    Vec position(Ref c) override {
        if (Captain* k = captainAt(c)) return k->at;
        for (const ZibbiView& z : zibbis)
            if (z.id == c) return z.at;
        for (const PelletView& p : pellets)
            if (p.id == c) return p.at;
        return Vec{};
    }
    void setPosition(Ref c, const Vec& at) override {
        // Recorded before the lookup, so a move of something unknown still shows up in `moves`.
        moves.emplace_back(c, at);
        if (Captain* k = captainAt(c)) k->at = at;
        for (ZibbiView& z : zibbis)
            if (z.id == c) z.at = at;
        for (PelletView& p : pellets)
            if (p.id == c) p.at = at;
    }
    void setFacing(Ref c, float angle) override {
        if (Captain* k = captainAt(c)) k->facing = angle;
    }
    bool zibbiMgr() override { return true; }
    std::vector<ZibbiView> liveZibbis() override { return zibbis; }
    // Only recorded: the Zibbi keeps its leader and action, so a test that wants it to join
    // changes the entry in `zibbis` itself. startCarry() works the same way.
    void whistle(Ref c, Ref z) override { whistled.emplace_back(c, z); }
    void startCarry(Ref z, Ref p) override { carries.emplace_back(z, p); }
    std::vector<PelletView> livePellets() override { return pellets; }
    bool onion() override { return hasOnion; }
    Vec carryGoal() override { return goal; }
    // Flat ground at one height everywhere. Without a map, *y is left untouched.
    bool groundHeight(float, float, float* y) override {
        if (!map) return false;
        *y = ground;
        return true;
    }
    bool cameraChanging() override { return changing; }
    bool cameraWords(int* kestor, int* wemmet) override {
        *kestor = *wemmet = -1;
        return false;
    }
    bool cameraEndPending() override { return changing; }

    bool sysObject = true;
    bool systemObject() override { return sysObject; }
    bool hasScene = false;
    std::vector<MusicSeq> music;
    bool soundScene(std::vector<MusicSeq>* out) override {
        if (hasScene) *out = music;
        return hasScene;
    }
    int quits = 0;
    void postQuit() override { ++quits; }
    bool headset = false;
    bool headsetOn() override { return headset; }

    float health[2] = {100.0f, 100.0f};
    bool alive[2] = {true, true};
    std::vector<std::pair<int, float>> hurts;
    int flicks = 0;
    // Indexes with captainIndex() directly, so the Ref must be one of the two captains: any other
    // gives -1. captainAlive() has the same condition.
    float captainHealth(Ref c) override { return health[captainIndex(c)]; }
    int captainState(Ref c) override { return captainIndex(c) * 10; }
    bool captainAlive(Ref c) override { return alive[captainIndex(c)]; }
    // Records the damage but leaves `health` alone, so the autopilot sees a loss only if the test
    // lowers it.
    void hurtCaptain(Ref c, float damage) override { hurts.emplace_back(captainIndex(c), damage); }
    void flickCaptain(Ref, Ref) override { ++flicks; }

    bool redOnion = true;
    Vec redOnionAt{500.0f, 0.0f, 0.0f};
    bool onionOfColour(int colour, Vec* at) override {
        if (colour != 1 || !redOnion) return false;
        *at = redOnionAt;
        return true;
    }
    bool ship = true;
    Vec shipAt{0.0f, 0.0f, 0.0f};
    bool shipExists() override { return ship; }
    Vec shipPosition() override { return shipAt; }
    Vec shipCarryGoal() override { return goal; }

    int preset = 0;
    bool applied = false;
    int purse = 0;
    int debt = -1;
    int statePreset() override { return preset; }
    bool presetApplied() override { return applied; }
    int money() override { return purse; }
    int debtTotal() override { return debt; }

    bool enemies = true;
    std::vector<EnemyView> foes;
    std::vector<std::pair<Ref, float>> damages;
    bool enemyMgr() override { return enemies; }
    std::vector<EnemyView> liveEnemies() override { return foes; }
    void damageEnemy(Ref e, float d) override { damages.emplace_back(e, d); }

    bool sproutMgr = true;
    std::vector<SproutView> sprouts;
    int plucks = 0;
    bool pluckStarts = true;
    // -1 means there is no sprout manager, 0 a manager with nothing planted.
    int sproutCount() override { return sproutMgr ? int(sprouts.size()) : -1; }
    std::vector<SproutView> liveSprouts() override { return sproutMgr ? sprouts : std::vector<SproutView>{}; }
    bool pluckNear(Ref, const Vec&) override {
        // Counts attempts, including those that pluckStarts = false turns down, and leaves the
        // sprout in the list.
        ++plucks;
        return pluckStarts;
    }

    bool bag = true;
    Vec bagAt{0.0f, 0.0f, -300.0f};
    int poolRoom = 1000;
    std::vector<Vec> throws;
    bool bagOfWeight(int weight, Vec* at) override {
        if (!bag || weight != 15) return false;
        *at = bagAt;
        return true;
    }
    bool birthRedIntoSquad(Ref c, const Vec& at) override {
        // With poolRoom = 2, two births succeed and the third fails. Refused calls lower it
        // further, below zero, so set a fresh value and don't add to the old one.
        if (poolRoom-- <= 0) return false;
        addSquad(1, captainIndex(c));
        zibbis.back().at = at;
        zibbis.back().throwable = true;
        zibbis.back().state = 0;
        return true;
    }
    // A thrown Zibbi leaves the formation, onto the bag.
    void throwAt(Ref, Ref zibbi, const Vec& target) override {
        throws.push_back(target);
        // Only the action changes: the Zibbi's own position stays as it was, and the target is
        // kept in `throws`.
        for (ZibbiView& z : zibbis)
            if (z.id == zibbi) z.action = 1;
    }

    std::vector<int> clearedFlags, clearedFinds, clearedUpgrades;
    std::vector<int> upgrades; // held item numbers
    bool repaid = false;
    void setDayCount(int d) override { day = d; }
    // Only recorded: demoFlags keeps the flag, so demoFlag() goes on answering true.
    // clearUpgrade() differs and really removes the item.
    void clearDemoFlag(int f) override { clearedFlags.push_back(f); }
    void setMoney(int m) override { purse = m; }
    bool debtRepaid() override { return repaid; }
    void clearFindItemFlag(int item) override { clearedFinds.push_back(item); }
    void clearUpgrade(int item) override {
        EXPECT_LE(item, 11); // the game's bit test stops above 11
        clearedUpgrades.push_back(item);
        // Removes every copy of the item. erase() returns the next position, so the iterator moves
        // on by itself only when nothing was erased.
        for (auto it = upgrades.begin(); it != upgrades.end();) it = *it == item ? upgrades.erase(it) : it + 1;
    }
    bool hasUpgrade(int item) override {
        EXPECT_LE(item, 11);
        for (int u : upgrades)
            if (u == item) return true;
        return false;
    }

    bool itemMgrs = true;
    std::vector<ItemView> geysers, caves, holes;
    bool items(ItemKind kind, std::vector<ItemView>* out) override {
        if (!itemMgrs) return false;
        *out = kind == ItemKind::Geyser ? geysers : kind == ItemKind::CaveEntrance ? caves : holes;
        return true;
    }

    // The firsts tour's sprouts and berries: a planted sprout and a berry
    // are real entries of the lists the autopilot reads.
    std::vector<int> unmet;
    bool plantRoom = true;
    std::vector<std::pair<int, Vec>> planted;
    bool berryRoom = true;
    int berries = 0;
    int perSpray = 10;
    void clearMetColour(int colour) override { unmet.push_back(colour); }
    // Fails without a sprout manager, a map or room, and then leaves *at untouched. Otherwise the
    // height comes from `ground`, and the sprout joins the list that liveSprouts() returns.
    Ref plantSprout(int colour, float x, float z, Vec* at) override {
        if (!sproutMgr || !map || !plantRoom) return nullptr;
        *at = Vec{x, ground, z};
        planted.emplace_back(colour, *at);
        const Ref id = reinterpret_cast<Ref>(std::uintptr_t(0x5000 + sprouts.size()));
        sprouts.push_back(SproutView{id, *at, colour, true});
        return id;
    }
    float facing(Ref c) override { return captainAt(c) ? captainAt(c)->facing : 0.0f; }
    // The berry joins `pellets` at its default position, and setPosition() can then move it by the
    // returned id.
    Ref birthBerry() override {
        if (!berryRoom) return nullptr;
        PelletView p;
        p.id = reinterpret_cast<Ref>(std::uintptr_t(0x6000 + pellets.size()));
        p.name = "fruit";
        p.kind = 2;
        pellets.push_back(p);
        return p.id;
    }
    int berryCount() override { return berries; }
    void setBerryCount(int n) override { berries = n; }
    int berriesPerSpray() override { return perSpray; }

    bool timeMgr = true;
    float endHour = 19.0f;
    float daySeconds = 720.0f;
    float clockHours = -1.0f;
    int clear = 0;
    bool dayClock(float* end, float* seconds) override {
        if (!timeMgr) return false;
        *end = endHour;
        *seconds = daySeconds;
        return true;
    }
    void setClockHours(float hours) override { clockHours = hours; }
    int clearFlags() override { return clear; }
    // Replaces the whole word, so a caller that wants to keep the earlier bits has to pass them in
    // again.
    void setClearFlags(int bits) override { clear = bits; }

    // The title and the versus section.
    bool title = false;
    int titleScreen = -1;
    int titleRow = 0;
    int challengeOpened = 0;
    int versus = -1;
    float stageSeconds = 300.0f;
    bool atTitle() override { return title; }
    bool boot = false;
    bool atBoot() override { return boot; }
    int titleScreenState() override { return titleScreen; }
    int titleMenuRow() override { return titleRow; }
    void openChallengeMode() override { ++challengeOpened; }
    int versusState() override { return versus; }
    // Not tied to advance(): the stage clock changes only when a test or setStageClock() sets it.
    float stageClock() override { return stageSeconds; }
    void setStageClock(float seconds) override { stageSeconds = seconds; }
    FrontView front;
    FrontView frontScreen() override { return front; }

    int creatureKinds = 0;
    int creatureMarks = 0;
    int markCreaturesSeen() override {
        ++creatureMarks;
        return creatureKinds;
    }

    int extinctions = 0;
    bool supplyEnded = false;
    // Counts the Zibbis of that colour but leaves them in the list, so a second call returns the
    // same number.
    int extinguishColour(int colour) override {
        ++extinctions;
        int n = 0;
        for (const ZibbiView& z : zibbis) n += z.colour == colour;
        return n;
    }
    bool takeSupplyEnded() override {
        // Reading clears the flag, so one end of the supply is reported once: the next call
        // returns false until a test sets it again.
        const bool was = supplyEnded;
        supplyEnded = false;
        return was;
    }
};

} // namespace storyfake
