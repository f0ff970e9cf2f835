// Where an operation that can fail was called from: the source file and line
// of the call. An operation takes it as a defaulted last argument,
// `CallSite where = CallSite::current()`, which the compiler fills in at the
// call, and passes it on to the run-time error it may raise.
//
// The compiler's builtins do this in every compiler the program is built with;
// the standard library's source_location is not in all of their libraries.
#pragma once

namespace console {

class CallSite {
public:
    static constexpr CallSite current(const char* file = __builtin_FILE(), int line = __builtin_LINE()) {
        return CallSite(file, line);
    }

    constexpr const char* fileName() const { return file_; }
    constexpr int line() const { return line_; }

private:
    constexpr CallSite(const char* file, int line) : file_(file), line_(line) {}

    const char* file_;
    int line_;
};

}  // namespace console
