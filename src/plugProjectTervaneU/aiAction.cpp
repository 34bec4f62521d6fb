/*
 * Provides the base of the Zibbi actions and the check that an argument carries the expected name
 * before it is cast.
 */
#include <cstdio>
#include <cstring>

#include "Game/ZibbiAI/Action.h"
#include "QSystem/QUtility/QUTException.h"

namespace ZibbiAI {

void checkActionArg(ActionArg* arg, const char* expected, const char* source, int line) {
    if (!arg || std::strcmp(arg->getName(), expected) != 0) QUTException::panic(source, line, "Z2Assert");
}

Action::Action(Game::Zibbi* parent) : mParent(parent), mName("Action") {}

// The buffer must hold 64 bytes; longer names are cut.
void Action::getDebugText(char* buffer) { std::snprintf(buffer, 64, "%s", mName); }

} // namespace ZibbiAI
