#include "platform/linux/locale_encoding.h"

#include <langinfo.h>
#include <locale.h>

#include <cstdlib>
#include <string>
#include <string_view>

namespace platform::linux_host {

namespace {

// The name of the locale for characters, in the order POSIX gives the variables.
std::string characterLocaleName() {
    for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && *value != '\0') return value;
    }
    return "C";
}

// Whether a locale name says UTF-8 (en_US.UTF-8, C.utf8).
bool namesUtf8(std::string name) {
    for (char& c : name)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return name.find("utf-8") != std::string::npos || name.find("utf8") != std::string::npos;
}

}  // namespace

bool localeIsUtf8() {
    // newlocale leaves the program's own locale alone.
    const locale_t locale = ::newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0));
    if (locale == static_cast<locale_t>(0)) return namesUtf8(characterLocaleName());
    const std::string_view codeset = ::nl_langinfo_l(CODESET, locale);
    const bool utf8 = codeset == "UTF-8";
    ::freelocale(locale);
    return utf8;
}

}  // namespace platform::linux_host
