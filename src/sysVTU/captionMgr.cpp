// The caption file is text: the entry count, then per entry a message
// identifier and two frame numbers, separated by blanks or line breaks. It is
// read from a stream bounded by the loaded size; any entry that ends early or
// does not parse throws the whole file away, so a damaged file shows no
// captions instead of a wrong one.
#include "Caption.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Graphics.h"
#include "QSystem/QUtility/QUTException.h"
#include "renderSize.h"
#include "Stream.h"
#include "Z2QME/Mgr.h"

namespace Caption {

namespace {

// The shortest text an entry can take: a one-letter identifier and two
// one-digit frames with a blank after each but the last.
constexpr std::int64_t kShortestEntry = 5;
constexpr std::size_t kIdLength = 8;

void refuse(const char* why) {
    std::printf("[PC Port] Caption: caption file %s — no captions shown\n", why);
    std::fflush(stdout);
}

// The next token, or null at the end of the stream.
const char* nextToken(Stream& stream) {
    if (!textTokenFollows(stream)) return nullptr;
    return stream.getNextToken();
}

bool parseNumber(const char* token, long low, long high, long* out) {
    if (!token || !*token) return false;
    errno = 0;
    char* end = nullptr;
    const long v = std::strtol(token, &end, 10);
    if (errno != 0 || *end != 0 || v < low || v > high) return false;
    *out = v;
    return true;
}

// One entry's three tokens; false when they are missing or malformed.
bool readEntry(Stream& stream, Node* node, const char** why) {
    const char* id = nextToken(stream);
    if (!id) return (*why = "ends early"), false;
    if (std::strlen(id) > kIdLength) return (*why = "has an identifier longer than 8 characters"), false;
    std::memcpy(node->messageId, id, std::strlen(id));
    long first = 0, last = 0;
    const char* a = nextToken(stream);
    if (!a) return (*why = "ends early"), false;
    if (!parseNumber(a, 0, 0xFFFF, &first)) return (*why = "has a frame that is not a 16-bit number"), false;
    const char* b = nextToken(stream);
    if (!b) return (*why = "ends early"), false;
    if (!parseNumber(b, 0, 0xFFFF, &last)) return (*why = "has a frame that is not a 16-bit number"), false;
    node->firstFrame = std::uint16_t(first);
    node->lastFrame = std::uint16_t(last);
    return true;
}

} // namespace

Mgr::Mgr() {
    name = "Caption::Mgr";
    makeControls();
}

Mgr::~Mgr() {
    for (auto*& c : controls) {
        delete c;
        c = nullptr;
    }
}

Z2QME::Caption::TControl* Mgr::newControl() {
    if (!Z2QME::mgr) return nullptr;
    auto* c = new Z2QME::Caption::TControl;
    c->init();
    return c;
}

bool Mgr::makeControls() {
    if (controls[kControls - 1]) return true;
    for (auto*& c : controls) {
        if (!c) c = newControl();
        if (!c) return false;
    }
    return true;
}

// The entries live in one array on the heap the file was loaded into, which
// is freed as a whole with it.
void Mgr::reset() {
    child = nullptr;
    mCurrent = nullptr;
    for (auto* c : controls)
        if (c) c->reset(), c->state = Z2QME::Caption::TControl::kOff;
}

bool Mgr::load(Stream& stream) {
    reset();
    const char* why = nullptr;
    long count = 0;
    const char* token = nextToken(stream);
    if (!token) {
        refuse("is empty");
        return false;
    }
    if (!parseNumber(token, 0, 0x7FFFFFFF, &count)) {
        refuse("has no valid entry count");
        return false;
    }
    const std::int64_t left = streamBytesLeft(stream);
    if (left >= 0 && count > (left + 1) / kShortestEntry) {
        refuse("ends early");
        return false;
    }
    if (count == 0) return true;
    Node* nodes = new Node[std::size_t(count)];
    for (long i = 0; i < count; i++) {
        if (!readEntry(stream, &nodes[i], &why)) {
            refuse(why);
            return false;
        }
    }
    // Chained in file order in one pass (appending one by one walks the chain
    // each time).
    for (long i = 0; i < count; i++) {
        nodes[i].name = nodes[i].messageId;
        nodes[i].parent = this;
        nodes[i].prev = i > 0 ? &nodes[i - 1] : nullptr;
        nodes[i].next = i + 1 < count ? &nodes[i + 1] : nullptr;
    }
    child = &nodes[0];
    return true;
}

void Mgr::update(int frame) {
    if (frame < 0) return;
    Node* found = nullptr;
    // The current entry stays while it runs and the one before it is over.
    const auto* previous = mCurrent ? static_cast<const Node*>(mCurrent->prev) : nullptr;
    if (mCurrent && mCurrent->lastFrame >= frame && (!previous || previous->lastFrame < frame)) {
        found = mCurrent;
    } else {
        for (CNode* n = child; n; n = n->next) {
            auto* entry = static_cast<Node*>(n);
            if (entry->lastFrame >= frame) {
                found = entry;
                break;
            }
        }
    }
    if (found != mCurrent && found) {
        mStarts++;
        startOnFreeControl(*found);
    }
    mCurrent = found;
    for (auto* c : controls)
        if (c) c->update(frame);
}

void Mgr::startOnFreeControl(const Node& node) {
    if (!makeControls()) return;
    Z2QME::Caption::TControl* free = nullptr;
    for (auto* c : controls) {
        if (c->isOff()) {
            free = c;
            break;
        }
    }
    if (!free) QUTException::panic("src/sysVTU/captionMgr", __LINE__, "Z2Assert");
    free->setCaption(node.messageId, node.firstFrame, node.lastFrame);
}

void Mgr::draw(Graphics& g) {
    g.orthoGraph.setPort();
    for (auto* c : controls)
        if (c && !c->isOff()) c->draw(&g);
}

} // namespace Caption

namespace Z2QME::Caption {

// The whole caption at once, without sounds.
namespace {
class CaptionSequence : public Z2QME::TSeqProcNoSeq {
public:
    using TSeqProcNoSeq::TSeqProcNoSeq;
};
} // namespace

Z2QME::TSequenceProcessor* TControl::createSequenceProcessor() { return new CaptionSequence(mReference, this); }
Z2QME::TRenderingProcessor* TControl::createRenderingProcessor() { return new TRenderingProcessor(mReference); }

bool TControl::onInit() {
    Window::TControl::onInit();
    initDrawInfo(kDrawInfos);
    setTextOrigin(0, 0);
    mRendering->setTextBox(renderWidth(), kBoxHeight);
    mRendering->flags =
        (mRendering->flags & ~(Z2QME::TRenderingProcessor::kLineFlags | Z2QME::TRenderingProcessor::kPageFlags)) |
        Z2QME::TRenderingProcessor::kLinesCentred | Z2QME::TRenderingProcessor::kPagesCentred;
    return true;
}

void TControl::setCaption(const char* tag, int start, int end) {
    setMessageTag(tag);
    startFrame = start;
    endFrame = end;
}

bool TControl::update(int frame) {
    if (state == kOff) {
        if (frame < startFrame || frame > endFrame + fadeFrames) return false;
        state = kShowing;
    }
    if (frame < startFrame || frame > endFrame + fadeFrames) {
        state = kOff;
        return false;
    }
    const bool result = Z2QME::TControl::update();
    if (frame > endFrame) {
        state = kFading;
        captionRendering()->captionAlpha = 1.0f - float(frame - endFrame) / float(fadeFrames);
    } else {
        state = kShowing;
        captionRendering()->captionAlpha = 1.0f;
    }
    return result;
}

void TControl::draw(Graphics* graphics) {
    if (state == kOff || !graphics) return;
    graphics->perspGraph.setPort();
    pc_mtx34 first;
    pc_mtx_translation(first, 0.0f, kCaptionY, 0.0f);
    drawWith(&first, &graphics->perspGraph.positionMatrix());
}

int TRenderingProcessor::getCharacterAlpha(float x, float y, pc_mtx34* out, pc_mtx34* shadow) {
    const Window::DrawInfo* info = takeDrawInfo(charactersDrawn);
    pc_mtx34 character;
    pc_mtx_translation(character, x, y, 0.0f);
    if (out) pc_mtx_copy(character, *out);
    if (firstMatrix && out) pc_mtx_concat(*firstMatrix, *out, *out);
    if (secondMatrix && out) pc_mtx_concat(*secondMatrix, *out, *out);
    if (shadow) {
        pc_mtx_translation(*shadow, x + kShadowX, y + kShadowY, 0.0f);
        if (firstMatrix) pc_mtx_concat(*firstMatrix, *shadow, *shadow);
        if (secondMatrix) pc_mtx_concat(*secondMatrix, *shadow, *shadow);
    }
    const float appear = info && info->end > 0.0f ? info->timer / info->end : 1.0f;
    return int(255.0f * captionAlpha * appear);
}

} // namespace Z2QME::Caption
