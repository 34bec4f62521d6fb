// Writes tag-parameter lists as the game's text files hold them: name and
// value tokens separated by white space, '#' comments, closed by a token
// beginning with "end".
#pragma once

#include <string>
#include <string_view>

namespace zbtest {

class TagListWriter {
public:
    explicit TagListWriter(std::string_view eol = "\r\n") : eol_(eol) {}

    // One "name value" line; `value` may hold several tokens.
    TagListWriter& entry(std::string_view name, std::string_view value) {
        text_ += name;
        text_ += ' ';
        text_ += value;
        text_ += eol_;
        return *this;
    }
    TagListWriter& comment(std::string_view text) {
        text_ += "# ";
        text_ += text;
        text_ += eol_;
        return *this;
    }
    // A bare token (a name without value, a stray word).
    TagListWriter& token(std::string_view t) {
        text_ += t;
        text_ += eol_;
        return *this;
    }
    TagListWriter& end(std::string_view word = "end") {
        text_ += word;
        text_ += eol_;
        return *this;
    }
    const std::string& str() const { return text_; }

private:
    std::string eol_;
    std::string text_;
};

} // namespace zbtest
