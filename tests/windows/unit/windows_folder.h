// A folder of a test's own under Windows' temporary folder, removed with all
// it holds (read-only files too) when the test is done; and small helpers for
// the files in it.
#pragma once

#include <windows.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace testing_support {

class WindowsFolder {
public:
    WindowsFolder() {
        static std::atomic<int> made{0};
        wchar_t temporary[MAX_PATH + 1] = {};
        ::GetTempPathW(MAX_PATH + 1, temporary);
        path_ = std::filesystem::path(temporary) /
                ("quendrilvasteum-test-" + std::to_string(::GetCurrentProcessId()) + "-" + std::to_string(++made));
        std::filesystem::create_directories(path_);
    }
    ~WindowsFolder() {
        std::error_code ignored;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(path_, ignored))
            ::SetFileAttributesW(entry.path().c_str(), FILE_ATTRIBUTE_NORMAL);
        std::filesystem::remove_all(path_, ignored);
    }
    WindowsFolder(const WindowsFolder&) = delete;
    WindowsFolder& operator=(const WindowsFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::wstring file(const std::wstring& name) const { return (path_ / name).wstring(); }

private:
    std::filesystem::path path_;
};

inline std::string readFile(const std::wstring& path) {
    std::ifstream in(std::filesystem::path(path), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writeFile(const std::wstring& path, const std::string& contents) {
    std::ofstream(std::filesystem::path(path), std::ios::binary | std::ios::trunc) << contents;
}

}  // namespace testing_support
