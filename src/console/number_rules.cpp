#include "console/number_rules.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "console/rounding.h"

namespace console {

namespace {

constexpr char kBlank = ' ';

// A decimal number as written: its sign, every digit of the mantissa in order
// (the first integerDigits of them before the point) and its exponent.
struct DecimalNumber {
    bool negative = false;
    std::string digits;
    std::size_t integerDigits = 0;
    bool hasPoint = false;
    bool hasExponent = false;
    long exponent = 0;
};

// A hexadecimal or octal number as written: its sign and the value of its
// digits, held at 2^32 once the digits go beyond 32 bits.
struct PrefixedNumber {
    bool negative = false;
    std::uint64_t magnitude = 0;
};

constexpr std::uint64_t kBeyond32Bits = 0x1'0000'0000;
// Exponents are only counted up to a size that no real number reaches.
constexpr long kExponentLimit = 1'000'000;

// Reads the line from left to right.
class LineReader {
public:
    explicit LineReader(std::string_view line) : line_(line) {}

    // The character at the reading position; 0 at the end of the line.
    char peek() const { return at_ < line_.size() ? line_[at_] : '\0'; }
    bool atEnd() const { return at_ == line_.size(); }
    void take() { ++at_; }
    // Takes the character when it is one of the given ones and gives it; 0 when it is not.
    char takeOneOf(std::string_view characters) {
        const char c = peek();
        if (atEnd() || characters.find(c) == std::string_view::npos) return '\0';
        take();
        return c;
    }
    void skipBlanks() {
        while (peek() == kBlank) take();
    }

private:
    std::string_view line_;
    std::size_t at_ = 0;
};

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The value of a digit in the given base (8 or 16), or nothing.
std::optional<int> digitValue(char c, int base) {
    int value = 99;
    if (c >= '0' && c <= '9') value = c - '0';
    if (c >= 'A' && c <= 'F') value = c - 'A' + 10;
    if (c >= 'a' && c <= 'f') value = c - 'a' + 10;
    if (value >= base) return std::nullopt;
    return value;
}

// Reads a decimal number, ignoring blanks anywhere inside; stops at the first
// character that cannot continue it, with the blanks before it taken.
DecimalNumber readDecimal(LineReader& reader) {
    DecimalNumber number;
    number.negative = reader.takeOneOf("+-") == '-';
    bool exponentNegative = false;
    for (;;) {
        reader.skipBlanks();
        const char c = reader.peek();
        if (isDigit(c) && !number.hasExponent) {
            number.digits.push_back(c);
            if (!number.hasPoint) ++number.integerDigits;
        } else if (isDigit(c)) {
            number.exponent = std::min(number.exponent * 10 + (c - '0'), kExponentLimit);
        } else if (c == '.' && !number.hasPoint && !number.hasExponent) {
            number.hasPoint = true;
        } else if ((c == 'E' || c == 'e' || c == 'D' || c == 'd') && !number.hasExponent) {
            number.hasExponent = true;
            reader.take();
            reader.skipBlanks();
            exponentNegative = reader.takeOneOf("+-") == '-';
            continue;
        } else {
            break;
        }
        reader.take();
    }
    if (exponentNegative) number.exponent = -number.exponent;
    return number;
}

// Reads a number that begins with "&": "&H" hexadecimal, "&O" or "&" alone
// octal, an optional sign, then digits with no blanks between.
PrefixedNumber readPrefixed(LineReader& reader) {
    PrefixedNumber number;
    reader.take();
    int base = 8;
    if (reader.takeOneOf("Hh"))
        base = 16;
    else
        reader.takeOneOf("Oo");
    number.negative = reader.takeOneOf("+-") == '-';
    while (const std::optional<int> digit = digitValue(reader.peek(), base)) {
        number.magnitude = std::min<std::uint64_t>(number.magnitude * base + *digit, kBeyond32Bits);
        reader.take();
    }
    return number;
}

// The digits without their leading zeros.
std::string_view withoutLeadingZeros(std::string_view digits) {
    const std::size_t first = digits.find_first_not_of('0');
    return first == std::string_view::npos ? std::string_view() : digits.substr(first);
}

// Whether a string of digits is at most the limit, also a string of digits.
bool digitsAtMost(std::string_view digits, std::string_view limit) {
    digits = withoutLeadingZeros(digits);
    if (digits.size() != limit.size()) return digits.size() < limit.size();
    return digits <= limit;
}

// Whether a decimal number is written as a whole number within low to high.
bool wholeWithin(const DecimalNumber& number, std::int64_t low, std::int64_t high) {
    if (number.hasPoint || number.hasExponent) return false;
    const std::string_view digits = withoutLeadingZeros(number.digits);
    if (digits.size() > 18) return false;
    std::int64_t value = 0;
    for (char c : digits) value = value * 10 + (c - '0');
    if (number.negative) value = -value;
    return value >= low && value <= high;
}

// The currency condition: no exponent, at most four digits after the point,
// within -922337203685477.5808 to 922337203685477.5807.
bool fitsCurrency(const DecimalNumber& number) {
    const std::size_t fractionDigits = number.digits.size() - number.integerDigits;
    if (number.hasExponent || fractionDigits > 4) return false;
    const std::string tenThousandths = number.digits + std::string(4 - fractionDigits, '0');
    return digitsAtMost(tenThousandths, number.negative ? "9223372036854775808" : "9223372036854775807");
}

// Whether the suffix's condition holds for a decimal number.
bool decimalSuffixHolds(const DecimalNumber& number, char suffix) {
    switch (suffix) {
        case '%':
            return wholeWithin(number, -32768, 32767);
        case '&':
            return wholeWithin(number, -2147483648LL, 2147483647LL);
        case '@':
            return fitsCurrency(number);
        default:
            return true;
    }
}

// Whether the suffix's condition holds for a hexadecimal or octal number:
// "%" needs a 16-bit value, "&" a 32-bit one.
bool prefixedSuffixHolds(const PrefixedNumber& number, char suffix) {
    switch (suffix) {
        case '%':
            return number.magnitude <= (number.negative ? 0x8000u : 0xFFFFu);
        case '&':
            return number.magnitude <= (number.negative ? 0x8000'0000u : 0xFFFF'FFFFu);
        default:
            return true;
    }
}

// The decimal number as a double-precision real, from its first 19
// significant digits and its exponent, correctly rounded; nothing when it is
// too large for a double. A number too small for a double is 0.
std::optional<double> decimalAsReal(const DecimalNumber& number) {
    const std::size_t leadingZeros = number.digits.size() - withoutLeadingZeros(number.digits).size();
    std::string_view significant = withoutLeadingZeros(number.digits).substr(0, 19);
    significant = significant.substr(0, significant.find_last_not_of('0') + 1);
    if (significant.empty()) return 0.0;

    // The value is 0.<significant> times ten to the power of scale.
    const long scale = static_cast<long>(number.integerDigits) - static_cast<long>(leadingZeros) + number.exponent;
    if (scale > 400) return std::nullopt;
    if (scale < -400) return 0.0;
    // Written as whole digits and an exponent, with no decimal point, the
    // text reads the same under every locale; strtod rounds it correctly (to
    // nearest, ties to even) in the C libraries the program is built with.
    const long digitsExponent = scale - static_cast<long>(significant.size());
    const std::string canonical = std::string(significant) + "e" + std::to_string(digitsExponent);
    const double value = std::strtod(canonical.c_str(), nullptr);
    // Too large gives infinity; too small gives 0 or a denormal, which round alike.
    if (std::isinf(value)) return std::nullopt;
    return number.negative ? -value : value;
}

// The answer a decimal number gives once its suffix holds.
WholeNumberAnswer convertDecimal(const DecimalNumber& number) {
    if (wholeWithin(number, -32768, 32767)) {
        std::int32_t value = 0;
        for (char c : withoutLeadingZeros(number.digits)) value = value * 10 + (c - '0');
        return {NumberRefusal::None, static_cast<std::int16_t>(number.negative ? -value : value)};
    }
    const std::optional<double> real = decimalAsReal(number);
    if (!real) return {NumberRefusal::Overflow, 0};
    const double rounded = roundHalfToEven(*real);
    if (rounded < -32768 || rounded > 32767) return {NumberRefusal::Overflow, 0};
    return {NumberRefusal::None, static_cast<std::int16_t>(rounded)};
}

// The answer a hexadecimal or octal number gives once its suffix holds: a
// value of 0 to 65535 is a 16-bit pattern unless the suffix is "&".
WholeNumberAnswer convertPrefixed(const PrefixedNumber& number, char suffix) {
    if (number.negative) {
        if (number.magnitude > 0x8000) return {NumberRefusal::Overflow, 0};
        return {NumberRefusal::None, static_cast<std::int16_t>(-static_cast<std::int32_t>(number.magnitude))};
    }
    const std::uint64_t largest = suffix == '&' ? 0x7FFF : 0xFFFF;
    if (number.magnitude > largest) return {NumberRefusal::Overflow, 0};
    return {NumberRefusal::None, static_cast<std::int16_t>(static_cast<std::uint16_t>(number.magnitude))};
}

constexpr std::string_view kSuffixes = "%&!#@";

}  // namespace

WholeNumberAnswer wholeNumberAnswer(std::string_view line) {
    LineReader reader(line);
    reader.skipBlanks();
    if (reader.peek() == '&') {
        const PrefixedNumber number = readPrefixed(reader);
        const char suffix = reader.takeOneOf(kSuffixes);
        reader.skipBlanks();
        if (!reader.atEnd()) return {NumberRefusal::RedoFromStart, 0};
        if (!prefixedSuffixHolds(number, suffix)) return {NumberRefusal::TypeMismatch, 0};
        return convertPrefixed(number, suffix);
    }
    const DecimalNumber number = readDecimal(reader);
    const char suffix = reader.takeOneOf(kSuffixes);
    reader.skipBlanks();
    if (!reader.atEnd()) return {NumberRefusal::RedoFromStart, 0};
    if (!decimalSuffixHolds(number, suffix)) return {NumberRefusal::TypeMismatch, 0};
    return convertDecimal(number);
}

std::string_view refusalMessage(NumberRefusal refusal) {
    switch (refusal) {
        case NumberRefusal::Overflow:
            return "Overflow";
        case NumberRefusal::TypeMismatch:
            return "Type mismatch";
        default:
            return {};
    }
}

}  // namespace console
