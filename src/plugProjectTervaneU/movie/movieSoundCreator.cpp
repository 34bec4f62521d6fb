/*
 * Lets a script's sound block become an object only when the creature its id names can be found.
 * create checks the block's kind, turns its id into a lookup name, searches mObjects for it and
 * only then leaves the making to the base creator.
 */
#include "Game/Movie/MovieSoundCreator.h"

#include <cstring>

#include "Game/Movie/MovieObjects.h"

namespace {
// Longer ids are read no further: their name is cut there.
constexpr std::uint32_t kNameLimit = 100;
} // namespace

Zibbet_TCreateObject_QAudio::Zibbet_TCreateObject_QAudio(QStudio_QAudio::TAudio* audio,
                                                         Game::Z2QST::ObjectSystem* objects)
    : QStudio_QAudio::TCreateObject(audio, objects), mObjects(objects) {}

// The leading '#' becomes '*', and the last '_' goes with what follows it: "#abc_1" gives "*abc".
// With the cut at 100 the terminator lands at out[100] at the latest, inside the buffer.
bool Zibbet_TCreateObject_QAudio::lookupName(const char* id, std::uint32_t size, char (&out)[102]) {
    if (!id || size == 0 || id[0] != '#') return false;
    const std::uint32_t length = std::uint32_t(strnlen(id, size));
    const std::uint32_t n = length < kNameLimit ? length : kNameLimit;
    std::uint32_t end = n;
    for (std::uint32_t i = n; i >= 1; --i) {
        if (i < length && id[i] == '_') {
            end = i;
            break;
        }
    }
    out[0] = '*';
    std::memcpy(out + 1, id + 1, end - 1);
    out[end] = '\0';
    return true;
}

bool Zibbet_TCreateObject_QAudio::create(QStudio::TObject** out, const QStudio::stb::TBlock& block) {
    if (block.getKind() != QStudio::kBlockSound) return false;
    char name[102];
    if (!lookupName(static_cast<const char*>(block.getID()), block.getIDSize(), name)) return false;
    if (!Game::Z2QST::findCreature(mObjects, name)) return false;
    return QStudio_QAudio::TCreateObject::create(out, block);
}
