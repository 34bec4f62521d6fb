// The library operations nothing in the game calls end the program with
// their signature in the unimplemented-function message.
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "QSystem/QMessage/QMSControl.h"
#include "tests/support/child_process.h"

namespace {

// Pairs a call with the exact signature it has to print. Each call gets a live processor, and the
// static functions simply ignore it or take its address.
struct UnimplementedMessageCall {
    const char* signature;
    std::function<void(QMessage::TSequenceProcessor&)> call;
};

TEST(MessageLibraryUnimplemented, EachStubStopsWithItsMessage) {
    using QMessage::TProcessor;
    using QMessage::TSequenceProcessor;
    // The signatures are compared character by character, with their `static`, `u32` and parameter
    // lists, so a change to a stub's printed text has to be made here too.
    const UnimplementedMessageCall calls[] = {
        {"void QMessage::TProcessor::popCurrent()", [](TSequenceProcessor& p) { p.popCurrent(); }},
        {"static bool QMessage::TProcessor::on_select_end(QMessage::TProcessor*)",
         [](TSequenceProcessor& p) { TProcessor::on_select_end(&p); }},
        {"static bool QMessage::TProcessor::on_select_separate(QMessage::TProcessor*)",
         [](TSequenceProcessor& p) { TProcessor::on_select_separate(&p); }},
        {"static const char* QMessage::TSequenceProcessor::toString_status(int)",
         [](TSequenceProcessor&) { TSequenceProcessor::toString_status(2); }},
        {"static int QMessage::TSequenceProcessor::toValue_status(const char*)",
         [](TSequenceProcessor&) { TSequenceProcessor::toValue_status("running"); }},
        {"void QMessage::TSequenceProcessor::on_jump_register(const void*, u32)",
         [](TSequenceProcessor& p) { p.on_jump_register(nullptr, 0); }},
        {"void QMessage::TSequenceProcessor::on_branch_register(const void*, u32)",
         [](TSequenceProcessor& p) { p.on_branch_register(nullptr, 0); }},
        {"u32 QMessage::TSequenceProcessor::on_branch_query(u32)", [](TSequenceProcessor& p) { p.on_branch_query(0); }},
        {"bool QMessage::TSequenceProcessor::process_setMessageIndex_reserved_(u16)",
         [](TSequenceProcessor& p) { p.process_setMessageIndex_reserved_(0); }},
        {"bool QMessage::TSequenceProcessor::process_setMessageCode_(u32)",
         [](TSequenceProcessor& p) { p.process_setMessageCode_(0); }},
    };
    for (const UnimplementedMessageCall& c : calls) {
        // Each call ends its process, so it runs in a forked child; the test itself survives and
        // goes on to the next entry.
        const zbtest::ChildResult r = zbtest::run_forked([&] {
            QMessage::TReference reference;
            QMessage::TControl control;
            TSequenceProcessor processor(&reference, &control);
            c.call(processor);
            // Reached only when the stub returns. The child then exits normally and the check for
            // an abort fails.
            return 0;
        });
        EXPECT_TRUE(r.aborted()) << c.signature;
        const std::string line =
            std::string("[PC Port] unimplemented (unused in original) function reached: ") + c.signature + "\n";
        // Searches the child's error output instead of comparing all of it, so other lines may
        // stand around the message.
        EXPECT_NE(r.err.find(line), std::string::npos) << c.signature << ": " << r.err;
    }
}

} // namespace
