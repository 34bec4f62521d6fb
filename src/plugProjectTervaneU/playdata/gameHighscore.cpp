/*
 * Keeps a ranked score table in which -1 marks an empty place; isBetter decides which of two
 * scores ranks higher.
 */
#include "Game/PlayData/Highscore.h"

#include "QSystem/QUtility/QUTException.h"
#include "Stream.h"

namespace Game {

namespace {
const char* const kGameHighscoreSource = "gameHighscore";
constexpr int32_t kEmpty = -1;
} // namespace

// Returns the place taken, or -1 for none. If higher is better, entering 80 into 90, 70, empty
// answers 1 and leaves 90, 80, 70; in a full table the last score drops out.
int Highscore::entryScore(int32_t score) {
    if (count < 1 || !scores) return -1;
    int place = -1;
    for (int32_t i = 0; i < count && place < 0; ++i) {
        if (scores[i] == kEmpty) place = i;
        // Nothing to enter: only the first empty place is answered.
        else if (score != kEmpty && isBetter(score, scores[i]))
            place = i;
    }
    if (place < 0 || score == kEmpty) return place;
    // Runs from the end so that a score is copied down before its place is overwritten.
    for (int32_t j = count - 1; j > place; --j) scores[j] = scores[j - 1];
    scores[place] = score;
    return place;
}

int32_t Highscore::getScore(int rank) const {
    if (!scores || rank < 0 || rank >= count) QUTException::panic(kGameHighscoreSource, __LINE__, "Z2Assert");
    return scores[rank];
}

bool Highscore::compare(int32_t a, int32_t b) const {
    // An empty b loses even to an empty a.
    if (b == kEmpty) return true;
    if (a == kEmpty) return false;
    return isBetter(a, b);
}

bool Highscore::read(Stream& stream) {
    if (count < 1 || !scores) QUTException::panic(kGameHighscoreSource, 63, "Z2Assert");
    for (int32_t i = 0; i < count; ++i) {
        // Places read before a short stream ends keep their new values.
        if (!streamValueFollows(stream, 4)) return false;
        scores[i] = stream.readInt();
    }
    return true;
}

void Highscore::write(Stream& stream) const {
    if (!scores) return;
    for (int32_t i = 0; i < count; ++i) stream.writeInt(scores[i]);
}

void Highscore::clear() {
    if (!scores) return;
    for (int32_t i = 0; i < count; ++i) scores[i] = kEmpty;
}

} // namespace Game
