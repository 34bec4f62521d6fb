/*
 * Gives the dr screens named cues that forward to the zs_ sound hooks. Most functions bear the
 * number of the system sound they play; the rest start the versus sub-sequences, feed the sensor
 * or, for one cue, also move the scene's sounds on. No state is kept here, so calling a cue twice
 * requests its sound twice.
 */
#include "dr/ScreenSound.h"

#include "hooks/sound.h"

namespace dr::Screen {

void playSE(std::uint32_t id) { zs_play_system_se(id); }
// A true flag picks 4128 and a false one 6150, so the number order in the name is the reverse of
// the argument's.
void se6150or4128(bool flag) { zs_play_system_se(flag ? 4128 : 6150); }

void se6169() { zs_play_system_se(6169); }
// The noon cue also moves the game scene's environment sounds on.
void se6166() {
    zs_play_system_se(6166);
    zs_advance_game_scene_directors();
}
void se6165() { zs_play_system_se(6165); }
void se6144() { zs_play_system_se(6144); }
void se6145() { zs_play_system_se(6145); }
void se6146() { zs_play_system_se(6146); }
void se6147() { zs_play_system_se(6147); }
void se6148() { zs_play_system_se(6148); }
void se6150() { zs_play_system_se(6150); }
void se6151() { zs_play_system_se(6151); }
void se4104() { zs_play_system_se(4104); }
void se4105() { zs_play_system_se(4105); }
void se4106() { zs_play_system_se(4106); }
void se6161() { zs_play_system_se(6161); }
void se16390() { zs_play_system_se(16390); }
void se6163() { zs_play_system_se(6163); }
void se6173() { zs_play_system_se(6173); }
void se6164() { zs_play_system_se(6164); }
void se6194() { zs_play_system_se(6194); }
void se6185() { zs_play_system_se(6185); }
void se6270() { zs_play_system_se(6270); }
void se6278() { zs_play_system_se(6278); }
void se6273() { zs_play_system_se(6273); }
void se6272() { zs_play_system_se(6272); }
void se6290() { zs_play_system_se(6290); }
void se4235() { zs_play_system_se(4235); }
void se6281() { zs_play_system_se(6281); }
void se6291() { zs_play_system_se(6291); }

namespace {
constexpr std::uint32_t kVsSubSeqFirst = 0xc0011043;
constexpr int kVsStopFrames = 2;
// Shared by the three versus parts: it requests the part, then stops the sequences with the frame
// count above, then mutes the scene's main music. A new part should go through here so that these
// steps stay together and in this order.
void startVsSubSeq(std::uint32_t part) {
    zs_play_scene_sub_seq(part);
    zs_stop_all_seq(kVsStopFrames);
    zs_mute_scene_main_bgm();
}
} // namespace

void startVsSubSeq1() { startVsSubSeq(kVsSubSeqFirst); }
// Parts are consecutive ids counted from the first, so the second is the first plus 1 and the
// third the first plus 2.
void startVsSubSeq2() { startVsSubSeq(kVsSubSeqFirst + 1); }
void startVsSubSeq3() { startVsSubSeq(kVsSubSeqFirst + 2); }

void sensorBeat(float level) { zs_sensor_beat(level); }
void sensorStateBeeps(std::int32_t state, float flashRatio, float) { zs_sensor_state_beeps(state, flashRatio); }
void sensorTreasureCue() {}

} // namespace dr::Screen
