/*
 * The common base of the Zibbi actions, with a check for their start argument and a helper that
 * starts an emotion.
 */
#include <cstdio>

#include "Game/Zibbi/Zibbi.h"
#include "Game/ZibbiAI/Action.h"
#include "Game/Zibbi/ZibbiState.h"
#include "Game/Zibbi/ZibbiStateArgs.h"
#include "QSystem/QUtility/QUTException.h"

namespace ZibbiAI {

void requireActionArg(const ActionArg* arg, const char* source, int line) {
    if (!arg) QUTException::panic(source, line, "Z2Assert");
}

Action::Action(Game::Zibbi* parent) : mParent(parent), mName("Action") {}

// The buffer must hold 64 bytes; a longer name is cut.
void Action::getDebugText(char* buffer) { std::snprintf(buffer, 64, "%s", mName); }

void startZibbiEmotion(Game::Zibbi* zibbi, int kind) {
    // The argument lives only until this function returns; the kind is narrowed to 16 bits.
    Game::EmotionStateArg arg{static_cast<int16_t>(kind)};
    zibbi->changeState(Game::Zibbi::kStateEmotion, &arg);
}

} // namespace ZibbiAI
