// The terminal's answers: what each tells, where each ends whatever it holds,
// and the same when read piece by piece as it comes.
#include "platform/terminal_answers.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using platform::AnswerKind;
using platform::BegunAnswer;
using platform::terminalAnswerAt;

struct Case {
    int line;
    std::string answer;  // whole, with its terminator
    AnswerKind kind;
    std::string text;
};

std::string manyAttributes() {
    std::string bytes = "\x1b[?1";
    for (int i = 2; i <= 200; ++i) bytes.append(";").append(std::to_string(i));
    return bytes + "c";
}

const Case kCases[] = {
    {__LINE__, "\x1bP>|tmux 3.3a\x1b\\", AnswerKind::Name, "tmux 3.3a"},
    {__LINE__, "\x1bP>|" + std::string(300, 'n') + "\x1b\\", AnswerKind::Name, std::string(300, 'n')},
    {__LINE__, "\x1b]12;rgb:0000/0000/0000\a", AnswerKind::CursorColor, "rgb:0000/0000/0000"},
    {__LINE__, "\x1b]12;rgb:ff/ff/ff\x1b\\", AnswerKind::CursorColor, "rgb:ff/ff/ff"},
    {__LINE__, "\x1b]10;rgb:0000/0000/0000\x1b\\", AnswerKind::Foreground, "rgb:0000/0000/0000"},
    {__LINE__, "\x1b]10;rgb:aa/aa/aa\a", AnswerKind::Foreground, "rgb:aa/aa/aa"},
    {__LINE__, "\x1bP1$r2 q\x1b\\", AnswerKind::CursorStyle, "2 q"},
    {__LINE__, "\x1bP0$r\x1b\\", AnswerKind::CursorStyle, ""},
    {__LINE__, "\x1b[>24;279;0c", AnswerKind::Identity, "24;279;0"},
    {__LINE__, "\x1b[?62;22c", AnswerKind::DeviceAttributes, ""},
    {__LINE__, "\x1b[?c", AnswerKind::DeviceAttributes, ""},
    {__LINE__, manyAttributes(), AnswerKind::DeviceAttributes, ""},
    // Bytes its form does not allow: held to the terminator, and telling nothing.
    {__LINE__, "\x1b]12;rgb:ff\x1b[31m/ff\a", AnswerKind::Malformed, ""},
    {__LINE__, "\x1b]12;a\rb\x1b\x1b\\", AnswerKind::Malformed, ""},
    {__LINE__, "\x1bP>|a\ab\x1bxc\x1b\\", AnswerKind::Malformed, ""},
    {__LINE__, "\x1bP>|\xc3\xa9\x1b\\", AnswerKind::Malformed, ""},
    // Another report, or attributes with a byte they cannot hold: still the attributes' end.
    {__LINE__, "\x1b[?25h", AnswerKind::Malformed, ""},
    {__LINE__, "\x1b[?1;2$y", AnswerKind::Malformed, ""},
    {__LINE__, "\x1b[>1;2$y", AnswerKind::Malformed, ""},
    {__LINE__, "\x1bP1$r2 q\a\x1b\\", AnswerKind::Malformed, ""},  // BEL ends no cursor style
    {__LINE__, "\x1b[?1;\r2c", AnswerKind::DeviceAttributes, ""},
};

TEST(TerminalAnswers, EachEndsAtItsTerminatorAndTellsWhatItSays) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.line);
        const std::string bytes = c.answer + "x\x1b[A";
        for (const bool moreMayFollow : {true, false}) {
            const auto answer = terminalAnswerAt(bytes, moreMayFollow);
            EXPECT_EQ(answer.kind, c.kind);
            EXPECT_EQ(answer.length, c.answer.size());
            EXPECT_EQ(answer.text, c.text);
        }
    }
}

// Read as it comes, in two pieces cut anywhere after the introducer or a byte
// at a time, an answer ends where it ends whole.
TEST(TerminalAnswers, ReadInPiecesEndsWhereTheWholeEnds) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.line);
        const std::string bytes = c.answer + "x";
        const std::optional<BegunAnswer> begun = BegunAnswer::at(bytes);
        ASSERT_TRUE(begun);
        for (std::size_t cut = begun->introducerLength; cut <= c.answer.size(); ++cut) {
            platform::AnswerReader reader = begun->reader;
            std::size_t taken =
                reader.take(std::string_view(bytes).substr(begun->introducerLength, cut - begun->introducerLength));
            EXPECT_EQ(taken, cut - begun->introducerLength);
            EXPECT_EQ(reader.ended(), cut == c.answer.size()) << cut;
            taken += reader.take(std::string_view(bytes).substr(cut));
            EXPECT_TRUE(reader.ended());
            EXPECT_EQ(begun->introducerLength + taken, c.answer.size()) << cut;
            EXPECT_EQ(reader.kind(), c.kind) << cut;
        }
        platform::AnswerReader reader = begun->reader;
        std::size_t at = begun->introducerLength;
        while (!reader.ended() && at < bytes.size()) at += reader.take(std::string_view(bytes).substr(at, 1));
        EXPECT_EQ(at, c.answer.size());
        EXPECT_EQ(reader.kind(), c.kind);
    }
}

// The beginning of an introducer waits; once the introducer is whole, the
// answer waits for its terminator, and cut off it is an answer that tells nothing.
TEST(TerminalAnswers, BeginningsAndAnswersCutOff) {
    struct {
        int line;
        std::string bytes;
        AnswerKind waiting;  // with more to follow
        AnswerKind cutOff;   // without
    } cases[] = {
        {__LINE__, "\x1bP", AnswerKind::Unfinished, AnswerKind::None},
        {__LINE__, "\x1bP>", AnswerKind::Unfinished, AnswerKind::None},
        {__LINE__, "\x1b]12", AnswerKind::Unfinished, AnswerKind::None},
        {__LINE__, "\x1b[", AnswerKind::Unfinished, AnswerKind::None},
        {__LINE__, "\x1bP>|tmux 3", AnswerKind::Unfinished, AnswerKind::Malformed},
        {__LINE__, "\x1bP>|tmux 3\x1b", AnswerKind::Unfinished, AnswerKind::Malformed},
        {__LINE__, "\x1b]12;rgb:00", AnswerKind::Unfinished, AnswerKind::Malformed},
        {__LINE__, "\x1b[?1;", AnswerKind::Unfinished, AnswerKind::Malformed},
        {__LINE__, "\x1bP1$", AnswerKind::Unfinished, AnswerKind::None},
        {__LINE__, "\x1bP1$r2 q\x1b", AnswerKind::Unfinished, AnswerKind::Malformed},
        {__LINE__, "\x1b]10;rgb", AnswerKind::Unfinished, AnswerKind::Malformed},
        {__LINE__, "\x1b[>24;", AnswerKind::Unfinished, AnswerKind::Malformed},
        {__LINE__, "\x1bPx", AnswerKind::None, AnswerKind::None},
        {__LINE__, "\x1b]1x", AnswerKind::None, AnswerKind::None},
        {__LINE__, "\x1b[A", AnswerKind::None, AnswerKind::None},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(terminalAnswerAt(c.bytes, true).kind, c.waiting);
        const auto cut = terminalAnswerAt(c.bytes, false);
        EXPECT_EQ(cut.kind, c.cutOff);
        if (cut.kind == AnswerKind::Malformed) {
            EXPECT_EQ(cut.length, c.bytes.size());
        }
    }
}

}  // namespace
