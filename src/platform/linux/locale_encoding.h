// Whether the terminal's characters come in UTF-8, as the locale of the
// program's environment says (LC_ALL, LC_CTYPE, LANG).
#pragma once

namespace platform::linux_host {

// Whether the character encoding of the environment's locale is UTF-8. A
// locale that the system does not have counts by its name (en_US.UTF-8).
bool localeIsUtf8();

}  // namespace platform::linux_host
