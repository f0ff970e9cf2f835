// The terminal key decoder on arbitrary bytes: every call consumes what it
// says it does, a complete key is at least one byte, a lone byte always ends
// as a key or no match once nothing more may follow, and Ctrl+Break never
// comes from bytes. Read as the keyboard reads them, in two pieces cut
// anywhere (an answer begun taken over by its reader), the bytes make the
// same keys as when they come at once. An Enter at the end always comes out
// as Enter, unless a terminal's answer has begun and not ended: it holds
// whatever follows.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/key_decoder.h"
#include "platform/terminal_answers.h"

namespace {

struct Decoded {
    std::vector<platform::Key> keys;
    bool endsInAnswer = false;  // the bytes end within an answer that has not ended
};

// Decodes all bytes as a keyboard would once the input has stopped.
Decoded decodeAll(const platform::KeyDecoder& decoder, std::string_view bytes) {
    Decoded decoded;
    while (!bytes.empty()) {
        platform::DecodedKey key = decoder.decode(bytes, true);
        const bool waited = key.decode == platform::Decode::Partial || key.decode == platform::Decode::AnswerBegun;
        decoded.endsInAnswer = key.decode == platform::Decode::AnswerBegun;
        if (waited) key = decoder.decode(bytes, false);
        // Nothing more may follow: no waiting.
        if (key.decode == platform::Decode::Partial || key.decode == platform::Decode::AnswerBegun) std::abort();
        if (key.length == 0 || key.length > bytes.size()) std::abort();
        if (key.decode == platform::Decode::Complete && key.key.isCtrlBreak()) std::abort();
        if (key.decode != platform::Decode::Answer) decoded.keys.push_back(key.key);
        bytes.remove_prefix(key.length);
    }
    return decoded;
}

// The keyboard's way: bytes kept until they make keys, decoded after every
// read with more to follow, an answer begun given to its reader; once
// nothing more comes, an answer not ended is dropped and the rest taken as
// it stands.
class KeyboardReading {
public:
    explicit KeyboardReading(const platform::KeyDecoder& decoder) : decoder_(decoder) {}

    void read(std::string_view bytes) {
        bytes_ += bytes;
        decode(true);
    }
    std::vector<platform::Key> end() {
        answer_.reset();
        decode(false);
        if (!bytes_.empty()) std::abort();
        return keys_;
    }

private:
    void decode(bool moreMayFollow) {
        std::size_t used = 0;
        while (used < bytes_.size()) {
            const std::string_view rest = std::string_view(bytes_).substr(used);
            if (answer_) {
                used += answer_->take(rest);
                if (answer_->ended()) answer_.reset();
                continue;
            }
            const platform::DecodedKey key = decoder_.decode(rest, moreMayFollow);
            if (key.decode == platform::Decode::Partial) break;
            if (key.decode == platform::Decode::AnswerBegun) answer_ = platform::BegunAnswer::at(rest)->reader;
            if (key.decode == platform::Decode::Complete || key.decode == platform::Decode::NoMatch)
                keys_.push_back(key.key);
            used += key.length;
        }
        bytes_.erase(0, used);
    }

    const platform::KeyDecoder& decoder_;
    std::string bytes_;
    std::optional<platform::AnswerReader> answer_;
    std::vector<platform::Key> keys_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3) return 0;
    static const platform::KeyDecoder utf8(platform::commonKeySequences(), 127, true);
    static const platform::KeyDecoder plain(platform::commonKeySequences(), 8, false);
    const platform::KeyDecoder& decoder = data[0] & 1 ? utf8 : plain;
    const std::string_view bytes(reinterpret_cast<const char*>(data + 2), size - 2);
    const Decoded whole = decodeAll(decoder, bytes);
    KeyboardReading inPieces(decoder);
    const std::size_t cut = data[1] % (bytes.size() + 1);
    inPieces.read(bytes.substr(0, cut));
    inPieces.read(bytes.substr(cut));
    if (inPieces.end() != whole.keys) std::abort();
    if (whole.endsInAnswer) return 0;
    std::string withEnter(bytes);
    withEnter += '\r';
    const Decoded longer = decodeAll(decoder, withEnter);
    if (longer.keys.empty() || longer.keys.back() != platform::Key::typed('\r')) std::abort();
    return 0;
}
