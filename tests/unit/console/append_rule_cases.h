// Where an appended line goes, for each drive's test: at the end of a file
// that ends with CR LF; otherwise at the first end-of-file mark within the
// last 128 bytes of the file, or at its end; the file is never shortened.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace testing_support {

struct AppendRuleCase {
    int line;
    std::optional<std::string> before;  // nothing: no file
    std::string text;
    std::string after;
};

// One line appended to each starting file, and the file after it.
inline const std::vector<AppendRuleCase>& appendRuleCases() {
    static const std::string x127(127, 'x');
    static const std::vector<AppendRuleCase> cases{
        {__LINE__, std::nullopt, "new", "new\r\n"},
        {__LINE__, "", "first", "first\r\n"},
        {__LINE__, "", "", "\r\n"},
        {__LINE__, "old\r\n", "more", "old\r\nmore\r\n"},
        // A single end-of-file mark is replaced: the file grows by the text less one byte.
        {__LINE__, "old\r\n\x1A", "more", "old\r\nmore\r\n"},
        {__LINE__, "\x1A", "more", "more\r\n"},
        // A mark followed by other bytes: overwritten for the new text's length, the rest stays.
        {__LINE__,
         "ab\x1A"
         "0123456789",
         "xy",
         "abxy\r\n"
         "3456789"},
        // The first of several marks.
        {__LINE__,
         "a\x1A"
         "b\x1A"
         "c",
         "z", "az\r\nc"},
        // A mark just before the last 128 bytes is not looked at ...
        {__LINE__, "\x1A" + x127 + "x", "end", "\x1A" + x127 + "xend\r\n"},
        // ... and one that is the first of them is.
        {__LINE__, "ab\x1A" + x127, "end", "abend\r\n" + x127.substr(4)},
        // A text holding a mark is written as it is.
        {__LINE__, "", "p\x1Aq", "p\x1Aq\r\n"},
        // A file that ends with a line end has no mark to honour: a mark in
        // its last line, in an earlier one, or a line of its own after it.
        {__LINE__, "p\x1Aq\r\n", "next", "p\x1Aq\r\nnext\r\n"},
        {__LINE__, "\x1A\r\n", "next", "\x1A\r\nnext\r\n"},
        {__LINE__, "a\x1A\r\nb\r\n", "c", "a\x1A\r\nb\r\nc\r\n"},
        {__LINE__, "old\r\n\x1A\r\n", "more", "old\r\n\x1A\r\nmore\r\n"},
        // Bytes after the mark that end in a lone CR or LF are no whole line.
        {__LINE__, "a\x1A\r", "z", "az\r\n"},
        {__LINE__, "a\x1A\n", "z", "az\r\n"},
        {__LINE__, "a\x1A\n\r", "z", "az\r\n"},
    };
    return cases;
}

}  // namespace testing_support
