// Redirected standard input and output as text: under a UTF-8 locale the
// input is read as UTF-8 (also a character that comes in two reads) and the
// output's bytes from 80h go out as their glyphs; otherwise every byte passes
// unchanged.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "platform/linux/process/linux_standard_streams.h"

namespace {

using platform::linux_host::LinuxStandardStreams;

// A standard descriptor (0 or 1) replaced by another for the length of a scope.
class ReplacedDescriptor {
public:
    ReplacedDescriptor(int standard, int replacement) : standard_(standard), saved_(::dup(standard)) {
        std::fflush(stdout);
        ::dup2(replacement, standard);
        ::close(replacement);
    }
    ~ReplacedDescriptor() {
        std::fflush(stdout);
        ::dup2(saved_, standard_);
        ::close(saved_);
    }

private:
    int standard_;
    int saved_;
};

// Everything read from standard input, until its end, with the text given in
// two parts, the second one a little later.
std::string readAll(bool utf8, const std::string& first, const std::string& second) {
    int pipe[2];
    EXPECT_EQ(::pipe(pipe), 0);
    std::thread writer([pipe, first, second] {
        EXPECT_EQ(::write(pipe[1], first.data(), first.size()), static_cast<ssize_t>(first.size()));
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        EXPECT_EQ(::write(pipe[1], second.data(), second.size()), static_cast<ssize_t>(second.size()));
        ::close(pipe[1]);
    });
    std::string bytes;
    {
        ReplacedDescriptor input(STDIN_FILENO, pipe[0]);
        LinuxStandardStreams streams;
        streams.setUtf8Text(utf8);
        EXPECT_FALSE(streams.consoleIn());
        while (const auto byte = streams.readInputByte()) bytes += static_cast<char>(*byte);
    }
    writer.join();
    return bytes;
}

// What reaches standard output for the bytes written.
std::string written(bool utf8, const std::string& bytes) {
    std::FILE* file = std::tmpfile();
    {
        ReplacedDescriptor output(STDOUT_FILENO, ::dup(::fileno(file)));
        LinuxStandardStreams streams;
        streams.setUtf8Text(utf8);
        streams.writeOutput(bytes);
        streams.flushOutput();
    }
    std::string result;
    std::rewind(file);
    for (int c; (c = std::fgetc(file)) != EOF;) result += static_cast<char>(c);
    std::fclose(file);
    return result;
}

TEST(RedirectedText, InputIsUtf8UnderAUtf8LocaleOnly) {
    struct {
        int line;
        bool utf8;
        std::string first, second;
        std::string bytes;
    } cases[] = {
        // A character cut between two reads is read whole; a line feed is Enter.
        {__LINE__, true, "caf\xc3", "\xa9\n\xe2\x99\xaa\x82", std::string("caf\x82\r\0\x82", 7)},
        {__LINE__, true, "\xe2\x96", "\x91\xe2\x96", "\xb0\xe2\x96"},
        {__LINE__, false, "caf\xc3", "\xa9\n\xe2\x99\xaa\x82", "caf\xc3\xa9\r\xe2\x99\xaa\x82"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(readAll(c.utf8, c.first, c.second), c.bytes);
    }
}

TEST(RedirectedText, OutputBytesFrom80hAreGlyphsUnderAUtf8LocaleOnly) {
    const std::string bytes = "caf\x82 \xb0\xdb\r\n\x07\x01\x7f";
    EXPECT_EQ(written(true, bytes), "caf\xc3\xa9 \xe2\x96\x91\xe2\x96\x88\r\n\x07\x01\x7f");
    EXPECT_EQ(written(false, bytes), bytes);
}

}  // namespace
