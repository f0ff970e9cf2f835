/*
 * Runs a terminfo string once from left to right: plain characters are copied to the result,
 * padding is dropped, and each % directive works on a stack of numbers and texts. One cursor into
 * the string is shared by all the parsing steps, so each must leave it just after what it
 * consumed. Parameters, variables and the stack live for a single expansion. A step that fails
 * returns false or an empty optional, which travels up to the main loop and discards the bytes
 * made so far, so a caller gets a whole expansion or none.
 */
#include "platform/linux/terminal/terminfo_string.h"

#include <array>
#include <cstdint>
#include <cstdio>

namespace platform::linux_host {

namespace {

// Bounds no real entry comes near: the stack of ncurses is 20 deep, and the
// longest capability a terminal has is a few hundred bytes.
constexpr int kStackDepth = 32;
constexpr std::size_t kMostBytes = 4096;
constexpr int kWidestField = 64;

using Value = TerminfoParameter;

constexpr bool isDigit(char c) { return c >= '0' && c <= '9'; }

// A printf form: %[[:]flags][width[.precision]][doxXs], the flags of
// printf being -, +, # and space, and 0 written as a width's first digit.
struct Format {
    // A width or precision of -1 means none was written, which differs from a written 0: "%.d" has
    // precision 0, "%d" has -1.
    std::string flags;
    int width = -1;
    int precision = -1;
    char conversion = 0;
};

// One object serves one expansion: running it moves the cursor, changes the parameters and gives
// the result away.
class Expansion {
public:
    // Parameters not given keep their default, the number 0, so a string may push any of the nine.
    Expansion(std::string_view string, std::span<const TerminfoParameter> given) : string_(string) {
        for (std::size_t i = 0; i < given.size() && i < parameters_.size(); ++i) parameters_[i] = given[i];
    }

    std::optional<TerminfoExpansion> run() {
        while (at_ < string_.size()) {
            const char c = string_[at_++];
            // When no complete padding follows, the cursor has not moved and the $ goes out as
            // text.
            if (c == '$' && skipPadding()) continue;
            if (c != '%') {
                result_.bytes += c;
            } else if (!directive()) {
                return std::nullopt;
            }
            // Checked after each step, so the result can pass the bound by no more than one step's
            // output before the expansion is given up. Exactly 4096 bytes are still accepted.
            if (result_.bytes.size() > kMostBytes) return std::nullopt;
        }
        // Values still on the stack at the end are ignored.
        return std::move(result_);
    }

private:
    bool atEnd() const { return at_ >= string_.size(); }
    // The zero byte stands for the end of the string, so a directive cut short meets a character
    // it does not accept and fails without reading past the end.
    char next() { return atEnd() ? '\0' : string_[at_++]; }

    bool push(Value value) {
        if (depth_ == kStackDepth) return false;
        stack_[depth_++] = value;
        return true;
    }
    std::optional<Value> pop() {
        if (depth_ == 0) return std::nullopt;
        return stack_[--depth_];
    }
    // A value of the wrong kind is popped all the same; callers give up the whole expansion then,
    // so nothing is put back.
    std::optional<int> popNumber() {
        const std::optional<Value> value = pop();
        if (!value || value->text) return std::nullopt;
        return value->number;
    }
    std::optional<std::string_view> popText() {
        const std::optional<Value> value = pop();
        if (!value || !value->text) return std::nullopt;
        return value->text;
    }

    // $<5>, $<2.5*/>: a delay, left out. Anything else after $ is text.
    bool skipPadding() {
        if (at_ >= string_.size() || string_[at_] != '<') return false;
        std::size_t end = at_ + 1;
        std::size_t digits = 0;
        while (end < string_.size() && isDigit(string_[end])) ++end, ++digits;
        if (end < string_.size() && string_[end] == '.') ++end;
        while (end < string_.size() && isDigit(string_[end])) ++end, ++digits;
        while (end < string_.size() && (string_[end] == '*' || string_[end] == '/')) ++end;
        if (digits == 0 || end >= string_.size() || string_[end] != '>') return false;
        at_ = end + 1;
        return true;
    }

    bool directive() {
        if (atEnd()) return false;
        const char c = next();
        switch (c) {
            case '%':
                result_.bytes += '%';
                return true;
            case 'c': {
                const std::optional<int> number = popNumber();
                if (!number) return false;
                // Only the low eight bits go out: 300 becomes byte 44, a comma.
                result_.bytes += static_cast<char>(*number);
                return true;
            }
            case 'p': {
                const char digit = next();
                if (digit < '1' || digit > '9') return false;
                const int index = digit - '1';
                // Recorded only when the directive is run: a parameter named solely in a skipped
                // part of a conditional does not count.
                result_.parametersNamed |= 1U << index;
                return push(parameters_[static_cast<std::size_t>(index)]);
            }
            case 'P':
            case 'g':
                return variable(c == 'P');
            case '\'': {
                const char constant = next();
                // Taken as unsigned, so that a byte above 127 is pushed as a positive number.
                return next() == '\'' && push(Value{static_cast<unsigned char>(constant), std::nullopt});
            }
            case '{':
                return integerConstant();
            case 'l': {
                const std::optional<std::string_view> text = popText();
                return text && push(Value{static_cast<int>(text->size()), std::nullopt});
            }
            case 'i':
                // Changes the parameters themselves, so only later pushes see it: with a first
                // parameter of 0, "%i%p1%d" gives "1" but "%p1%i%d" gives "0". Texts stay as they
                // are.
                for (std::size_t i = 0; i < 2; ++i)
                    if (!parameters_[i].text) ++parameters_[i].number;
                return true;
            case '!':
            case '~': {
                const std::optional<int> number = popNumber();
                return number && push(Value{c == '!' ? int{*number == 0} : ~*number, std::nullopt});
            }
            // Neither mark needs any state when run; the nesting of conditionals is counted only
            // while a part is skipped.
            case '?':
            case ';':
                return true;
            // For "%?%p1%{8}%<%t3%p1%d%e9%;" a parameter of 2 makes the condition 1, so "32" goes
            // out and %e skips to the end. With 10 the condition is 0, the cursor jumps to just
            // after %e, and "9" goes out.
            case 't': {
                const std::optional<int> condition = popNumber();
                return condition && (*condition != 0 || skipPast(true));
            }
            case 'e':
                return skipPast(false);  // a part done: the rest of the conditional is skipped
            default:
                break;
        }
        // Operators are tried before printf forms, so a bare %+ or %- is arithmetic; as flags
        // these two need the colon.
        if (isBinaryOperator(c)) return binaryOperator(c);
        // The character just read belongs to the form, as a flag, digit, point, colon or
        // conversion, so it is given back before the form is parsed.
        --at_;
        return printed();
    }

    // %P and %g with a variable's letter: a to z and A to Z.
    bool variable(bool set) {
        const char name = next();
        std::size_t index = 0;
        if (name >= 'a' && name <= 'z') {
            index = static_cast<std::size_t>(name - 'a');
        } else if (name >= 'A' && name <= 'Z') {
            index = 26 + static_cast<std::size_t>(name - 'A');
        } else {
            return false;
        }
        // A variable not yet set reads as the number 0; a set one keeps its kind, number or text.
        if (!set) return push(variables_[index]);
        const std::optional<Value> value = pop();
        if (!value) return false;
        variables_[index] = *value;
        return true;
    }

    // %{nn}: a decimal number that fits an int.
    bool integerConstant() {
        std::int64_t number = 0;
        bool any = false;
        while (!atEnd() && isDigit(string_[at_])) {
            number = number * 10 + (string_[at_++] - '0');
            // Checked at each digit, so the 64-bit sum cannot overflow however many digits follow.
            if (number > INT32_MAX) return false;
            any = true;
        }
        return any && next() == '}' && push(Value{static_cast<int>(number), std::nullopt});
    }

    static bool isBinaryOperator(char c) { return std::string_view("+-*/m&|^=<>AO").find(c) != std::string_view::npos; }

    // An arithmetic, bit or logical operator on two numbers.
    bool binaryOperator(char c) {
        // The right operand was pushed last and comes off first: "%p1%{8}%-" with 10 computes 10 -
        // 8.
        const std::optional<int> right = popNumber();
        const std::optional<int> left = popNumber();
        if (!right || !left) return false;
        // In 64 bits no operation on two ints overflows, not even the lowest int divided by -1.
        const std::int64_t a = *left;
        const std::int64_t b = *right;
        std::int64_t value = 0;
        switch (c) {
            case '+':
                value = a + b;
                break;
            case '-':
                value = a - b;
                break;
            case '*':
                value = a * b;
                break;
            case '/':
            case 'm':
                if (b == 0) return false;
                value = c == '/' ? a / b : a % b;
                break;
            case '&':
                value = a & b;
                break;
            case '|':
                value = a | b;
                break;
            case '^':
                value = a ^ b;
                break;
            case '=':
                value = a == b;
                break;
            case '<':
                value = a < b;
                break;
            case '>':
                value = a > b;
                break;
            case 'A':
                value = a != 0 && b != 0;
                break;
            default:
                value = a != 0 || b != 0;
                break;
        }
        // Wrapped to an int, as the C arithmetic of the terminfo library wraps.
        return push(Value{static_cast<int>(static_cast<std::uint32_t>(value)), std::nullopt});
    }

    // A printf form at the cursor, printed; false where there is none.
    // The form checked has a width and precision of at most kWidestField,
    // so the field is at most that much longer than its text or number.
    bool printed() {
        const std::optional<Format> format = formatAt();
        if (!format) return false;
        // The format handed to snprintf is rebuilt from the checked parts, so it holds exactly one
        // conversion, and the kind of value popped below matches it.
        std::string conversionText(1, '%');
        conversionText += format->flags;
        if (format->width >= 0) conversionText += std::to_string(format->width);
        if (format->precision >= 0) {
            conversionText += '.';
            conversionText += std::to_string(format->precision);
        }
        conversionText += format->conversion;
        std::string field;
        int length = -1;
        if (format->conversion == 's') {
            const std::optional<std::string_view> text = popText();
            if (!text || text->size() > kMostBytes) return false;
            // Copied because snprintf needs a terminating zero, which a string view does not
            // promise.
            const std::string terminated(*text);
            field.resize(terminated.size() + kWidestField + 1);
            length = std::snprintf(field.data(), field.size(), conversionText.c_str(), terminated.c_str());
        } else {
            const std::optional<int> number = popNumber();
            if (!number) return false;
            field.resize(3 * kWidestField);
            length = std::snprintf(field.data(), field.size(), conversionText.c_str(), *number);
        }
        // snprintf returns the length the full output needs, so a length that does not fit means
        // it was cut.
        if (length < 0 || static_cast<std::size_t>(length) >= field.size()) return false;
        result_.bytes.append(field, 0, static_cast<std::size_t>(length));
        return true;
    }

    std::optional<Format> formatAt() {
        Format format;
        if (!atEnd() && string_[at_] == ':') {
            ++at_;
            while (!atEnd() && std::string_view("-+# ").find(string_[at_]) != std::string_view::npos)
                format.flags += string_[at_++];
        } else {
            while (!atEnd() && (string_[at_] == '#' || string_[at_] == ' ')) format.flags += string_[at_++];
        }
        // A width written with a leading 0 pads with zeros (%03d), as in printf.
        if (!atEnd() && string_[at_] == '0') format.flags += '0';
        if (format.flags.size() > 5) return std::nullopt;
        if (!number(format.width)) return std::nullopt;
        if (!atEnd() && string_[at_] == '.') {
            ++at_;
            format.precision = 0;
            if (!number(format.precision)) return std::nullopt;
        }
        format.conversion = next();
        if (format.conversion == '\0' || std::string_view("doxXs").find(format.conversion) == std::string_view::npos)
            return std::nullopt;
        return format;
    }

    // The digits of a width or precision, if any; false when too wide.
    bool number(int& into) {
        if (atEnd() || !isDigit(string_[at_])) return true;
        into = 0;
        while (!atEnd() && isDigit(string_[at_])) {
            into = into * 10 + (string_[at_++] - '0');
            // Tested at each digit, which also keeps the int from overflowing: 64 passes, 65 does
            // not.
            if (into > kWidestField) return false;
        }
        return true;
    }

    // Skips the part of a conditional not taken: to its %; or, where
    // elseToo, to an %e of the same conditional, whose part is taken next.
    // The end of the string closes every conditional left open.
    bool skipPast(bool elseToo) {
        // Conditionals opened inside the skipped part; their %e and %; must not end the skip.
        int nesting = 0;
        while (at_ < string_.size()) {
            if (string_[at_++] != '%') continue;
            // Taking the character after % here also keeps the second half of %% from being read
            // as the start of a directive.
            const char c = next();
            // A quoted character is stepped over with its closing quote, since it may itself be a
            // %.
            if (c == '\'') {
                next();
                next();
            } else if (c == '?') {
                ++nesting;
            } else if (c == ';') {
                if (nesting-- == 0) return true;
            } else if (c == 'e' && nesting == 0 && elseToo) {
                return true;
            }
        }
        return true;
    }

    // A view of the caller's characters, as are text parameters, so both must stay alive until the
    // run ends; the result owns its bytes.
    std::string_view string_;
    std::size_t at_ = 0;
    std::array<TerminfoParameter, kTerminfoParameters> parameters_{};
    std::array<Value, kStackDepth> stack_{};
    int depth_ = 0;
    // Places 0 to 25 are a to z, 26 to 51 are A to Z.
    std::array<Value, 52> variables_{};
    TerminfoExpansion result_;
};

}  // namespace

std::optional<TerminfoExpansion> expandTerminfoString(std::string_view string,
                                                      std::span<const TerminfoParameter> given) {
    // Too many parameters are refused here, where the constructor would silently drop the extra
    // ones.
    if (given.size() > kTerminfoParameters) return std::nullopt;
    return Expansion(string, given).run();
}

}  // namespace platform::linux_host
