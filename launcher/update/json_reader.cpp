/*
 * Parses JSON text into a tree of JsonValue nodes by recursive descent. parseValue looks at the
 * first character and hands over to the object, array, string or number reader, and the containers
 * call it again one level deeper. All of them advance the shared position pos_, and a false result
 * passes straight up, leaving the output partly filled. Strings are appended to their target, so
 * callers pass in fresh nodes.
 */
#include "launcher/update/json_reader.h"

#include <cstdlib>

namespace zibbet::launcher {
namespace {

bool isJsonWhitespace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

void appendUtf8(std::string& out, unsigned long codePoint) {
    // Escapes carry four hex digits at most; surrogate halves are kept as they
    // came, each as its own three-byte sequence.
    codePoint &= 0xFFFF;
    // The shortest form that holds the value: 0xE9 becomes the two bytes C3 A9, 0x20AC the three
    // bytes E2 82 AC.
    if (codePoint < 0x80) {
        out += char(codePoint);
    } else if (codePoint < 0x800) {
        out += char(0xC0 | (codePoint >> 6));
        out += char(0x80 | (codePoint & 0x3F));
    } else {
        out += char(0xE0 | (codePoint >> 12));
        out += char(0x80 | ((codePoint >> 6) & 0x3F));
        out += char(0x80 | (codePoint & 0x3F));
    }
}

} // namespace

const JsonValue* JsonValue::member(std::string_view name) const {
    auto it = members.find(name);
    return it == members.end() ? nullptr : &it->second;
}

const JsonValue* JsonValue::member(std::string_view name, JsonType ofType) const {
    const JsonValue* found = member(name);
    return found && found->type == ofType ? found : nullptr;
}

void JsonParser::skipWhitespace() {
    while (pos_ < text_.size() && isJsonWhitespace(text_[pos_])) ++pos_;
}

bool JsonParser::startsWith(std::string_view literal) const {
    // substr throws when pos_ is past the end; parseValue has already checked that a character is
    // left.
    return std::string_view(text_).substr(pos_).starts_with(literal);
}

bool JsonParser::parseValue(JsonValue& out, int depth) {
    // Bounds the recursion, so deeply nested input fails instead of using up the stack. A
    // container at level 32 is still read, but a value inside it would be level 33 and fails.
    if (depth > kJsonMaxDepth) return false;
    skipWhitespace();
    if (pos_ >= text_.size()) return false;
    switch (text_[pos_]) {
    case '{': return parseObject(out, depth);
    case '[': return parseArray(out, depth);
    case '"': out.type = JsonType::String; return parseString(out.text);
    default: break;
    }
    if (startsWith("true")) {
        out.type = JsonType::Bool;
        out.boolean = true;
        pos_ += 4;
        return true;
    }
    if (startsWith("false")) {
        out.type = JsonType::Bool;
        out.boolean = false;
        pos_ += 5;
        return true;
    }
    if (startsWith("null")) {
        out.type = JsonType::Null;
        pos_ += 4;
        return true;
    }
    // Whatever matched nothing above ends here, so an unknown word or a stray bracket fails as a
    // number without digits.
    return parseNumber(out);
}

bool JsonParser::parseNumber(JsonValue& out) {
    // strtod stops at the string's terminating NUL at the latest.
    const char* begin = text_.c_str() + pos_;
    char* end = nullptr;
    // strtod takes more than JSON does, such as a leading plus or hex, and reads the decimal point
    // of the current C locale.
    double value = std::strtod(begin, &end);
    if (end == begin) return false;
    out.type = JsonType::Number;
    out.number = value;
    pos_ += std::size_t(end - begin);
    return true;
}

bool JsonParser::parseObject(JsonValue& out, int depth) {
    out.type = JsonType::Object;
    ++pos_;
    skipWhitespace();
    // The empty object is handled apart because the loop below insists on a name, which also makes
    // a trailing comma an error.
    if (pos_ < text_.size() && text_[pos_] == '}') {
        ++pos_;
        return true;
    }
    for (;;) {
        skipWhitespace();
        std::string name;
        if (!parseString(name)) return false;
        skipWhitespace();
        if (pos_ >= text_.size() || text_[pos_] != ':') return false;
        ++pos_;
        // A repeated name: the later value replaces the earlier one whole.
        JsonValue& slot = out.members[name];
        // Without the reset a repeated name would mix old and new content, since strings and array
        // elements are appended. The reference stays valid during the recursion: a std::map does
        // not move its nodes, and nested values go into the slot's own map.
        slot = JsonValue{};
        if (!parseValue(slot, depth + 1)) return false;
        skipWhitespace();
        if (pos_ >= text_.size()) return false;
        char c = text_[pos_++];
        if (c == '}') return true;
        if (c != ',') return false;
    }
}

bool JsonParser::parseArray(JsonValue& out, int depth) {
    out.type = JsonType::Array;
    ++pos_;
    skipWhitespace();
    if (pos_ < text_.size() && text_[pos_] == ']') {
        ++pos_;
        return true;
    }
    for (;;) {
        // The element is added first and parsed in place, so a failure leaves it as the last one.
        // In "[1,]" the second element starts at the bracket, where no number can be read, and the
        // array fails.
        out.elements.emplace_back();
        if (!parseValue(out.elements.back(), depth + 1)) return false;
        skipWhitespace();
        if (pos_ >= text_.size()) return false;
        char c = text_[pos_++];
        if (c == ']') return true;
        if (c != ',') return false;
    }
}

bool JsonParser::parseUnicodeEscape(std::string& out) {
    // pos_ is never past the end here, so the subtraction cannot wrap.
    if (text_.size() - pos_ < 4) return false;
    // Read as strtoul reads hex: a byte that is no digit ends the number early,
    // but all four bytes are used up.
    const std::string digits = text_.substr(pos_, 4);
    // "00e9" gives 0xE9; "12G4" gives 0x12, with the G and the 4 skipped as well.
    appendUtf8(out, std::strtoul(digits.c_str(), nullptr, 16));
    pos_ += 4;
    return true;
}

bool JsonParser::parseString(std::string& out) {
    if (pos_ >= text_.size() || text_[pos_] != '"') return false;
    ++pos_;
    while (pos_ < text_.size()) {
        char c = text_[pos_++];
        if (c == '"') return true;
        if (c != '\\') {
            out += c;
            continue;
        }
        if (pos_ >= text_.size()) return false;
        char e = text_[pos_++];
        switch (e) {
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'u':
            if (!parseUnicodeEscape(out)) return false;
            break;
        // Covers the escaped quote, backslash and slash, which stand for themselves, and keeps the
        // character of an unknown escape.
        default: out += e; break;
        }
    }
    // The text ended before the closing quote; out keeps what was decoded so far.
    return false;
}

bool parseJson(const std::string& text, JsonValue& out) {
    JsonParser parser(text);
    return parser.parseValue(out, 0);
}

} // namespace zibbet::launcher
