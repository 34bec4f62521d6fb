// Fuzz target of the battle cards' pictures: the input is an archive image
// holding the twelve card pictures, the prompt, the lamps and the highlight,
// mounted as a memory archive on a section heap and read through the card
// manager's loading step. A stop of the game (a picture missing, or one
// whose image lies outside its file) ends the input; what was taken is read
// back where its header says it lies.
#include <cstdint>

#include "Game/Sections/VsCardMgr.h"
#include "QSystem/QUtility/QUTTexture.h"
#include "tests/support/fuzz_panic.h"
#include "tests/support/fuzz_quiet.h"
#include "tests/support/fuzz_section_archive.h"

namespace {

// The first and last bytes of a taken picture's image.
unsigned touch(const QUTTexture* t) {
    if (!t || !t->getImage()) return 0;
    const uint64_t bytes =
        QUTTexture::imageBytes(uint16_t(t->getWidth()), uint16_t(t->getHeight()), uint32_t(t->getFormat()), 0, 1);
    if (bytes == 0 || bytes == QUTTexture::kTooLarge) return 0;
    const auto* image = static_cast<const uint8_t*>(t->getImage());
    return unsigned(image[0]) + unsigned(image[bytes - 1]);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zbfuzz::quiet_stdout();
    if (size > (1u << 20) || size < 4) return 0;
    unsigned sink = 0;
    zbfuzz::with_section_archive(data, size, 32u << 20, 8u << 20, [&](QKRArchive* arc) {
        Game::VsGame::CardMgr cards(nullptr, nullptr);
        try {
            cards.loadPictures(*arc);
        } catch (const zbfuzz::Panic&) {
            return;
        }
        for (const QUTTexture* t : cards.cardTextures) sink += touch(t);
        for (const QUTTexture* t :
             {cards.pressYTexture, cards.lampOnTexture, cards.lampOffTexture, cards.highlightTexture})
            sink += touch(t);
    });
    return sink == 0xFFFFFFFFu ? 1 : 0;
}
