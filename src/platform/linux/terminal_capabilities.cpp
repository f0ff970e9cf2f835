#include "platform/linux/terminal_capabilities.h"

#include <langinfo.h>
#include <locale.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <vector>

namespace platform::linux_host {

namespace {

// Compiled terminfo: a header of six little-endian 16-bit numbers (magic,
// size of the names, number of flags, ...), the names, then one byte per flag.
constexpr int kLegacyMagic = 0432;
constexpr int kWideNumbersMagic = 01036;
constexpr std::size_t kHeaderSize = 12;
constexpr std::size_t kBackColorEraseFlag = 28;  // "bce", in the standard order of flags

// The value of an environment variable, nothing when unset or empty.
std::optional<std::string> environment(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') return std::nullopt;
    return std::string(value);
}

// The locale's character set name, as the C library gives it for the
// locale the environment names; nothing when that locale is not installed.
std::optional<std::string> localeCodeset() {
    const locale_t locale = ::newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr));
    if (locale == static_cast<locale_t>(nullptr)) return std::nullopt;
    std::string codeset = ::nl_langinfo_l(CODESET, locale);
    ::freelocale(locale);
    return codeset;
}

// Whether the locale named by the environment uses UTF-8. When the named
// locale is not installed, its name tells (en_US.UTF-8).
bool localeIsUtf8() {
    if (const auto codeset = localeCodeset()) return isUtf8CodesetName(*codeset);
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        if (const auto value = environment(name)) {
            const auto dot = value->find('.');
            return dot != std::string::npos && isUtf8CodesetName(std::string_view(*value).substr(dot + 1));
        }
    }
    return false;
}

bool terminalAnnouncesDirectColor() {
    const auto value = environment("COLORTERM");
    return value && (*value == "truecolor" || *value == "24bit");
}

// The directories that hold terminfo entries, in the order the C library's
// terminal database searches them.
std::vector<std::string> terminfoDirectories() {
    const std::vector<std::string> system{"/etc/terminfo", "/lib/terminfo", "/usr/share/terminfo"};
    std::vector<std::string> directories;
    if (const auto own = environment("TERMINFO")) directories.push_back(*own);
    if (const auto home = environment("HOME")) directories.push_back(*home + "/.terminfo");
    if (const auto list = environment("TERMINFO_DIRS")) {
        std::size_t start = 0;
        while (start <= list->size()) {
            const std::size_t end = std::min(list->find(':', start), list->size());
            const std::string entry = list->substr(start, end - start);
            if (entry.empty())
                directories.insert(directories.end(), system.begin(), system.end());
            else
                directories.push_back(entry);
            start = end + 1;
        }
    } else {
        directories.insert(directories.end(), system.begin(), system.end());
    }
    return directories;
}

// The compiled entry of a terminal type, nothing when none is found.
std::optional<std::string> readTerminfoEntry(const std::string& type) {
    if (type.empty() || type.find('/') != std::string::npos || type == "." || type == "..") return std::nullopt;
    static constexpr char kHex[] = "0123456789abcdef";
    const auto first = static_cast<unsigned char>(type[0]);
    const std::string letterDirectory(1, type[0]);
    const std::string hexDirectory{kHex[first >> 4], kHex[first & 0x0F]};
    for (const std::string& directory : terminfoDirectories()) {
        for (const std::string& sub : {letterDirectory, hexDirectory}) {
            std::ifstream file(directory + "/" + sub + "/" + type, std::ios::binary);
            if (!file) continue;
            return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        }
    }
    return std::nullopt;
}

int headerNumber(std::string_view entry, std::size_t index) {
    const auto low = static_cast<unsigned char>(entry[2 * index]);
    const auto high = static_cast<unsigned char>(entry[2 * index + 1]);
    return low | (high << 8);
}

}  // namespace

bool isUtf8CodesetName(std::string_view codeset) {
    std::string letters;
    for (char c : codeset) {
        if (c == '-' || c == '_') continue;
        letters += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
    return letters == "utf8";
}

bool terminfoHasBackColorErase(std::string_view entry) {
    if (entry.size() < kHeaderSize) return false;
    const int magic = headerNumber(entry, 0);
    if (magic != kLegacyMagic && magic != kWideNumbersMagic) return false;
    const auto namesSize = static_cast<std::size_t>(headerNumber(entry, 1));
    const auto flagCount = static_cast<std::size_t>(headerNumber(entry, 2));
    if (flagCount <= kBackColorEraseFlag) return false;
    const std::size_t flag = kHeaderSize + namesSize + kBackColorEraseFlag;
    return flag < entry.size() && entry[flag] == 1;
}

TerminalCapabilities detectCapabilities() {
    TerminalCapabilities capabilities;
    capabilities.utf8 = localeIsUtf8();
    capabilities.trueColor = terminalAnnouncesDirectColor();
    const auto type = environment("TERM");
    const auto entry = type ? readTerminfoEntry(*type) : std::nullopt;
    // Without an entry, nothing is known: draw blanks as if erasing were not black.
    capabilities.backColorErase = entry && terminfoHasBackColorErase(*entry);
    return capabilities;
}

}  // namespace platform::linux_host
