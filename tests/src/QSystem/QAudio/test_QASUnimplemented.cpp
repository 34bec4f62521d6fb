// The operations nothing in the game calls end the program with their
// signature in the unimplemented-function message.
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "QSystem/QAudio/QAInterface.h"
#include "QSystem/QAudio/QASBank.h"
#include "QSystem/QAudio/QASTrack.h"
#include "tests/src/QSystem/QAudio/audio_system_fixture.h"
#include "tests/support/child_process.h"

namespace {

// One unimplemented function. `signature` must match the printed text exactly, return type,
// parameter types and a trailing const included. `call` builds the object it needs inside the
// lambda, so constructors also run in the child and no state crosses from one entry to the next.
struct Stub {
    const char* signature;
    std::function<void()> call;
};

// Gives reject() an argument of the function type its signature names; the test does not depend on
// the value returned.
int32_t noCallback(void*) { return 0; }

TEST(QAudioUnimplemented, EachStubStopsWithItsMessage) {
    const Stub stubs[] = {
        {"s16 QASDriver::getDSPLevel()", [] { QASDriver::getDSPLevel(); }},
        {"u16 QASDsp::TChannel::getBlockCounter() const", [] { QASDsp::TChannel().getBlockCounter(); }},
        {"u16 QASDsp::TChannel::getRemainSamples() const", [] { QASDsp::TChannel().getRemainSamples(); }},
        {"int QASKernel::getAramFreeSize()", [] { QASKernel::getAramFreeSize(); }},
        {"int QASKernel::getAramSize()", [] { QASKernel::getAramSize(); }},
        {"void* QASHeap::allocAll(QASHeap*)", [] { QASHeap().allocAll(nullptr); }},
        {"int QASHeap::getTotalFreeSize() const", [] { QASHeap().getTotalFreeSize(); }},
        {"int QASHeap::getFreeSize() const", [] { QASHeap().getFreeSize(); }},
        {"void* QASSolidHeap::alloc(u32)", [] { QASSolidHeap::alloc(32); }},
        {"u32 QASPortCmd::addPortCmdStay()", [] { QASPortCmd().addPortCmdStay(); }},
        {"u32 QASPortCmd::cancelPortCmdStay()", [] { QASPortCmd().cancelPortCmdStay(); }},
        {"bool QASCallbackMgr::reject(s32 (*)(void*))", [] { QASCallbackMgr().reject(noCallback); }},
        {"u32 QASWSParser::getUsedHeapSize()", [] { QASWSParser::getUsedHeapSize(); }},
        {"bool QASBankMgr::registBank(int, QASBank*)", [] { QASBankMgr::registBank(0, nullptr); }},
        {"u32 QASBankMgr::getUsedHeapSize()", [] { QASBankMgr::getUsedHeapSize(); }},
        {"int QASTrack::getFreeMemCount()", [] { QASTrack().getFreeMemCount(); }},
        {"int QASTrack::getChannelCount() const", [] { QASTrack().getChannelCount(); }},
        {"int QASTrack::getReleaseChannelCount() const", [] { QASTrack().getReleaseChannelCount(); }},
        {"void* QAInterface::getAudioThreadPointer()", [] { QAInterface::getAudioThreadPointer(); }},
        {"void* QAInterface::getDvdThreadPointer()", [] { QAInterface::getDvdThreadPointer(); }},
    };
    for (const Stub& stub : stubs) {
        // Each entry gets its own child because the call is expected to end the process. A
        // function that came back would reach the return of 0, and aborted() would then fail.
        const zbtest::ChildResult r = zbtest::run_forked([&] {
            stub.call();
            return 0;
        });
        EXPECT_TRUE(r.aborted()) << stub.signature;
        // The prefix and the newline pin both ends of the signature: a message ending in
        // "getFreeSize() const" does not satisfy an entry written without the const.
        const std::string line =
            std::string("[PC Port] unimplemented (unused in original) function reached: ") + stub.signature + "\n";
        // The signature goes into the failure text because every entry fails on the same source
        // line.
        EXPECT_NE(r.err.find(line), std::string::npos) << stub.signature << ": " << r.err;
    }
}

} // namespace
