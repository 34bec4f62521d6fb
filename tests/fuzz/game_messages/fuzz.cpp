// Fuzz target of the game's message layer: the input is a message table and
// a colour table as in the message_tables target (the first four bytes,
// big-endian, give the table's length). Every message is set on the game's
// control, revealed in auto-text mode by the game's sequence processor and
// laid out and drawn by the game's rendering processor with a font that
// draws nothing. A message that breaks a data limit stops the program in the
// game (the sink here throws instead); nothing may read past the input.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "QSystem/QMessage/QMSResource.h"
#include "System.h"
#include "Z2QME/TRenderingProcessor.h"
#include "Z2QME/messageObj.h"
#include "Z2QME/messageSequence.h"
#include "tests/support/fake_font.h"
#include "tests/support/fuzz_panic.h"
#include "tests/support/fuzz_quiet.h"
#include "tests/support/stand_in_system.h"

namespace {

struct Tables {
    QMessage::TResourceContainer container;
    Z2QME::TReference reference;
};

struct Control : Z2QME::TControl {
    Tables* tables;
    explicit Control(Tables* t) : tables(t) { init(); }
    Z2QME::TReference* getReference() override { return &tables->reference; }
    QMessage::TResourceContainer* getContainer() override { return &tables->container; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zbfuzz::quiet_stdout();
    if (size < 4 || size > (1u << 20)) return 0;
    size_t split = size_t(data[0]) << 24 | size_t(data[1]) << 16 | size_t(data[2]) << 8 | data[3];
    if (split > size - 4) split = size - 4;
    std::vector<uint8_t> table(data + 4, data + 4 + split);
    std::vector<uint8_t> colours(data + 4 + split, data + size);
    sys = zbtest::standInSystem(1.0f / 60.0f);
    Game::movieAutoText = true; // pages turn without pads
    Tables tables;
    tables.reference.mContainer = &tables.container;
    QMessage::TParse(&tables.container).parseResource(table.data(), uint32_t(table.size()), 0);
    QMessage::TParse_color(&tables.container).parseResource(colours.data(), uint32_t(colours.size()), 0x20);
    zbtest::FakeFont font;
    font.record = false;
    Control control(&tables);
    control.setFont(&font);
    control.rendering()->setTextBox(300.0f, 100.0f);
    for (QMessage::TResource* r = tables.container.getFirstResource(); r; r = r->mNext) {
        const std::uint16_t count = r->getMessageCount();
        for (std::uint32_t i = 0; i < count && i < 256; ++i) {
            try {
                if (!control.setMessageCode(r->getGroup(), std::uint16_t(i))) continue;
                for (int frame = 0; frame < 120 && control.update(); ++frame) control.draw(nullptr);
                control.draw(nullptr);
            } catch (const zbfuzz::Panic&) {
                // A data limit of the message: fatal in the game.
            }
        }
    }
    Game::movieAutoText = false;
    sys = nullptr;
    return 0;
}
