// The creature quirks' steps by subject: the census and ends, the waves,
// peekaboo and claps, reach, high fives, the celebrations and eggs, the
// antics, the photo poses, hearing, the gaze trial, the test commands, the
// logs and the driver. Each runs on the one state of quirk_state.h.
#pragma once

#include <cstdint>

#include "pc_port/quirks/core/quirk_frame.h"
#include "pc_port/quirks/core/quirk_records.h"

// The captain's status from the game's.
QuirkPlayerStatus bw_quirks_player_status_of(const Game::BwPlayerStatus& s);
// The census row of one creature from the game's nearby row.
QuirkCensusEntry bw_quirks_census_entry_of(const Game::BwNearbyZibbi& z);
void bw_quirks_census();
void bw_quirks_end(int creature, const char* reason);
void bw_quirks_give_back_cooldowns(int creature, QuirkRecord& record);
void bw_quirks_end_all(const char* reason);
void bw_quirks_catch(int creature, int generation, int what);
void bw_quirks_queue_voice(int creature, int sound, float delay);
bool bw_quirks_voice_now(int creature, int sound);
// The due voices of the queue, played through the limiter.
void bw_quirks_play_due_voices();

// --- the head, gaze and travel
void bw_quirks_update_head(const QuirkVrFrame& frame);
// The captain smoothing, travel and still time forgotten (play stopped).
void bw_quirks_forget_travel();

// --- the hands
void bw_quirks_update_hands(const QuirkVrFrame& frame);
// Why gesture reactions hold off now; null when nothing holds them off.
const char* bw_quirks_hold_off_reason();
int bw_quirks_hand_in_high_five(int hand);
bool bw_quirks_hand_waved_recently(int hand);
void bw_quirks_family_motion_scales(int family, float* amplitude, float* frequency, float* duration, float* timing);
void bw_quirks_hear_voice(int heard, int shouts, int singing, int whispering);
void bw_quirks_hear_whistle(float hz);
bool bw_quirks_radar_wrist_look(int hand, bool look);
int bw_quirks_pat_at(float x, float y, float z);

// --- petting: the answer to one touch, and the tracker finding the touches
void bw_quirks_touch(const QuirkTouch& touch);
void bw_quirks_touch_watch();
// The radius of a creature's head sphere (game units); the sphere's centre
// is that far below its head point.
float bw_quirks_head_radius(const QuirkCensusEntry& e);
// Creatures looking at an open hand near their face, once a frame.
void bw_quirks_hand_look();

// --- starting quirks and picking creatures
bool bw_quirks_start(int creature, int move, float seconds, int kind);
bool bw_quirks_look_up(int creature, float seconds);
// The creature's face point: its head point lowered by 2 game units.
void bw_quirks_face_point(const QuirkCensusEntry& e, pcvr::Vec3& out);
bool bw_quirks_look_at_point(int creature, pcvr::Vec3 point, float seconds);
bool bw_quirks_cheer_voice(int creature);
int bw_quirks_cheer_nearby(float metres, int count, const pcvr::Vec3* direction, float minCos);
int bw_quirks_nearest(int* list, int count, float x, float z, float radius, const pcvr::Vec3* direction, float minCos,
                      bool squadOnly, bool withoutQuirkOnly);
int bw_quirks_gaze_pick();
int bw_quirks_other_near_gaze(int excluded);
// The same among the Gloamlets only, or any colour.
enum class GazeColours { Any, Gloamlets };
int bw_quirks_near_gaze(int excluded, GazeColours colours);
int bw_quirks_hand_pick(int hand);
int bw_quirks_antic_pick(float maxMetres, float minMetres);
// The creatures in the camera's picture (a list of 16), nearest first; at
// most 8 counted.
int bw_quirks_in_picture(int* list, pcvr::Vec3 camera, pcvr::Vec3 forward, pcvr::Vec3 up, float fovDegrees);
// Places up to `count` twinkles about the centre in free slots.
void bw_quirks_twinkles(pcvr::Vec3 centre, int count);
// One step of the button code's history.
void bw_quirks_code_step(int step);

// --- noticing by gaze, once a frame
void bw_quirks_notice_watch();

// --- the stare, once a frame after noticing, and the shy reaction
void bw_quirks_stare_watch();
bool bw_quirks_shy(int creature, float staredSeconds);
// The head watched for a bow, once a frame; one found is answered.
void bw_quirks_bow_watch(const QuirkVrFrame& frame);
// The bow detector back to watching, its reference forgotten.
void bw_quirks_forget_bow();
// The player bowed; `what` describes the bow for the log.
void bw_quirks_bow_back(const char* what);
// The player sneezed into a plant of the kind (0 a plain flower; `plant`
// its point or null); `what` describes it for the log.
void bw_quirks_sneeze(int plantKind, const float* plant, const char* what);
// After every touch: the day's lucky creature answers being petted.
void bw_quirks_lucky_petted(int creature);
void bw_quirks_lucky_overjoyed(int creature, const char* reason);

// --- the driver's own reactions, each once a frame at its place
// The strokes a test queued, one every 0.45 s, handed to the touch answer.
void bw_quirks_feed_test_pats();
// A petting over: the touches forgotten, a contented sigh now and then.
void bw_quirks_petting_over();
// The creatures called up to a hand hold their waiting pose.
void bw_quirks_wait_under_hands();
// Up to three of the squad watch the creature the captain holds.
void bw_quirks_watch_held();
// Both arms up (or waving) cheers the squad in front; a held creature
// lifted high cheers those about.
void bw_quirks_arms_up(const QuirkVrFrame& frame);
void bw_quirks_held_high();
// The captain hurt: the nearest of the squad look up at the player, worried.
void bw_quirks_hurt_watch();
// Plants a moving hand brushes or punches rustle.
void bw_quirks_rustle_plants(const QuirkSettings& settings);
// A player crouching down to the squad's level: a few in front notice.
void bw_quirks_crouch_watch(const QuirkVrFrame& frame, const QuirkSettings& settings);
// The yawns and hums whose catching is due.
void bw_quirks_play_due_catches();

// --- waves: the detector once a frame, the answer to one wave, and the
// answers of single creatures
void bw_quirks_wave_watch(const QuirkVrFrame& frame);
void bw_quirks_wave_answer(const QuirkWaveEvent& wave);
bool bw_quirks_wave_back(int creature, const char* reason);
bool bw_quirks_cheer_up(int creature);
// The wave state as at start (everything ended).
void bw_quirks_forget_waves();

// --- peekaboo and claps, once a frame while Zibbet Quirks is on, and their
// reactions (each gives how many answered)
void bw_quirks_peekaboo_watch(const QuirkVrFrame& frame);
int bw_quirks_peekaboo_delight();
void bw_quirks_clap_watch(const QuirkVrFrame& frame);
int bw_quirks_clap_clap();
void bw_quirks_tambrel_watch(const QuirkVrFrame& frame);
int bw_quirks_tambrel_party_start();
// The party off and the swings forgotten (everything ended).
void bw_quirks_forget_tambrel();
// A peekaboo covers the eyes now or ended less than `seconds` ago.
bool bw_quirks_peekaboo_recent(double seconds);

// --- reach: creatures a hand is at and the captain stop pushing each other
void bw_quirks_reach();
// Every reach hold let go with the reason; the game's list emptied.
void bw_quirks_release_reach(const char* reason);
// The hand's high-five offer withdrawn.
void bw_quirks_high_five_off(int hand, const char* reason);

// --- high fives: the creature a hand is offered to, and the offers, walk-ups,
// leaps and slaps of both hands once a frame
int bw_quirks_five_target(int hand, int previous);
void bw_quirks_high_fives();
// The rainbow dance asked for with its reason.
void bw_quirks_rainbow_egg(const char* reason);

// --- group celebrations: the nearest suitable creatures start one move
// together; each prints its line, with 0 when nobody is near
void bw_quirks_treasure_jig(int treasures, const char* reason);
void bw_quirks_egg_tune(const char* trigger);
void bw_quirks_egg_code(const char* trigger);
void bw_quirks_egg_leaf(int creature, const char* trigger);
// The squad sways facing the setting sun (the way the player looks where no
// sun is).
void bw_quirks_egg_sunset(const char* trigger);
// A treasure brought home: the count watched, its party held back a moment.
void bw_quirks_treasure_watch();
// The Easter Eggs' detectors and the leftovers of running eggs, once a frame
// while Easter Eggs is on.
void bw_quirks_eggs(const QuirkVrFrame& frame);
// The eggs' ear for do-mi-sol-mi in the whistle reports, once a frame.
void bw_quirks_tune_ear();
// Taps of an open hand on the leaves near the player, once a frame.
void bw_quirks_leaf_taps();
// Flicks of the sticks and touches of the pads as steps of the button code,
// and the code's dance, once a frame.
void bw_quirks_stick_code(const QuirkVrFrame& frame);
// Jigs 3.3 s as the kind on the listed creatures in order; how many started.
int bw_quirks_jig_list(const int* creatures, int count, int kind);

// --- the antics: the scheduler once a frame, and each antic on one
// creature (false when it did not happen)
void bw_quirks_antics();
bool bw_quirks_antic_doze(int creature);
bool bw_quirks_antic_hum(int creature);
bool bw_quirks_antic_look_up(int creature);
bool bw_quirks_antic_sway(int creature);
bool bw_quirks_antic_solo_tambrel(int creature);
bool bw_quirks_antic_bow_to_friend(int creature);
bool bw_quirks_antic_peek(int creature);
bool bw_quirks_antic_twirl(int creature);
// A friend bowed to bows back when its moment comes (the bower's part ends
// with its bow).
void bw_quirks_friend_bow_step(int creature);
// The hour ZIBBET_VR_QUIRKS_HOUR gives (0..24); -1 when unset or unreadable.
float bw_quirks_hour_of(const char* text);

// --- photo poses once a frame, and one pose burst (how many posed)
void bw_quirks_photo_watch();
int bw_quirks_strike_poses(const int* creatures, int count, pcvr::Vec3 face, int* bows, int* twirls);

// --- hearing the voice once a frame
void bw_quirks_hear_watch(const QuirkSettings& settings);

// --- the dancer gaze trial: once a frame after the head, and its start
void bw_quirks_dancer_gaze_trial();
void bw_quirks_start_gaze_trial();

// --- the test commands whose time has come, once a frame
void bw_quirks_run_test_quirks();
// The test commands that place things or report places; false when the
// name is none of them.
bool bw_quirks_run_place_command(const char* name, int target);

// --- the squad and hand log, once a frame
void bw_quirks_follow_log();
void bw_quirks_forget_follow_log();

// --- the census report, given this frame's cost in milliseconds
void bw_quirks_census_report(double tickMs);

// --- the driver
void bw_quirks_driver();
// The ZIBBET_VR_TEST_QUIRK list into the state's test entries; the count.
int bw_quirks_parse_test_list(const char* list, QuirkTestEntry* out, int maxCount);
// The skip words found in the text as a mask.
uint32_t bw_quirks_skip_mask_of(const char* text);

// Back to the Ship no longer asked for.
void bw_quirks_forget_back_to_ship();

// --- for tests: everything as at program start, on the given link (null:
// the game's own).
void bw_quirks_reset_for_test(const QuirksGame* game);
