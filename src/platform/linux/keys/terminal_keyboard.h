// The keyboard on Linux: the controlling terminal. Bytes read from the
// terminal are decoded into PC keys and kept, in the order typed, in a
// type-ahead buffer. A sequence whose rest has not come yet stays as bytes: it
// becomes a key when its rest comes, or when nothing follows it within 50 ms
// (measured by poll, never by a clock), which is how a lone ESC is Esc.
//
// Bytes typed before the program started may hold the Enter key as a line
// feed (the terminal's settings then turned carriage returns into line feeds):
// told how many such bytes come first, the keyboard reads a line feed among
// them as Enter. Every later line feed is Ctrl+J.
//
// A terminal's answer to a question about itself makes no key, also when it
// comes after the question was given up: once its introducer has come, the
// answer is read to its end however long it is, and however late its rest
// comes, as long as no pause within it outlasts kAnswerPauseMilliseconds.
//
// A terminal found hung up by a read (the end of its input, or EIO) ends the
// program as SIGHUP does, at once; a terminal that is not the controlling one
// sends no SIGHUP, so a read is where its hang-up shows. Any other error of
// the terminal is a KeyboardFailed, once; no key comes after either.
//
// SIGINT is Ctrl+Break: it goes to the front of the buffer, so the next key
// taken is the break. Every wait wakes for a SIGINT, and for any other signal
// (a resize, a return from a stop): after such a wake the screen is presented
// again before the wait goes on, so a handler that marks the screen for
// redrawing gets it redrawn.
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/key_decoder.h"
#include "platform/keyboard.h"
#include "platform/linux/process/break_signal.h"
#include "platform/terminal.h"
#include "platform/terminal_answers.h"

namespace platform::linux_host {

// How long the rest of a sequence may take to come after its first bytes.
inline constexpr int kSequenceWaitMilliseconds = 50;
// How long a terminal's answer that has begun may pause before its rest is
// given up: a slow link can deliver it in pieces a second or more apart.
inline constexpr int kAnswerPauseMilliseconds = 3000;

class TerminalKeyboard final : public Keyboard {
public:
    // Reads the terminal on ttyFd (which stays the caller's), decoding its
    // bytes with decoder, and presents the view before every wait. Installs
    // the SIGINT handler while it lives.
    TerminalKeyboard(int ttyFd, Terminal& view, KeyDecoder decoder);

    // A descriptor that becomes readable when the screen wants drawing again
    // (a resize, a continue after a stop); a wait for a key wakes on it and
    // presents the view, which empties it.
    void setRedrawWake(int descriptor) { redrawWake_ = descriptor; }
    // The next bytes read, as many as given, were typed with the Enter key's
    // carriage return turned into a line feed: a line feed among them is Enter.
    void takeLineFeedsAsEnter(std::size_t bytes) { lineFeedsAsEnter_ = bytes; }
    // Bytes read from the terminal before the keyboard began (typed while the
    // terminal was asked about itself): they come before anything read later.
    void takeBytesReadAhead(std::string_view bytes);
    // What a hang-up leads to instead of the SIGHUP ending (for tests).
    void setHangUpEnding(std::function<void()> ending) { hangUpEnding_ = std::move(ending); }

    bool keyWaiting() override;
    Key takeKey() override;
    void discardTypeAhead() override;

    // For a wait elsewhere that the break must still end (the printer's): the
    // descriptors that wake for a key or a SIGINT, and whether the break has
    // come (Ctrl+C typed, or a SIGINT). The keys read stay in the type-ahead buffer.
    std::vector<int> breakWakes() const { return {ttyFd_, breakSignal_.wakeDescriptor()}; }
    bool breakTyped();

private:
    enum class Wait { Input, Quiet, Interrupted };

    void collect();
    void takeBreak();
    void readAvailable();
    void takeBytes(char* bytes, std::size_t count);
    void restoreEnter(char* bytes, std::size_t count);
    void decodeBuffered(bool moreMayFollow);
    std::size_t takeAnswer(std::string_view bytes);
    Wait waitForInput(int timeoutMilliseconds);
    void hungUp();
    [[noreturn]] void failed(int error);

    int ttyFd_;
    Terminal& view_;
    KeyDecoder decoder_;
    BreakSignal breakSignal_;
    std::string bytes_;                   // read but not yet a key
    std::optional<AnswerReader> answer_;  // a terminal's answer begun, whose rest is still to come
    std::deque<Key> keys_;                // the type-ahead buffer
    bool ended_ = false;                  // the terminal has gone or failed: no key comes any more
    std::function<void()> hangUpEnding_;
    int redrawWake_ = -1;
    std::size_t lineFeedsAsEnter_ = 0;  // bytes still to come typed with Enter as a line feed
};

}  // namespace platform::linux_host
