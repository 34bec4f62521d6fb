// Steam's text key-value files (VDF): quoted keys, each with a quoted text or
// a brace block of further keys, and line comments. The launcher only reads
// them (the list of accounts that signed in); it never writes this form.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zibbet::launcher {

struct TextVdfNode {
    std::string key;   // escapes resolved, bytes as in the file
    std::string value; // empty for a block
    std::vector<TextVdfNode> children;
    bool isMap = false; // a brace block, also an empty one
};

// Appends the top-level nodes of `text` to `nodes` in file order. False on
// any syntax error (no message: callers fall back to another way); the nodes
// read before the error may be left in the list, to be discarded.
bool parseTextVdf(std::string_view text, std::vector<TextVdfNode>& nodes);

} // namespace zibbet::launcher
