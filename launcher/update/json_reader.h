// A small JSON reader for the one document the launcher reads, the release
// description. It is lenient where that costs nothing (numbers, unknown
// escapes, text after the top-level value) and strict about structure and
// nesting depth. It gives no messages: the caller words a failure.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace zibbet::launcher {

enum class JsonType { Null, Bool, Number, String, Array, Object };

// One node of the tree; only the field of its kind is meaningful.
struct JsonValue {
    JsonType type = JsonType::Null;
    bool boolean = false;
    double number = 0.0;
    std::string text; // UTF-8 as decoded
    std::vector<JsonValue> elements;
    std::map<std::string, JsonValue, std::less<>> members; // by byte-wise name order

    // The member of that exact name, or null; `ofType` also filters by kind,
    // since the callers treat a member of another kind as a missing one.
    const JsonValue* member(std::string_view name) const;
    const JsonValue* member(std::string_view name, JsonType ofType) const;
};

// Deepest nesting level read: the top-level value is level 0.
inline constexpr int kJsonMaxDepth = 32;

class JsonParser {
public:
    // The text must outlive the parser.
    explicit JsonParser(const std::string& text) : text_(text) {}

    // Reads one value at the current position and leaves the position just
    // after it. Nothing after the value is checked.
    bool parseValue(JsonValue& out, int depth);
    // Reads one string literal at the current position and appends its
    // decoded bytes.
    bool parseString(std::string& out);

    std::size_t position() const { return pos_; }

private:
    void skipWhitespace();
    bool startsWith(std::string_view literal) const;
    bool parseObject(JsonValue& out, int depth);
    bool parseArray(JsonValue& out, int depth);
    bool parseNumber(JsonValue& out);
    bool parseUnicodeEscape(std::string& out);

    const std::string& text_;
    std::size_t pos_ = 0;
};

// Reads a whole document; the text after the top-level value is ignored.
bool parseJson(const std::string& text, JsonValue& out);

} // namespace zibbet::launcher
