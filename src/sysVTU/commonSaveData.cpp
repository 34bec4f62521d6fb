// The player options and the card bookkeeping kept beside the three save
// files, their stream in the options block, and how they reach the sound
// system and the video render mode.
#include "Game/PlayData/CommonSaveData.h"

#include <cstdio>

#include "QSystem/QAudio/QAIGlobalParameter.h"
#include "QSystem/QUtility/QUTException.h"
#include "Stream.h"
#include "System.h"
#include "hooks/sound.h"
#include "pc_port/bramlow_stubs/os/os_interrupt.h"
#include "pc_port/bramlow_stubs/os/os_stubs.h"

namespace {

constexpr const char* kCommonSaveDataSource = "sysVTU/commonSaveData";

std::uint8_t volumeByte(float v) { return std::uint8_t(v * 255.0f + 0.5f); }

} // namespace

namespace Game {

CommonSaveData::CommonSaveData() { resetOptions(); }

void CommonSaveData::resetOptions() {
    playerSaveCounter = 0;
    playTime = 0;
    currentFile = kNoFile;
    optionsCounter = 0;
    cardSerial = 0;
    soundMode = 0;
    bgmVolume = 255;
    seVolume = 255;
    rumble = 1;
    rubyText = 1;
    deflicker = 1;
    language = sys ? std::uint8_t(sys->language) : 0;
    flags = 0;
    optionsChanged = 0;
    GamePlayCommonData::reset();
}

void CommonSaveData::write(Stream& stream) {
    stream.mode = STREAM_MODE_BINARY;
    stream.writeByte(soundMode);
    stream.writeByte(bgmVolume);
    stream.writeByte(seVolume);
    stream.writeByte(rumble);
    stream.writeByte(rubyText);
    stream.writeByte(deflicker);
    stream.writeByte(language);
    GamePlayCommonData::write(stream);
}

void CommonSaveData::read(Stream& stream) {
    stream.mode = STREAM_MODE_BINARY;
    soundMode = stream.readByte();
    bgmVolume = stream.readByte();
    seVolume = stream.readByte();
    rumble = stream.readByte();
    rubyText = stream.readByte();
    deflicker = stream.readByte();
    language = stream.readByte();
    GamePlayCommonData::read(stream);
}

void CommonSaveData::setCardSerial(std::uint64_t serial) {
    cardSerial = serial;
    flags |= kFlagSerialKnown;
}

void CommonSaveData::forgetCardSerial() { flags &= ~kFlagSerialKnown; }

void CommonSaveData::setCurrentFile(std::uint8_t n) {
    currentFile = n;
    playerSaveCounter = 0;
}

void CommonSaveData::setSoundMode(std::uint8_t mode) {
    soundMode = mode;
    if (zs_sound_system_exists()) QAIGlobalParameter::setParamSoundOutputMode(mode);
    pc_os_set_sound_mode(mode == 0 ? 0 : 1);
}

// Without a sound system (no sound archive, or ZIBBET_NO_AUDIO) the level is
// still kept, so that the options screen shows and saves what the player
// chose; only the sound call is skipped. The byte and the sound system's
// level change as one step, as the sound thread reads both.
void CommonSaveData::setBgmVolume(float v) {
    if (!(v >= 0.0f && v <= 1.0f)) QUTException::panic(kCommonSaveDataSource, __LINE__, "Z2Assert");
    PcInterruptsOff guard;
    bgmVolume = volumeByte(v);
    if (zs_sound_system_exists()) zs_set_bgm_volume(v);
}

void CommonSaveData::setSeVolume(float v) {
    if (!(v >= 0.0f && v <= 1.0f)) QUTException::panic(kCommonSaveDataSource, __LINE__, "Z2Assert");
    PcInterruptsOff guard;
    seVolume = volumeByte(v);
    if (zs_sound_system_exists()) zs_set_se_volume(v);
}

void CommonSaveData::setDeflicker(bool on) {
    deflicker = on ? 1 : 0;
    applyDeflicker();
}

void CommonSaveData::applyDeflicker() {
    static constexpr std::uint8_t kProgressive[7] = {0, 0, 21, 22, 21, 0, 0};
    static constexpr std::uint8_t kSoft[7] = {7, 7, 12, 12, 12, 7, 7};
    static constexpr std::uint8_t kSharp[7] = {16, 0, 0, 48, 0, 0, 0};
    deflicker = deflicker ? 1 : 0;
    pc_render_mode* mode = System::getRenderModeRecord();
    const std::uint8_t* filter = pc_os_get_progressive_mode() == 1 ? kProgressive : deflicker ? kSoft : kSharp;
    for (int i = 0; i < 7; i++) mode->vfilter[i] = filter[i];
}

void CommonSaveData::applyOptions() {
    const std::uint32_t host = pc_os_get_sound_mode();
    if (host == 0) {
        setSoundMode(0);
    } else if (host == 1) {
        // A damaged block that still passes its checksum can hold any value:
        // such a mode plays as stereo rather than stopping the game.
        if (soundMode > 2) {
            std::printf("[PC Port] Options: unknown sound mode %d, using stereo\n", soundMode);
            soundMode = 1;
        }
        if (soundMode == 0) soundMode = 1;
        if (zs_sound_system_exists()) QAIGlobalParameter::setParamSoundOutputMode(soundMode);
        pc_os_set_sound_mode(1);
    }
    setBgmVolume(float(bgmVolume) / 255.0f);
    setSeVolume(float(seVolume) / 255.0f);
    applyDeflicker();
}

} // namespace Game

void Game::GamePlayCommonData::setMark(std::uint8_t mark) {
    challengeMarks |= mark;
    if (sys) sys->markOptionsChanged();
}

void System::markOptionsChanged() {
    if (commonSaveData) commonSaveData->optionsChanged = 1;
}

Game::CommonSaveData* System::takeOptionsForSave() {
    if (commonSaveData) commonSaveData->optionsChanged = 0;
    return commonSaveData;
}
