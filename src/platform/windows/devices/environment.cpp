/*
 * Reads environment variables whatever their length and turns UTF-16 text into UTF-8.
 */
#include "platform/windows/devices/environment.h"

#include <windows.h>

namespace platform::windows_host {

std::wstring environmentValue(const wchar_t* name) {
    std::wstring value(256, L'\0');
    for (;;) {
        const DWORD length = ::GetEnvironmentVariableW(name, value.data(), static_cast<DWORD>(value.size()));
        if (length == 0) return std::wstring();
        if (length < value.size()) {
            value.resize(length);
            return value;
        }
        // With too small a buffer the call gives the size needed, terminating null included: 300
        // characters give 301, and the next round then returns 300. It loops because the variable
        // may have grown in between.
        value.resize(length);
    }
}

std::string utf8Of(const std::wstring& text) {
    if (text.empty()) return std::string();
    const int length =
        ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(length), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(), length, nullptr,
                          nullptr);
    return bytes;
}

}  // namespace platform::windows_host
