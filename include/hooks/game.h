// What the system layer asks of the game core (src/plugProjectTervaneU): the
// story progress a save writes and reads, the values a player block's header
// shows, and the stream of the challenge records kept beside the options.
#pragma once

#include <cstdint>

class QKRHeap;
class Section;
class Stream;

namespace Game {
class GamePlayCommonData;
namespace Cave {
class CaveInfo;
} // namespace Cave
} // namespace Game

// The values of the running game that a save puts into a player block's
// header. `colorCounts` are by creature colour index 0..4 (of the cave's
// creatures while in a cave, else of those above ground).
struct GameSaveValues {
    std::uint32_t dayCount = 0; // the day clock's 0-based day
    std::uint32_t colorCounts[5] = {};
    std::uint32_t money = 0;
    std::uint32_t treasures = 0;
    bool inCave = false;
    std::uint32_t caveId = 0; // the cave identifier's 32-bit value
    std::uint32_t floorIndex = 0;
    std::uint64_t sessionStart = 0; // OS time base when this play session began
};

// False when no game system exists (a save then stops the program).
bool game_save_values(GameSaveValues* out);
// The whole story progress through a stream bounded to 49024 bytes. A read
// answers false (after one log line, with a new game's progress in place)
// for a stream that ends early or does not fit the loaded course and pellet
// lists.
void game_play_data_write(Stream& stream);
bool game_play_data_read(Stream& stream);
// New-game progress.
void game_play_data_reset();

// The challenge records' stream (a 32-bit version, then the records) and
// their reset to an empty table.
void game_play_common_write(Game::GamePlayCommonData& data, Stream& stream);
void game_play_common_read(Game::GamePlayCommonData& data, Stream& stream);
void game_play_common_reset(Game::GamePlayCommonData& data);
// Every challenge stage complete (the mark is kept once seen): the extras'
// third unlock.
bool game_play_common_all_complete(Game::GamePlayCommonData& data);

// The start-up loader job's share of the game core: the course list, the
// pellet lists, the play data and the movie list. The main thread reads them only once the job has completed.
void game_load_startup_lists();

// A pending restore of the challenge records (from the saved stream buffer)
// is done, and its flag cleared.
void game_restore_pending_play_common_data();

// The game sections the root menu runs as its children.
enum class GameSectionKind { Story, Challenge, Versus };

// A new game section of that kind, made with `new` on the current heap, with
// `parentHeap` as the heap its own heap is carved from.
Section* game_make_section(GameSectionKind kind, QKRHeap* parentHeap);

// A cutscene plays (the cutscene player's active flag): the 2D scenes that
// do not show over cutscenes stay undrawn.
bool game_cutscene_plays();
// The section's movie player exists and is in its playing state (not while
// it fades, loads, warms up or ends).
bool game_cutscene_in_playing_state();
// The playing cutscene is being skipped: its windows make no voices and
// close at once.
bool game_cutscene_skipped();
// The cutscene message window: the game paused while it shows; a text that
// held the script is done (`resume`: the script runs on, else it was
// dropped); whether its pod is the golden one (the golden ship's).
void game_pause_for_message();
void game_cutscene_end_message_suspend(int amount, bool resume);
bool game_message_pod_gold();

// The story's day clock as the surface HUD reads it: the sun gauge ratio,
// the clock's start, end, count-down and night-warning hours, and the
// seconds of a full 24-hour turn.
struct GameDayClock {
    float sunGaugeRatio = 0.0f;
    float startHour = 0.0f;
    float endHour = 0.0f;
    float countDownHour = 0.0f;
    float nightWarningHour = 0.0f;
    float daySeconds = 0.0f;
    // The eternal-night setting holds the clock at night now: the sun meter
    // shows its moon.
    bool eternalNight = false;
};
// False when no game system or no day clock exists.
bool game_day_clock(GameDayClock* out);

// What the 2D facade puts into the HUDs' members and asks before the pause
// menu: the play data's money and cave money, whether its debt-repaid flag
// is set (the second gauge shows the president), and whether a captain is
// under the player's control. False (and nothing written) without play data.
struct GamePlayMoney {
    std::int32_t money = 0;
    std::int32_t caveMoney = 0;
    bool presidentFace = false;
};
bool game_play_money(GamePlayMoney* out);
bool game_captain_controlled();
// A game system exists (a game section runs).
bool game_system_exists();
// Plays a story cutscene once per save for the first live captain: nothing
// outside active play, once the story flag is set, without a cutscene
// player or without a live captain; else the flag is set and the cutscene
// requested. True when it was requested.
bool game_play_story_cutscene_once(int storyFlag, const char* movieName);
// A captain lives, or there is no captain manager (no play to judge).
bool game_captain_alive();
// The running section's game mode (2 and 3 the one- and two-player
// challenge; 0 without a game system).
int game_section_mode();
// The banners tell the running section that play may start
// (`Game::BaseGameSection::onBannerEnd`); nothing without a game system.
void game_on_banner_end();
// The last-floor banner's message has ended: the running section starts its
// main music (`Game::BaseGameSection::startMainBgm`); nothing without a game
// system.
void game_start_main_bgm();
// A new section's heap is current: the mod heap of the captain model
// previews and icons is made in it when there is none.
void game_section_heap_made();

// The "debt" parameter of the Zibbi AI's constants; null outside game
// sections.
int* game_debt_parameter();

struct RndGameState {
    bool present = false;     // a game system exists
    bool story = false;       // in story mode
    bool fullyPaused = false; // paused with no frame advance pending
    bool menuPause = false;   // the menu-pause flag
};
RndGameState game_randomizer_state();

// What the randomizer's slot catalog reads of the player's files, with the
// game's own readers. The course's initial generator file: its entries
// reach the randomizer's catalog notes as the reader meets them; false when
// the stage list has no such course or the file is missing.
bool game_randomizer_read_initgen(const char* courseName);
// One entry of a cave definition as its reader found it: a creature entry
// (with the treasure it carries, 0 for none) or an item.
enum class RndCaveFindKind : std::uint8_t { kCreature, kItem };
struct RndCaveFind {
    RndCaveFindKind kind = RndCaveFindKind::kCreature;
    int floor = 0;    // from 0: the first floor of the entry's block
    int span = 1;     // the floors the entry's block covers
    int position = 0; // in the floor's creature or item list
    int enemyId = -1;
    int spawnType = 0;
    unsigned code = 0;
};
// The entries of a cave file floor by floor (a block covering several floors
// once, at its first), each floor's creatures before its items; items only
// when they are treasures. At most `capacity` are written; the count found,
// or -1 when the file is missing or its reader refused it. `floors` gets the
// floor count.
int game_randomizer_cave_treasures(const char* caveFile, RndCaveFind* out, int capacity, int* floors);

// A loaded cave floor's lists as the randomizer rewrites them: the first 64
// creature entries, 32 items and 32 caps. Item codes are packed as the cave
// reader keeps them (kind << 24 | index).
inline constexpr int kRndFloorCreatures = 64;
inline constexpr int kRndFloorItems = 32;
inline constexpr int kRndFloorCaps = 32;
struct RndFloorCreature {
    int enemyId = 0;
    int weight = 0;
    int spawnType = 0;
    int drop = 0;
    unsigned code = 0; // kind << 8 | index; 0 for none
    // Written back as the entry's name when set: the enemy table's own text,
    // which outlives every floor.
    const char* newName = nullptr;
};
// A cave item's packed word and its treasure code (kind << 8 | index).
inline constexpr unsigned rnd_item_code(unsigned packed) { return (packed >> 24) << 8 | (packed & 0xffu); }
inline constexpr unsigned rnd_item_packed(unsigned code) { return (code >> 8) << 24 | (code & 0xffu); }
struct RndFloorItem {
    unsigned packed = 0;
    int weight = 0;
    const char* newName = nullptr; // copied into the item's own name storage
};
struct RndFloorCap {
    bool present = false; // holds a creature
    RndFloorCreature creature;
};
struct RndFloorLists {
    int floorCount = 0; // the cave's
    int creatureCount = 0;
    RndFloorCreature creatures[kRndFloorCreatures];
    int itemCount = 0;
    RndFloorItem items[kRndFloorItems];
    int capCount = 0;
    RndFloorCap caps[kRndFloorCaps];
};
// The lists of the cave's floor (from 0); false when the cave has no block
// covering it.
bool game_randomizer_floor_read(Game::Cave::CaveInfo& cave, int floor, RndFloorLists& out);
// Writes the rewritten ids, codes and names back into the floor's entries.
void game_randomizer_floor_write(Game::Cave::CaveInfo& cave, int floor, const RndFloorLists& lists);

// What the randomizer's test keys do in play. Play data exists.
bool game_rnd_debug_play();
// The Zibbi colours F5 gives birth to, in its order.
enum class RndZibbiColour : std::uint8_t { kRed, kBlue, kYellow, kPurple, kWhite };
// Marks the colour met and gives birth to up to `count` Zibbis of it round
// the controlled captain, in flower, following it; stops when the manager
// has no free Zibbi. The number born; -1 without a controlled captain or a
// Zibbi manager.
int game_rnd_debug_birth_zibbis(RndZibbiColour colour, int count);
// F6: the nearest loose treasure or explorer item sent to the ship or pod.
enum class RndDebugSend : std::uint8_t { kSent, kNoTreasure, kNoHome };
RndDebugSend game_rnd_debug_send_nearest_treasure(char* name, int size);
// A place the keys warp next to: a cave entrance (with its cave's tag), the
// floor's exit hole (and whether a rock still covers it) or its geyser.
struct RndDebugPlace {
    float x = 0.0f, y = 0.0f, z = 0.0f;
    char tag[5] = "";
    bool covered = false;
};
// The live cave entrances of the map, at most `capacity`; their count.
int game_rnd_debug_cave_entrances(RndDebugPlace* out, int capacity);
enum class RndDebugExit : std::uint8_t { kHole, kGeyser, kNone };
// The first live exit hole, else the first geyser.
RndDebugExit game_rnd_debug_floor_exit(RndDebugPlace* place);
// The controlled captain 40 units along +x of the place, on the ground, and
// every live Zibbi round it; nothing without a controlled captain.
void game_rnd_debug_warp_near(const RndDebugPlace& place);
