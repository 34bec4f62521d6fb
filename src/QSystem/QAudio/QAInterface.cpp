/*
 * Asks the host for a path's entry number and takes -1 as absent, so entry 0 still counts as an
 * existing file.
 */
#include "QSystem/QAudio/QAInterface.h"

#include "QSystem/QAudio/QASHost.h"
#include "QSystem/QKernel/QKRLog.h"

namespace QAInterface {

bool existsOnDisc(const char* path) { return QASHost::pathToEntry(path) != -1; }

void* getAudioThreadPointer() { QKRUnimplemented("void* QAInterface::getAudioThreadPointer()"); }

void* getDvdThreadPointer() { QKRUnimplemented("void* QAInterface::getDvdThreadPointer()"); }

} // namespace QAInterface
