#include "platform/key_decoder.h"

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "platform/linux/terminal/terminfo_entry.h"
#include "unit/platform/key_printing.h"

namespace {

using platform::Decode;
using platform::DecodedKey;
using platform::Key;
using platform::KeyDecoder;
using platform::ScanCode;

constexpr Key ext(ScanCode scan) { return Key::extended(scan); }
constexpr Key typed(int c) { return Key::typed(static_cast<std::uint8_t>(c)); }
const Key kWithoutUse = ext(ScanCode::Unassigned);
const Key kBackspace = typed(8);
const Key kEsc = typed(27);

// The keys that bytes make when they came at once and nothing followed them,
// as the keyboard decodes them after its wait (a terminal's answer makes none).
std::vector<Key> keysOf(const KeyDecoder& decoder, std::string_view bytes) {
    std::vector<Key> keys;
    while (!bytes.empty()) {
        DecodedKey decoded = decoder.decode(bytes, true);
        // An answer begun whose rest has not come: nothing more comes.
        if (decoded.decode == Decode::Partial || decoded.decode == Decode::AnswerBegun)
            decoded = decoder.decode(bytes, false);
        if (decoded.decode == Decode::Partial || decoded.decode == Decode::AnswerBegun || decoded.length == 0 ||
            decoded.length > bytes.size()) {
            ADD_FAILURE() << "no progress at " << testing::PrintToString(std::string(bytes));
            break;
        }
        if (decoded.decode != Decode::Answer) keys.push_back(decoded.key);
        bytes.remove_prefix(decoded.length);
    }
    return keys;
}

struct Row {
    int line;
    std::string bytes;
    std::vector<Key> keys;
};

void expectKeys(const KeyDecoder& decoder, std::span<const Row> rows) {
    for (const Row& row : rows) {
        SCOPED_TRACE(row.line);
        EXPECT_EQ(keysOf(decoder, row.bytes), row.keys) << testing::PrintToString(row.bytes);
    }
}

KeyDecoder commonOnly() { return KeyDecoder({}, platform::kDefaultEraseByte, true); }

KeyDecoder forTerminal(const std::string& type) {
    const std::vector<platform::KeySequence> sequences = platform::linux_host::readTerminfoEntry(type).keySequences;
    EXPECT_FALSE(sequences.empty()) << "the terminfo database has no entry " << type
                                    << " (ncurses-base or ncurses-term)";
    return KeyDecoder(sequences, platform::kDefaultEraseByte, true);
}

TEST(KeyDecoder, CommonFormsAloneGiveThePcKeys) {
    const Row rows[] = {
        {__LINE__, "\x1b[A", {ext(ScanCode::Up)}},
        {__LINE__, "\x1bOA", {ext(ScanCode::Up)}},
        {__LINE__, "\x1b[B\x1bOB", {ext(ScanCode::Down), ext(ScanCode::Down)}},
        {__LINE__, "\x1b[C\x1bOC", {ext(ScanCode::Right), ext(ScanCode::Right)}},
        {__LINE__, "\x1b[D\x1bOD", {ext(ScanCode::Left), ext(ScanCode::Left)}},
        {__LINE__, "\x1b[H\x1bOH\x1b[1~\x1b[7~", std::vector<Key>(4, ext(ScanCode::Home))},
        {__LINE__, "\x1b[F\x1bOF\x1b[4~\x1b[8~", std::vector<Key>(4, ext(ScanCode::End))},
        {__LINE__, "\x1b[2~", {ext(ScanCode::Insert)}},
        {__LINE__, "\x1b[3~", {ext(ScanCode::Delete)}},
        {__LINE__, "\x1b[5~", {ext(ScanCode::PageUp)}},
        {__LINE__, "\x1b[6~", {ext(ScanCode::PageDown)}},
        {__LINE__, "\x1bOP\x1b[11~\x1b[[A", std::vector<Key>(3, ext(ScanCode::F1))},
        {__LINE__, "\x1bOS\x1b[14~\x1b[[D", std::vector<Key>(3, ext(ScanCode::F4))},
        {__LINE__, "\x1b[15~\x1b[[E", std::vector<Key>(2, ext(ScanCode::F5))},
        {__LINE__, "\x1b[17~\x1b[21~", {ext(ScanCode::F6), ext(ScanCode::F10)}},
        {__LINE__, "\x1b[23~\x1b[24~", {ext(ScanCode::F11), ext(ScanCode::F12)}},
        {__LINE__, "\x1b[1;5D\x1bOd", std::vector<Key>(2, ext(ScanCode::CtrlLeft))},
        {__LINE__, "\x1b[1;5C\x1bOc", std::vector<Key>(2, ext(ScanCode::CtrlRight))},
        {__LINE__, "\x1b[1;5H\x1b[7^", std::vector<Key>(2, ext(ScanCode::CtrlHome))},
        {__LINE__, "\x1b[1;5F\x1b[8^", std::vector<Key>(2, ext(ScanCode::CtrlEnd))},
        {__LINE__, "\x1b[6;5~\x1b[6^", std::vector<Key>(2, ext(ScanCode::CtrlPageDown))},
        {__LINE__, "\x1b[Z", {ext(ScanCode::ShiftTab)}},
        // ESC Tab is Shift+Tab only where the terminal's entry says so; otherwise Esc, then Tab.
        {__LINE__, "\x1b\t", {kEsc, typed(9)}},
        // The keypad in application mode, as the keypad transmit mode of many entries sets it.
        {__LINE__, "\x1bOp\x1bOq\x1bOu\x1bOy", {typed('0'), typed('1'), typed('5'), typed('9')}},
        {__LINE__,
         "\x1bOn\x1bOl\x1bOk\x1bOm\x1bOj\x1bOo\x1bOX",
         {typed('.'), typed(','), typed('+'), typed('-'), typed('*'), typed('/'), typed('=')}},
        {__LINE__, "\x1bOM\x1bOI", {typed(13), typed(9)}},
    };
    expectKeys(commonOnly(), rows);
}

TEST(KeyDecoder, XtermEntry) {
    const Row rows[] = {
        {__LINE__,
         "\x1bOA\x1bOB\x1bOC\x1bOD",
         {ext(ScanCode::Up), ext(ScanCode::Down), ext(ScanCode::Right), ext(ScanCode::Left)}},
        // The normal cursor mode, before the program asks for application mode.
        {__LINE__, "\x1b[A\x1b[D", {ext(ScanCode::Up), ext(ScanCode::Left)}},
        {__LINE__, "\x1bOH\x1bOF", {ext(ScanCode::Home), ext(ScanCode::End)}},
        {__LINE__,
         "\x1b[2~\x1b[3~\x1b[5~\x1b[6~",
         {ext(ScanCode::Insert), ext(ScanCode::Delete), ext(ScanCode::PageUp), ext(ScanCode::PageDown)}},
        {__LINE__,
         "\x1bOP\x1bOQ\x1bOR\x1bOS",
         {ext(ScanCode::F1), ext(ScanCode::F2), ext(ScanCode::F3), ext(ScanCode::F4)}},
        {__LINE__,
         "\x1b[15~\x1b[17~\x1b[18~\x1b[19~",
         {ext(ScanCode::F5), ext(ScanCode::F6), ext(ScanCode::F7), ext(ScanCode::F8)}},
        {__LINE__,
         "\x1b[20~\x1b[21~\x1b[23~\x1b[24~",
         {ext(ScanCode::F9), ext(ScanCode::F10), ext(ScanCode::F11), ext(ScanCode::F12)}},
        {__LINE__, "\x1b[1;5D\x1b[1;5C", {ext(ScanCode::CtrlLeft), ext(ScanCode::CtrlRight)}},
        {__LINE__,
         "\x1b[1;5H\x1b[1;5F\x1b[6;5~",
         {ext(ScanCode::CtrlHome), ext(ScanCode::CtrlEnd), ext(ScanCode::CtrlPageDown)}},
        {__LINE__, "\x1bOM", {typed(13)}},
        // Keys the program has no use for: Shift+Up, Ctrl+Up, Shift+F1, Alt+Left, Ctrl+PgUp.
        {__LINE__, "\x1b[1;2A\x1b[1;5A\x1b[1;2P\x1b[1;3D\x1b[5;5~", std::vector<Key>(5, kWithoutUse)},
        {__LINE__, "\x7f", {kBackspace}},
    };
    expectKeys(forTerminal("xterm"), rows);
}

TEST(KeyDecoder, LinuxConsoleEntry) {
    const Row rows[] = {
        {__LINE__,
         "\x1b[A\x1b[B\x1b[C\x1b[D",
         {ext(ScanCode::Up), ext(ScanCode::Down), ext(ScanCode::Right), ext(ScanCode::Left)}},
        {__LINE__, "\x1b[1~\x1b[4~", {ext(ScanCode::Home), ext(ScanCode::End)}},
        {__LINE__,
         "\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E",
         {ext(ScanCode::F1), ext(ScanCode::F2), ext(ScanCode::F3), ext(ScanCode::F4), ext(ScanCode::F5)}},
        {__LINE__, "\x1b[17~\x1b[24~", {ext(ScanCode::F6), ext(ScanCode::F12)}},
        {__LINE__, "\x1b\t", {ext(ScanCode::ShiftTab)}},
        // Shift+F1 on the console.
        {__LINE__, "\x1b[25~", {kWithoutUse}},
        // The common forms still hold (the console run under screen or tmux).
        {__LINE__, "\x1b[1;5D\x1bOA", {ext(ScanCode::CtrlLeft), ext(ScanCode::Up)}},
    };
    expectKeys(forTerminal("linux"), rows);
}

TEST(TerminfoKeys, NoEntryGivesNoSequences) {
    for (const std::string type : {"", "dumb", "no-such-terminal-type"}) {
        SCOPED_TRACE(type);
        EXPECT_TRUE(platform::linux_host::readTerminfoEntry(type).keySequences.empty());
    }
}

// tmux sends its keys in its own forms (these are tmux 3.3's, in the normal
// cursor and keypad modes the program leaves in force), whatever TERM says
// inside it: each of them must read as its key under the entry of every
// terminal type a program in tmux may be given, and with no entry at all.
TEST(KeyDecoder, WhatTmuxSendsUnderEveryTerminalType) {
    const Row rows[] = {
        {__LINE__, "\x1b[1~", {ext(ScanCode::Home)}},
        {__LINE__, "\x1b[4~", {ext(ScanCode::End)}},
        {__LINE__, "\x1b[2~", {ext(ScanCode::Insert)}},
        {__LINE__, "\x1b[3~", {ext(ScanCode::Delete)}},
        {__LINE__, "\x7f", {kBackspace}},
        {__LINE__, "\t", {typed(9)}},
        {__LINE__,
         "\x1b[A\x1b[B\x1b[C\x1b[D",
         {ext(ScanCode::Up), ext(ScanCode::Down), ext(ScanCode::Right), ext(ScanCode::Left)}},
        {__LINE__, "\x1b[1;5D\x1b[1;5C", {ext(ScanCode::CtrlLeft), ext(ScanCode::CtrlRight)}},
        {__LINE__,
         "\x1b[1;5H\x1b[1;5F\x1b[6;5~",
         {ext(ScanCode::CtrlHome), ext(ScanCode::CtrlEnd), ext(ScanCode::CtrlPageDown)}},
        {__LINE__, "\x1b[5~\x1b[6~", {ext(ScanCode::PageUp), ext(ScanCode::PageDown)}},
        {__LINE__,
         "\x1bOP\x1bOQ\x1bOR\x1bOS",
         {ext(ScanCode::F1), ext(ScanCode::F2), ext(ScanCode::F3), ext(ScanCode::F4)}},
        {__LINE__, "\x1b[15~\x1b[21~\x1b[24~", {ext(ScanCode::F5), ext(ScanCode::F10), ext(ScanCode::F12)}},
        {__LINE__, "\x1b[Z", {ext(ScanCode::ShiftTab)}},
    };
    for (const std::string type : {"xterm-256color", "screen", "tmux-256color", "linux"}) {
        SCOPED_TRACE(type);
        expectKeys(forTerminal(type), rows);
    }
    for (const std::string type : {"dumb", "no-such-terminal-type"}) {
        SCOPED_TRACE(type);
        expectKeys(
            KeyDecoder(platform::linux_host::readTerminfoEntry(type).keySequences, platform::kDefaultEraseByte, true),
            rows);
    }
}

TEST(KeyDecoder, CharactersAndControlBytes) {
    const Row rows[] = {
        {__LINE__, "aZ ~", {typed('a'), typed('Z'), typed(' '), typed('~')}},
        {__LINE__, "\x03\r\t\x1c", {typed(3), typed(13), typed(9), typed(28)}},
        {__LINE__, "\x01\x1f", {typed(1), typed(31)}},
        {__LINE__, "\x7f\x08", {kBackspace, kBackspace}},
        // NUL (Ctrl+Space) must not read as Ctrl+Break, whose code is 0000h.
        {__LINE__, std::string(1, '\0'), {kWithoutUse}},
        {__LINE__, "\xc3\xa9", {typed(0x82)}},                       // é
        {__LINE__, "\xe2\x96\x91", {typed(0xB0)}},                   // ░
        {__LINE__, "\xc3\x87\xc2\xa0", {typed(0x80), typed(0xFF)}},  // Ç, no-break space
        {__LINE__, "\xe2\x8c\x82", {typed(0x7F)}},                   // ⌂, typed rather than erasing
        {__LINE__, "\xe2\x98\xba", {typed(1)}},                      // ☺, a character of the line
        {__LINE__, "\xe2\x99\xaa", {kWithoutUse}},                   // ♪ is the glyph of 13: never Enter
        {__LINE__, "\xe2\x86\x90", {kWithoutUse}},                   // ← is the glyph of 27: never Esc
        {__LINE__, "\xe2\x82\xac", {kWithoutUse}},                   // € is not in code page 437
        {__LINE__, "\xf0\x9f\x98\x80", {kWithoutUse}},               // an emoji
        {__LINE__, "\xc2\x85", {kWithoutUse}},                       // a C1 control
    };
    expectKeys(commonOnly(), rows);
}

// ESC before a byte that begins no sequence is Esc, and then that byte's key:
// tmux and GNU screen pass Esc and the key typed after it on together, and
// a fast typist does the same in one read. Sequences keep their meaning.
TEST(KeyDecoder, EscapeBeforeAKeyAndBrokenSequences) {
    const Row rows[] = {
        {__LINE__, "\x1b", {kEsc}},
        {__LINE__, "\x1b\x1b", {kEsc, kEsc}},
        {__LINE__, "\x1b\x1bx", {kEsc, kEsc, typed('x')}},
        {__LINE__,
         "\x1b"
         "clean",
         {kEsc, typed('c'), typed('l'), typed('e'), typed('a'), typed('n')}},
        {__LINE__,
         "\x1bx\x1b"
         "A",
         {kEsc, typed('x'), kEsc, typed('A')}},
        {__LINE__, "\x1b\r", {kEsc, typed(13)}},
        {__LINE__, "\x1b\x03\x7f", {kEsc, typed(3), kBackspace}},
        {__LINE__,
         "\x1b"
         "1 ~",
         {kEsc, typed('1'), typed(' '), typed('~')}},
        {__LINE__, "\x1b\xc3\xa9", {kEsc, typed(0x82)}},
        {__LINE__, "\x1b\xe2\x82\xac", {kEsc, kWithoutUse}},
        // P and ] begin terminals' answers, but not these.
        {__LINE__, "\x1bPaul", {kEsc, typed('P'), typed('a'), typed('u'), typed('l')}},
        {__LINE__, "\x1b]x", {kEsc, typed(']'), typed('x')}},
        // Alt with a cursor key is one key without a use.
        {__LINE__, "\x1b\x1b[A", {kWithoutUse}},
        {__LINE__, "\x1b\x1bOB", {kWithoutUse}},
        // ESC [ and ESC O with nothing after them: Esc, then [ or O.
        {__LINE__, "\x1b[", {kEsc, typed('[')}},
        {__LINE__, "\x1bO", {kEsc, typed('O')}},
        {__LINE__, "\x1b\x1b[", {kEsc, kEsc, typed('[')}},
        // Well formed but unknown.
        {__LINE__, "\x1b[99~\x1b[2$\x1b[<0;3;4M", {kWithoutUse, kWithoutUse, kWithoutUse}},
        // Cut off: none of its bytes is typed.
        {__LINE__, "\x1b[1;5", {kWithoutUse}},
        {__LINE__, "\x1b[[", {kWithoutUse}},
        // Broken by a control byte, which then counts on its own.
        {__LINE__, "\x1b[1\x03", {kWithoutUse, typed(3)}},
        {__LINE__, "\x1bO\r", {kWithoutUse, typed(13)}},
        {__LINE__, "\x1b[1\x1b[A", {kWithoutUse, ext(ScanCode::Up)}},
        // Invalid UTF-8, as short as it can be cut.
        {__LINE__, "\xff", {kWithoutUse}},
        {__LINE__, "\xc3", {kWithoutUse}},
        {__LINE__,
         "\xc3"
         "a",
         {kWithoutUse, typed('a')}},
        {__LINE__,
         "\xe2\x96"
         "a",
         {kWithoutUse, typed('a')}},
        {__LINE__, "\xc0\xaf", {kWithoutUse, kWithoutUse}},            // an overlong '/'
        {__LINE__, "\xed\xa0\x80", std::vector<Key>(3, kWithoutUse)},  // a surrogate
    };
    expectKeys(commonOnly(), rows);
}

// What a terminal answers when asked for its name, its cursor colour and its
// device attributes is no key, also when it comes among typed keys long after
// the question, and whatever it holds: once its introducer has come, every
// byte up to its terminator is the answer's.
TEST(KeyDecoder, TerminalAnswersAreNoKeys) {
    const std::string manyAttributes = [] {
        std::string bytes = "\x1b[?1";
        for (int i = 2; i <= 200; ++i) bytes.append(";").append(std::to_string(i));
        return bytes + "c";
    }();
    const Row rows[] = {
        {__LINE__, "\x1bP>|tmux 3.3a\x1b\\\x1b[?1;2c", {}},
        {__LINE__, "a\x1b[?62;22c\x1bP>|XTerm(379)\x1b\\b", {typed('a'), typed('b')}},
        {__LINE__, "\x1b[?c\x1b[A", {ext(ScanCode::Up)}},
        // Esc typed just before an answer came stays Esc.
        {__LINE__, "\x1b\x1b[?1;2c", {kEsc}},
        {__LINE__, "\x1b\x1bP>|tmux 3.3a\x1b\\", {kEsc}},
        // An answer cut off is still no key, whatever came of it.
        {__LINE__, "\x1bP>|tmux 3", {}},
        {__LINE__, "\x1b[?1;", {}},
        {__LINE__, "\x1b]12;a\rb", {}},
        {__LINE__, "\x1bP>|a\rb", {}},
        // The cursor's colour, ended by BEL or by ST.
        {__LINE__, "\x1b]12;rgb:0000/0000/0000\a", {}},
        {__LINE__, "a\x1b]12;rgb:ff/ff/ff\x1b\\b", {typed('a'), typed('b')}},
        // Longer than any name or list of attributes should be.
        {__LINE__, "\x1bP>|" + std::string(300, 'n') + "\x1b\\k", {typed('k')}},
        {__LINE__, manyAttributes + "k", {typed('k')}},
        // Holding what its form does not allow: read to its terminator all the same.
        {__LINE__, "\x1b]12;rgb:ff\x1b[31m/ff\x1bP/ff\ak", {typed('k')}},
        {__LINE__, "\x1bP>|a\ab\x1b\x1bx\rc\x1b\x1b\\k", {typed('k')}},
        {__LINE__, "\x1b[?1;2\x03\r>$yk", {typed('k')}},
        {__LINE__, "\x1b[?25h\x1b[?1;2$yk", {typed('k')}},
        // An ESC begins something new within the device attributes, never within a string.
        {__LINE__, "\x1b[?1;2\x1b[A", {ext(ScanCode::Up)}},
    };
    expectKeys(commonOnly(), rows);
    const KeyDecoder decoder = commonOnly();
    const std::string name = "\x1bP>|tmux 3.3a\x1b\\";
    // Its introducer cut short waits as a sequence does; once whole, the answer has begun.
    const DecodedKey waits{Decode::Partial, Key{}, 0};
    const DecodedKey begun{Decode::AnswerBegun, kWithoutUse, 4};
    for (std::size_t cut = 1; cut < name.size(); ++cut)
        EXPECT_EQ(decoder.decode(name.substr(0, cut), true), cut < 4 ? waits : begun) << cut;
    EXPECT_EQ(decoder.decode(name + "x", true), (DecodedKey{Decode::Answer, kWithoutUse, name.size()}));
    EXPECT_EQ(decoder.decode("\x1b\x1b[?1", true), (DecodedKey{Decode::Complete, kEsc, 1}));
}

TEST(KeyDecoder, BrokenSequencesAreNoMatch) {
    const KeyDecoder decoder = commonOnly();
    struct {
        int line;
        std::string bytes;
        bool moreMayFollow;
        DecodedKey expected;
    } cases[] = {
        {__LINE__, "\x1b[1\x03", true, {Decode::NoMatch, kWithoutUse, 3}},
        {__LINE__, "\x1b[1;5", false, {Decode::NoMatch, kWithoutUse, 5}},
        {__LINE__,
         "\xc3"
         "a",
         true,
         {Decode::NoMatch, kWithoutUse, 1}},
        {__LINE__, "\x1b[99~", true, {Decode::Complete, kWithoutUse, 5}},
        {__LINE__, "\x1bx", true, {Decode::Complete, kEsc, 1}},
        {__LINE__, "\x1b[A!", true, {Decode::Complete, ext(ScanCode::Up), 3}},
        // A sequence that never ends does not keep the keyboard waiting.
        {__LINE__, "\x1b[" + std::string(100, '1'), true, {Decode::NoMatch, kWithoutUse, platform::kLongestSequence}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const DecodedKey got = decoder.decode(c.bytes, c.moreMayFollow);
        EXPECT_EQ(got.decode, c.expected.decode);
        EXPECT_EQ(got.key, c.expected.key);
        EXPECT_EQ(got.length, c.expected.length);
    }
}

// Every sequence waits for its rest while it may still come, and ends where it ends.
TEST(KeyDecoder, BeginningsWaitForTheRest) {
    const KeyDecoder xterm = forTerminal("xterm");
    std::vector<std::string> whole{"\xc3\xa9", "\xe2\x96\x91", "\xf0\x9f\x98\x80", "\x1b\x1b[A"};
    for (const platform::KeySequence& s : platform::commonKeySequences()) whole.push_back(s.bytes);
    for (const platform::KeySequence& s : platform::linux_host::readTerminfoEntry("xterm").keySequences)
        whole.push_back(s.bytes);
    for (const std::string& bytes : whole) {
        SCOPED_TRACE(testing::PrintToString(bytes));
        for (std::size_t cut = 1; cut < bytes.size(); ++cut)
            EXPECT_EQ(xterm.decode(bytes.substr(0, cut), true).decode, Decode::Partial) << cut;
        const DecodedKey followed = xterm.decode(bytes + "a", true);
        EXPECT_EQ(followed.decode, Decode::Complete);
        EXPECT_EQ(followed.length, bytes.size());
    }
}

TEST(KeyDecoder, EraseKeyIsBackspace) {
    const platform::KeySequence deleteSends127{"\x7f", ext(ScanCode::Delete)};
    struct {
        int line;
        std::vector<platform::KeySequence> terminal;
        std::uint8_t erase;
        std::vector<Key> keys;  // of 127 and 8
    } cases[] = {
        {__LINE__, {}, 127, {kBackspace, kBackspace}},
        {__LINE__, {}, 8, {kBackspace, kBackspace}},
        // A terminal whose Delete sends 127 and whose erase key sends 8.
        {__LINE__, {deleteSends127}, 8, {ext(ScanCode::Delete), kBackspace}},
        // The terminal's settings say 127 is the erase key: they win.
        {__LINE__, {deleteSends127}, 127, {kBackspace, kBackspace}},
        // An erase character that is no erase key counts as 127.
        {__LINE__, {}, 'x', {kBackspace, kBackspace}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const KeyDecoder decoder(c.terminal, c.erase, true);
        EXPECT_EQ(keysOf(decoder, "\x7f\x08"), c.keys);
        EXPECT_EQ(keysOf(decoder, "x"), std::vector<Key>{typed('x')});
    }
}

TEST(KeyDecoder, TerminalFormsWinAndOnlySequencesAreTaken) {
    const KeyDecoder decoder({{"\x1b"
                               "A",
                               ext(ScanCode::Up)},            // vt52
                              {"\x1b[H", ext(ScanCode::F1)},  // over the common Home
                              {"\x0b", ext(ScanCode::Up)},    // a control byte: Ctrl+K stays Home
                              {"\x1b[1", ext(ScanCode::Up)},  // cut off: never matches
                              {"\x1b\x1b", ext(ScanCode::Up)}},
                             platform::kDefaultEraseByte, true);
    const Row rows[] = {
        {__LINE__,
         "\x1b"
         "A",
         {ext(ScanCode::Up)}},
        {__LINE__, "\x1b[H", {ext(ScanCode::F1)}},
        {__LINE__, "\x0b", {typed(11)}},
        {__LINE__, "\x1b[1~", {ext(ScanCode::Home)}},
        {__LINE__, "\x1b\x1b", {kEsc, kEsc}},
    };
    expectKeys(decoder, rows);
}

// Under a locale that is not UTF-8 only ASCII is typed; every byte from 80h is a key without a use.
TEST(KeyDecoder, WithoutUtf8OnlyAsciiIsTyped) {
    const KeyDecoder decoder({}, platform::kDefaultEraseByte, false);
    const Row rows[] = {
        {__LINE__, "a\r", {typed('a'), typed(13)}},
        {__LINE__, "\xc3\xa9", {kWithoutUse, kWithoutUse}},
        {__LINE__, "\xe9", {kWithoutUse}},
        {__LINE__, "\x1b[A\x1b\xe9", {ext(ScanCode::Up), kEsc, kWithoutUse}},
    };
    expectKeys(decoder, rows);
}

}  // namespace
