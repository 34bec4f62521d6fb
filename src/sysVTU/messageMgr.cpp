// The message manager: made once by the start-up's second load job, it loads
// the font, the button pictures and the message and colour tables of the
// system's language. Without any of them no text of the game can be shown,
// so each one missing stops the program; only the pictures' archive may be
// absent (a picture tag then draws nothing).
#include "Z2QME/Mgr.h"

#include <algorithm>
#include <cstdio>

#include "QSystem/QKernel/QKRArchive.h"
#include "QSystem/QKernel/QKRHeap.h"
#include "QSystem/QMessage/QMSResource.h"
#include "QSystem/QUtility/QUTCacheFont.h"
#include "QSystem/QUtility/QUTException.h"
#include "QSystem/QUtility/QUTResFont.h"
#include "QSystem/QUtility/QUTTexture.h"
#include "System.h"
#include "Z2QME/messageObj.h"

namespace Z2QME {

Mgr* mgr = nullptr;

namespace {

constexpr const char* kMessageMgrSource = "src/sysVTU/messageMgr";
constexpr const char* kFontFile = "zibbet2main.bfn";
constexpr const char* kMessageFile = "zibbet2.bmg";
constexpr const char* kColourFile = "zibbet2.bmc";
constexpr int kMountWhole = 1;

// Tabs, then the 40 hiragana and the 40 katakana every Japanese text uses,
// in the font's Shift-JIS.
constexpr const char* kPreloadKana =
    "\t\x82\xa0\x82\xa2\x82\xa4\x82\xa6\x82\xa8\x82\xa9\x82\xab\x82\xad\x82\xaf\x82"
    "\xb1\x82\xb3\x82\xb5\x82\xb7\x82\xb9\x82\xbb\x82\xbd\x82\xbf\x82\xb7\x82\xc4\x82"
    "\xc6\x82\xc8\x82\xc9\x82\xca\x82\xcb\x82\xcc\x82\xcd\x82\xd0\x82\xb7\x82\xd6\x82"
    "\xd9\x82\xdc\x82\xdd\x82\xde\x82\xdf\x82\xe0\x82\xe2\x82\xe4\x82\xe6\x82\xed\x82"
    "\xf1\t\x83\x41\x83\x43\x83\x45\x83\x47\x83\x49\x83\x4a\x83\x4c\x83\x4e\x83\x50"
    "\x83\x52\x83\x54\x83\x56\x83\x58\x83\x5a\x83\x5c\x83\x5e\x83\x60\x83\x63\x83\x65"
    "\x83\x67\x83\x69\x83\x6a\x83\x6b\x83\x6c\x83\x6d\x83\x6e\x83\x71\x83\x74\x83\x77"
    "\x83\x7a\x83\x7d\x83\x7e\x83\x80\x83\x81\x83\x82\x83\x84\x83\x86\x83\x88\x83\x8f"
    "\x83\x93\t";

struct LanguageFiles {
    const char* messages;
    const char* font;
};

constexpr LanguageFiles kLanguages[] = {
    {"/message/mesRes_eng.szs", "/message/font_foreign.szs"}, {"/message/mesRes_fra.szs", "/message/font_foreign.szs"},
    {"/message/mesRes_ger.szs", "/message/font_foreign.szs"}, {"/message/mesRes_hol.szs", "/message/font_foreign.szs"},
    {"/message/mesRes_ita.szs", "/message/font_foreign.szs"}, {"/message/mesRes_jpn.szs", "/message/font_jpn.szs"},
    {"/message/mesRes_spa.szs", "/message/font_foreign.szs"},
};

const LanguageFiles& filesOf(int language) {
    if (language < 0 || language >= int(std::size(kLanguages))) language = 0;
    return kLanguages[language];
}

[[noreturn]] void fail(int line, const char* what, const char* path) {
    QUTException::panic(kMessageMgrSource, line, "Z2Assert: %s \"%s\"\n", what, path);
}

// A file of the disc that is not there: the player is told which one.
[[noreturn]] void missing(int line, const char* what, const char* path) {
    QUTException::panicMissingFile(kMessageMgrSource, line, path, "Z2Assert: %s \"%s\"\n", what, path);
}

// A file of a mounted archive with its size; stops the program when absent.
void* takeFile(QKRArchive* archive, const char* name, const char* archivePath, int line, std::uint32_t* size) {
    void* file = archive->getResource(name);
    if (!file) missing(line, "missing file in", archivePath);
    const std::int32_t bytes = archive->getResSize(file);
    *size = bytes > 0 ? std::uint32_t(bytes) : 0;
    return file;
}

} // namespace

const char* const Mgr::kButtonNames[kButtonCount] = {
    "a_btn.bti", "b_btn.bti", "c_btn.bti",  "x_btn.bti",  "y_btn.bti", "z_btn.bti",
    "l_btn.bti", "r_btn.bti", "3d_btn.bti", "st_btn.bti", "t_btn.bti",
};
const char* const Mgr::kButtonArchive = "/user/Corvale/arc/gameTex.szs";

const char* Mgr::messageArchivePath(int language) { return filesOf(language).messages; }
const char* Mgr::fontArchivePath(int language) { return filesOf(language).font; }

Mgr::Mgr(QKRHeap* heap) {
    if (mgr) QUTException::panic(kMessageMgrSource, __LINE__, "Z2Assert");
    mgr = this;
    const int language = sys ? sys->language : 0;
    loadFont(heap, language);
    loadButtons();
    loadMessages(language);
    ready = 1;
}

Mgr::Mgr(Empty) {
    if (mgr) QUTException::panic(kMessageMgrSource, __LINE__, "Z2Assert");
    mgr = this;
}

Mgr::~Mgr() {
    if (mgr == this) mgr = nullptr;
}

void Mgr::loadFont(QKRHeap* heap, int language) {
    const char* path = fontArchivePath(language);
    if (language == kJapanese) {
        QKRArchive* archive = QKRArchive::mount(path, kMountWhole, heap, QKRArchive::kMountTail);
        if (!archive) missing(__LINE__, "missing font archive", path);
        void* resource = archive->getResource(kFontFile);
        if (!resource) missing(__LINE__, "missing font file in", path);
        const auto size = std::uint32_t(std::max(archive->getResSize(resource), 0));
        // Read within the file's size as the archive gives it: a damaged font
        // whose header claims more is refused instead of read past its end.
        auto* cacheFont = new QUTCacheFont(nullptr, kJapaneseCacheBytes, nullptr);
        cacheFont->load(resource, size, nullptr, kJapaneseCacheBytes, nullptr);
        if (!cacheFont->isValid()) fail(__LINE__, "invalid cache font in", path);
        cacheFont->prefetch(kPreloadKana, false);
        archive->removeResource(resource);
        archive->unmount();
        font = cacheFont;
        return;
    }
    QKRArchive* archive = QKRArchive::mount(path, kMountWhole, nullptr, QKRArchive::kMountHead);
    if (!archive) missing(__LINE__, "missing font archive", path);
    // A font file that is missing or refused leaves the resident font invalid:
    // texts then draw nothing.
    void* resource = archive->getResource(kFontFile);
    const std::int32_t size = resource ? archive->getResSize(resource) : 0;
    auto* resFont = new QUTResFont();
    if (resource) resFont->load(resource, std::uint32_t(size > 0 ? size : 0), nullptr);
    font = resFont;
}

void Mgr::loadButtons() {
    QKRArchive* archive = QKRArchive::mount(kButtonArchive, kMountWhole, nullptr, QKRArchive::kMountHead);
    if (!archive) {
        std::printf("[PC Port] Z2QME: %s missing; messages show no button pictures\n", kButtonArchive);
        return;
    }
    if (buttons) QUTException::panic(kMessageMgrSource, __LINE__, "Z2Assert");
    buttonCount = kButtonCount;
    buttons = new QUTTexture*[kButtonCount]();
    for (int i = 0; i < kButtonCount; ++i) {
        std::uint32_t size = 0;
        auto* image = static_cast<QUTImageHeader*>(takeFile(archive, kButtonNames[i], kButtonArchive, __LINE__, &size));
        auto* texture = new QUTTexture();
        if (!texture->storeImage(image, size, std::uint8_t(0)))
            fail(__LINE__, "unusable button picture in", kButtonArchive);
        texture->keepOwnershipFlags(QUTTexture::kOwnsPalette);
        buttons[i] = texture;
    }
}

void Mgr::loadMessages(int language) {
    QKRHeap* entry = QKRHeap::getCurrentHeap();
    const char* path = messageArchivePath(language);
    QKRArchive* archive = QKRArchive::mount(path, kMountWhole, nullptr, QKRArchive::kMountHead);
    if (!archive) missing(__LINE__, "missing message archive", path);
    container = new QMessage::TResourceContainer();
    reference = new TReference();
    reference->mContainer = container;
    std::uint32_t size = 0;
    void* table = takeFile(archive, kMessageFile, path, __LINE__, &size);
    if (!QMessage::TParse(container).parseResource(table, size, 0)) fail(__LINE__, "refused message table in", path);
    void* colours = takeFile(archive, kColourFile, path, __LINE__, &size);
    if (!QMessage::TParse_color(container).parseResource(colours, size, QMessage::kParseMayReplace))
        fail(__LINE__, "refused colour table in", path);
    if (entry) entry->becomeCurrentHeap();
}

} // namespace Z2QME
