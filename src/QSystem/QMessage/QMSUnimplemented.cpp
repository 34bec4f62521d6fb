// The operations of the message library's interface that nothing in the game
// calls. Each stops the program naming itself, so that a call added later is
// found at once instead of doing nothing.
#include "QSystem/QKernel/QKRLog.h"
#include "QSystem/QMessage/QMSControl.h"

namespace QMessage {

void TProcessor::popCurrent() { QKRUnimplemented("void QMessage::TProcessor::popCurrent()"); }

bool TProcessor::on_select_end(TProcessor*) {
    QKRUnimplemented("static bool QMessage::TProcessor::on_select_end(QMessage::TProcessor*)");
}

bool TProcessor::on_select_separate(TProcessor*) {
    QKRUnimplemented("static bool QMessage::TProcessor::on_select_separate(QMessage::TProcessor*)");
}

const char* TSequenceProcessor::toString_status(int) {
    QKRUnimplemented("static const char* QMessage::TSequenceProcessor::toString_status(int)");
}

int TSequenceProcessor::toValue_status(const char*) {
    QKRUnimplemented("static int QMessage::TSequenceProcessor::toValue_status(const char*)");
}

void TSequenceProcessor::on_jump_register(const void*, std::uint32_t) {
    QKRUnimplemented("void QMessage::TSequenceProcessor::on_jump_register(const void*, u32)");
}

void TSequenceProcessor::on_branch_register(const void*, std::uint32_t) {
    QKRUnimplemented("void QMessage::TSequenceProcessor::on_branch_register(const void*, u32)");
}

std::uint32_t TSequenceProcessor::on_branch_query(std::uint32_t) {
    QKRUnimplemented("u32 QMessage::TSequenceProcessor::on_branch_query(u32)");
}

bool TSequenceProcessor::process_setMessageIndex_reserved_(std::uint16_t) {
    QKRUnimplemented("bool QMessage::TSequenceProcessor::process_setMessageIndex_reserved_(u16)");
}

bool TSequenceProcessor::process_setMessageCode_(std::uint32_t) {
    QKRUnimplemented("bool QMessage::TSequenceProcessor::process_setMessageCode_(u32)");
}

} // namespace QMessage
