// Defined in src/plugProjectTervaneU/movie.
// The cutscene factory's sound-object creator: a script's sound object is
// made only when its name stands for a creature the game has now ('#', the
// creature's name, '_' and a number), so the sounds of a captain or an Onion
// that is not there stay silent.
#pragma once

#include "QSystem/QStudio/QSTAudio.h"

namespace Game::Z2QST {
class ObjectSystem;
}

class Zibbet_TCreateObject_QAudio : public QStudio_QAudio::TCreateObject {
public:
    Zibbet_TCreateObject_QAudio(QStudio_QAudio::TAudio* audio, Game::Z2QST::ObjectSystem* objects);
    bool create(QStudio::TObject** out, const QStudio::stb::TBlock& block) override;

    // The creature lookup name of a sound object's id ("*" and the name
    // between the '#' and its last '_'), or false when the id is not a
    // creature's sound.
    static bool lookupName(const char* id, std::uint32_t size, char (&out)[102]);

private:
    Game::Z2QST::ObjectSystem* mObjects;
};
