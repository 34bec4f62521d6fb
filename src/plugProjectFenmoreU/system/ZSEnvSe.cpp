// The placed, held and sweeping environment sounds, and the grid builder of
// placed ones.
#include <algorithm>

#include "QSystem/QAudio/QAIBasic.h"
#include "QSystem/QAudio/QAISoundTable.h"
#include "QSystem/QUtility/QUTException.h"
#include "ZSGame/EnvSe.h"
#include "ZSSystem/SysIF.h"

namespace {

// Gives environment sounds their start and per-frame parameter steps, and lays out placed sounds
// over a rectangle. A perspective sound starts with a pointer to its own position, while a panned
// one writes pan and surround to the running sound, moved one step beforehand in the sweeping
// kind. The builder gathers ids first; build() then takes them in rotation, makes one sound per
// grid cell and hands it to the given EnvSeMgr.
constexpr const char* kZSEnvSeSource = "src/plugProjectFenmoreU/ZSSe";
constexpr const char* kZSEnvSeCommonHeader = "include/ZSSystem/ZSCommon";

[[noreturn]] void envSeStop(int line) { QUTException::panic(kZSEnvSeSource, line, "Z2Assert"); }

// One step of a value sweeping between 0 and 1, turned where it passes an
// end.
void sweep(float& value, float speed, ZSGame::Sweep& way) {
    if (way == ZSGame::Sweep::Rising) {
        value += speed;
        if (value > 1.0f) {
            // The overshoot is folded back: 0.95 with a speed of 0.1 reaches 1.05 and becomes
            // 0.95, now falling. One fold keeps the value within 0 to 1 as long as the speed is
            // between 0 and 1.
            value = 2.0f - value;
            way = ZSGame::Sweep::Falling;
        }
        return;
    }
    value -= speed;
    if (value < 0.0f) {
        value = -value;
        way = ZSGame::Sweep::Rising;
    }
}

} // namespace

namespace ZSGame {

EnvSe_Perspective::EnvSe_Perspective(uint32_t soundId, float baseVolume, const pc_vec3& at)
    : EnvSeBase(soundId, baseVolume), position(at) {
    // The record points into this object, so the object must stay at its address while the record
    // is in use.
    positionRecord.position = &position;
}

QAISound* EnvSe_Perspective::play() {
    QAIBasic* audio = ZSSystem::SysIF::get();
    const QAISoundInfo* info = QAISoundTable::getInfoPointer(id);
    if (audio && info) audio->startSound(id, &handle, &positionRecord, 0, ZSSystem::SysIF::kNonPositional, info);
    return handle;
}

void EnvSe_Pan::updateParams(QAISound* sound) {
    sound->setPan(pan, 0, 0);
    sound->setSurround(surround, 0, 0);
}

void EnvSe_AutoPan::stepSweep() {
    sweep(pan, panSpeed, panRising);
    sweep(surround, surroundSpeed, surroundRising);
}

void EnvSe_AutoPan::updateParams(QAISound* sound) {
    // Reached from refresh() only when play() gave a sound, so the sweep stands still while
    // nothing plays.
    stepSweep();
    EnvSe_Pan::updateParams(sound);
}

Builder_EvnSe_Perspective::Builder_EvnSe_Perspective(const pc_vec3& a, const pc_vec3& b)
    : min{std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)},
      max{std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)} {}

Builder_EvnSe_Perspective::~Builder_EvnSe_Perspective() {
    while (QSULink<IdEntry>* link = ids.getFirst()) {
        ids.remove(link);
        delete link->getObject();
    }
}

EnvSe_Perspective* Builder_EvnSe_Perspective::newEnvSe(uint32_t id, float volume, const pc_vec3& at) {
    return new EnvSe_Perspective(id, volume, at);
}

void Builder_EvnSe_Perspective::addId(uint32_t id) {
    auto* entry = new IdEntry;
    entry->id = id;
    ids.append(&entry->link);
    if (!cursor) cursor = &entry->link;
}

uint32_t Builder_EvnSe_Perspective::takeId() {
    if (!cursor) QUTException::panic(kZSEnvSeCommonHeader, 210, "リンクがありません");
    const uint32_t id = cursor->getObject()->id;
    // Wraps to the first id after the last: ids 5, 6, 7 serve five cells as 5, 6, 7, 5, 6.
    cursor = cursor->getNext() ? cursor->getNext() : ids.getFirst();
    return id;
}

void Builder_EvnSe_Perspective::build(float volume, ZSSystem::EnvSeMgr* list) {
    if (!list) envSeStop(596);
    const float spanX = max.x - min.x;
    const float spanZ = max.z - min.z;
    if (gridGiven) {
        if (columns <= 0 || rows <= 0) envSeStop(639);
    } else {
        // Truncated, so a side shorter than one cell gives 0 and build() then adds nothing,
        // whereas a given grid of 0 stops the program.
        columns = int32_t(spanX / kCellSize);
        rows = int32_t(spanZ / kCellSize);
    }
    if (columns <= 0 || rows <= 0) return;
    for (int32_t c = 0; c < columns; ++c) {
        for (int32_t r = 0; r < rows; ++r) {
            // Cell centres: with min.x 0, a span of 300 and 3 columns, x is 50, 150 and 250.
            const pc_vec3 at{min.x + spanX / float(columns) * (float(c) + 0.5f), height,
                             min.z + spanZ / float(rows) * (float(r) + 0.5f)};
            EnvSe_Perspective* sound = newEnvSe(takeId(), volume, at);
            if (!sound) envSeStop(662);
            onCreate(sound);
            list->append(sound);
        }
    }
}

} // namespace ZSGame
