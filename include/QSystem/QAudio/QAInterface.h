// The audio interface's questions to the host around sequence and stream
// start, and the two thread accessors nothing in the game asks for.
#pragma once

namespace QAInterface {

// Whether the disc holds a file of that path.
bool existsOnDisc(const char* path);

// Both end the program with their signature in the unimplemented-function
// message: the interface's threads are the host's, never handed out.
[[noreturn]] void* getAudioThreadPointer();
[[noreturn]] void* getDvdThreadPointer();

} // namespace QAInterface
