// The message adaptor: a cutscene's message object choosing the message of a
// message control by its id pair.
#pragma once

#include <cstdint>

#include "QSystem/QMessage/QMSControl.h"
#include "QSystem/QStudio/QSTControl.h"

namespace QStudio_QMessage {

class TAdaptor_message : public QStudio::TAdaptor_message {
public:
    explicit TAdaptor_message(QMessage::TControl* control) : mControl(control) {}
    // Operation 25: a big-endian word, the main id above the sub id.
    void setMessage(std::uint32_t, const void*, std::uint32_t) override;

private:
    QMessage::TControl* mControl;
};

class TCreateObject_base : public QStudio::TCreateObject {
public:
    bool create(QStudio::TObject** out, const QStudio::stb::TBlock& block) override;
    virtual QMessage::TControl* getMessageControl() = 0;
};

class TCreateObject : public TCreateObject_base {
public:
    explicit TCreateObject(QMessage::TControl* control) : mControl(control) {}
    QMessage::TControl* getMessageControl() override { return mControl; }

private:
    QMessage::TControl* mControl;
};

} // namespace QStudio_QMessage
