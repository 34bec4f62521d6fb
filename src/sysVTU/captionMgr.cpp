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

#include "Stream.h"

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

Mgr::Mgr() { name = "Caption::Mgr"; }

// The entries live in one array on the heap the file was loaded into, which
// is freed as a whole with it.
void Mgr::reset() {
    child = nullptr;
    mCurrent = nullptr;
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
    for (CNode* n = child; n; n = n->next) {
        auto* entry = static_cast<Node*>(n);
        if (entry->lastFrame >= frame) {
            found = entry;
            break;
        }
    }
    if (found != mCurrent && found) mStarts++;
    mCurrent = found;
}

// The caption's message is drawn by the message controls, which come with
// the in-game text.
void Mgr::draw(Graphics&) {}

} // namespace Caption
