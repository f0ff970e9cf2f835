// The terminal key decoder on arbitrary bytes: every call consumes what it
// says it does, a complete key is at least one byte, a lone byte always ends
// as a key or no match once nothing more may follow, Ctrl+Break never comes
// from bytes, and an Enter at the end always comes out as Enter.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "platform/key_decoder.h"

namespace {

// Decodes all bytes as a keyboard would once the input has stopped.
std::vector<platform::DecodedKey> decodeAll(const platform::KeyDecoder& decoder, std::string_view bytes) {
    std::vector<platform::DecodedKey> keys;
    while (!bytes.empty()) {
        platform::DecodedKey key = decoder.decode(bytes, true);
        if (key.decode == platform::Decode::Partial) key = decoder.decode(bytes, false);
        if (key.decode == platform::Decode::Partial) std::abort();  // nothing more may follow: no waiting
        if (key.length == 0 || key.length > bytes.size()) std::abort();
        if (key.decode == platform::Decode::Complete && key.key.isCtrlBreak()) std::abort();
        keys.push_back(key);
        bytes.remove_prefix(key.length);
    }
    return keys;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    static const platform::KeyDecoder utf8(platform::commonKeySequences(), 127, true);
    static const platform::KeyDecoder plain(platform::commonKeySequences(), 8, false);
    const platform::KeyDecoder& decoder = data[0] & 1 ? utf8 : plain;
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    const auto keys = decodeAll(decoder, bytes);
    // Enter after anything but a lone ESC (which makes it Alt+Enter) comes out as Enter.
    if (bytes.back() == '\x1b') return 0;
    std::string withEnter(bytes);
    withEnter += '\r';
    const auto longer = decodeAll(decoder, withEnter);
    if (longer.empty() || longer.back().key != platform::Key::typed('\r')) std::abort();
    return 0;
}
