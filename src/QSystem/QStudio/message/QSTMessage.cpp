/*
 * Lets a cutscene message block drive the message control: the creator binds the control to a new
 * adaptor, and message paragraphs then set its ID.
 */
#include "QSystem/QStudio/QSTMessage.h"

namespace QStudio_QMessage {

void TAdaptor_message::setMessage(std::uint32_t operation, const void* data, std::uint32_t size) {
    if (operation != QStudio::kOperationObjectIndex || size < 4) return;
    const std::uint32_t word = QStudio::binary::loadBE32(data);
    // High half first: the word 0x00020015 gives setMessageID(2, 0x15).
    mControl->setMessageID(word >> 16, word & 0xFFFF);
}

bool TCreateObject_base::create(QStudio::TObject** out, const QStudio::stb::TBlock& block) {
    if (block.getKind() != QStudio::kBlockMessage) return false;
    QMessage::TControl* control = getMessageControl();
    // Without a control the block is someone else's (or skipped).
    if (!control) return false;
    *out = QStudio::createObject(block, new TAdaptor_message(control));
    return true;
}

} // namespace QStudio_QMessage
