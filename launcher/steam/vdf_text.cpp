#include "launcher/steam/vdf_text.h"

#include <cctype>

namespace zibbet::launcher {

namespace {

// Blocks nest at most 16 deep below the top level; the 17th fails, which
// also bounds the recursion.
constexpr int kDepthLimit = 17;

struct TextVdfReader {
    std::string_view text;
    size_t pos = 0;

    bool atEnd() const { return pos >= text.size(); }

    // White space as the C library sees it in the default locale (bytes from
    // 0x80 up are not space) and "//" comments up to the line feed.
    void skipFiller() {
        for (;;) {
            while (!atEnd() && std::isspace(static_cast<unsigned char>(text[pos]))) ++pos;
            if (pos + 1 < text.size() && text[pos] == '/' && text[pos + 1] == '/') {
                size_t lf = text.find('\n', pos);
                pos = lf == std::string_view::npos ? text.size() : lf;
                continue;
            }
            return;
        }
    }

    // The token after its opening quote, up to an unescaped quote. A
    // backslash makes the next byte literal and is dropped; a backslash as
    // the text's last byte stays. An unclosed token runs to the end.
    std::string readQuoted() {
        std::string out;
        while (!atEnd()) {
            char c = text[pos++];
            if (c == '"') return out;
            if (c == '\\' && !atEnd()) c = text[pos++];
            out.push_back(c);
        }
        return out;
    }

    bool readLevel(int depth, std::vector<TextVdfNode>& nodes) {
        if (depth == kDepthLimit) return false;
        for (;;) {
            skipFiller();
            if (atEnd()) return depth == 0;
            const char c = text[pos];
            if (c != '"') {
                if (c == '\0') return depth == 0; // the end of the text; nothing after it counts
                if (c == '}') {
                    ++pos;
                    return depth > 0;
                }
                return false;
            }
            ++pos;
            TextVdfNode node;
            node.key = readQuoted();
            if (!readValue(depth, node)) return false;
            nodes.push_back(std::move(node));
        }
    }

    bool readValue(int depth, TextVdfNode& node) {
        skipFiller();
        if (atEnd()) return false; // a key without a value
        const char c = text[pos++];
        if (c == '"') {
            node.value = readQuoted();
            return true;
        }
        if (c == '{') {
            node.isMap = true;
            return readLevel(depth + 1, node.children);
        }
        return false;
    }
};

} // namespace

bool parseTextVdf(std::string_view text, std::vector<TextVdfNode>& nodes) {
    TextVdfReader reader{text};
    return reader.readLevel(0, nodes);
}

} // namespace zibbet::launcher
