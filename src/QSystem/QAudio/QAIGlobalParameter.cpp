// The interface's parameters: plain stores, a few with a side effect.
#include "QSystem/QAudio/QAIGlobalParameter.h"

#include "QSystem/QAudio/QAIBasic.h"
#include "QSystem/QAudio/QAISoundTable.h"
#include "QSystem/QAudio/QASDriver.h"
#include "QSystem/QKernel/QKRLog.h"

namespace {
// One set for the whole program. values() hands out a reference to it, and a write through that
// reference skips the side effects of the setters below.
QAIParameters sValues;
} // namespace

QAIParameters& QAIGlobalParameter::values() { return sValues; }
void QAIGlobalParameter::resetForTests() { sValues = QAIParameters{}; }

void QAIGlobalParameter::setParamSeqSlotCount(uint32_t count) {
    sValues.SeqSlotCount = count;
    // Two handles for each slot, so 8 slots give 16. This overwrites an earlier handle count, so a
    // different one has to be set afterwards.
    sValues.SeqHandleCount = count * 2;
}

void QAIGlobalParameter::setParamSoundOutputMode(uint32_t mode) {
    // The mode is kept as a number for the effect tracks' surround value, while the driver gets
    // its own constant: 0 is mono, 2 is surround, and anything else, such as 1, is stereo.
    qaiStoreOutputMode(uint8_t(mode));
    QASDriver::setOutputMode(mode == 0 ? QASDriver::kMono : mode == 2 ? QASDriver::kSurround : QASDriver::kStereo);
}

void QAIGlobalParameter::setParamInitDataPointer(void* data, uint32_t size, const char* name) {
    // Only the pointers are stored, so the data and its name must stay valid until initInterface
    // has parsed them.
    sValues.InitDataPointer = data;
    sValues.InitDataSize = size;
    sValues.InitDataName = name;
    qaiStoreInitMode(QAIBasic::kInitInMemory);
}

void QAIGlobalParameter::setParamFlag4(bool on) {
    // Changes a single bit and keeps the other flags. Without an interface there is nowhere to
    // store it, and the call does nothing.
    if (QAIBasic* basic = QAIBasic::get())
        basic->setFlags(on ? uint8_t(basic->getFlags() | QAIBasic::kStoredOnly)
                           : uint8_t(basic->getFlags() & ~QAIBasic::kStoredOnly));
}

uint8_t QAIGlobalParameter::getParamSeCategoryCount() { return QAISoundTable::getCategoryCount(); }

uint8_t QAIGlobalParameter::getParamInitFileLoadSwitch() {
    QKRUnimplemented("u8 QAIGlobalParameter::getParamInitFileLoadSwitch()");
}
void* QAIGlobalParameter::getParamInitDataPointer() {
    QKRUnimplemented("void* QAIGlobalParameter::getParamInitDataPointer()");
}
uint32_t QAIGlobalParameter::getParamInterfaceHeapSize() {
    QKRUnimplemented("u32 QAIGlobalParameter::getParamInterfaceHeapSize()");
}
uint32_t QAIGlobalParameter::getParamSoundOutputMode() {
    QKRUnimplemented("u32 QAIGlobalParameter::getParamSoundOutputMode()");
}
bool QAIGlobalParameter::getParamInitDataLoadOffFlag() {
    QKRUnimplemented("bool QAIGlobalParameter::getParamInitDataLoadOffFlag()");
}
bool QAIGlobalParameter::getParamStreamUseOffFlag() {
    QKRUnimplemented("bool QAIGlobalParameter::getParamStreamUseOffFlag()");
}
bool QAIGlobalParameter::getParamSeqEntryCancelFlag() {
    QKRUnimplemented("bool QAIGlobalParameter::getParamSeqEntryCancelFlag()");
}
bool QAIGlobalParameter::getParamStreamEntryCancelFlag() {
    QKRUnimplemented("bool QAIGlobalParameter::getParamStreamEntryCancelFlag()");
}
