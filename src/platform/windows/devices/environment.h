// The environment variables that name the devices, read as Windows keeps
// them, in UTF-16, so that a path with any character in it comes through.
#pragma once

#include <string>

namespace platform::windows_host {

// The value of a variable; empty when it is not set (or set empty).
std::wstring environmentValue(const wchar_t* name);

// The UTF-8 form of a text, for a message.
std::string utf8Of(const std::wstring& text);

}  // namespace platform::windows_host
