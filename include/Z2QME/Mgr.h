// The game's message manager: the message font, the button pictures, the
// message and colour tables and the reference every message control takes
// them from. The start-up's second load job makes the one manager for the
// system's language; `Z2QME::mgr` names it and is null until then.
#pragma once

#include <cstdint>

#include "QSystem/QKernel/QKRDisposer.h"

class QKRHeap;
class QUTFont;
class QUTTexture;

namespace QMessage {
class TResourceContainer;
}

namespace Z2QME {

class TReference;

class Mgr : public QKRDisposer {
public:
    static constexpr int kButtonCount = 11;
    static constexpr std::uint32_t kJapaneseCacheBytes = 312000;
    static constexpr int kJapanese = 5;

    // Loads everything for the system's language; `heap` holds the Japanese
    // font's archive. Every missing file and refused table stops the program.
    explicit Mgr(QKRHeap* heap);
    // A manager that loads nothing (not ready), made the global one: for the
    // tests of its users, which fill in what they read.
    struct Empty {};
    explicit Mgr(Empty);
    ~Mgr() override;
    Mgr(const Mgr&) = delete;
    Mgr& operator=(const Mgr&) = delete;

    // The archives of a language index (0 English ... 6 Spanish).
    static const char* messageArchivePath(int language);
    static const char* fontArchivePath(int language);
    // The button pictures' file names in index order.
    static const char* const kButtonNames[kButtonCount];
    static const char* const kButtonArchive;

    QUTFont* font = nullptr;
    QUTFont* rubyFont = nullptr; // nothing fills it; controls fall back on `font`
    int buttonCount = 0;
    QUTTexture** buttons = nullptr; // none when the pictures' archive is missing
    std::uint8_t ready = 0;
    QMessage::TResourceContainer* container = nullptr;
    // Bound to the loaded message resources; null until they are loaded.
    TReference* reference = nullptr;

private:
    void loadFont(QKRHeap* heap, int language);
    void loadButtons();
    void loadMessages(int language);
};

extern Mgr* mgr;

} // namespace Z2QME
