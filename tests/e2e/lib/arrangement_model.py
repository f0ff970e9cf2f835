"""An independent model of the program's random arrangements, for checking
what the built program writes: the 24-bit generator, its reseed from the clock
and the draws of an output run."""

import struct

START_STATE = 0x050000


def clock_seconds(hours, minutes, seconds, hundredths):
    """Seconds since midnight as the nearest single-precision value."""
    n = ((hours * 60 + minutes) * 60 + seconds) * 100 + hundredths
    return struct.unpack('<f', struct.pack('<f', n / 100))[0]


def round_half_even(x):
    return round(x)  # Python rounds exact halves to even


class RandomSource:
    def __init__(self):
        self.state = START_STATE

    def reseed(self, seed):
        bits = struct.unpack('<Q', struct.pack('<d', seed))[0]
        a = (bits >> 32) & 0xFFFF
        b = (bits >> 48) & 0xFFFF
        self.state = ((a ^ b) << 8) | (self.state & 0xFF)

    def next_value(self):
        self.state = (self.state * 0xFD43FD + 0xC39EC3) % (1 << 24)
        return self.state / (1 << 24)


class Overflow(Exception):
    pass


def count(random, minimum):
    c = round_half_even(random.next_value() * 10 + minimum)
    if not -32768 <= c <= 32767:
        raise Overflow()
    return c


def colour(random):
    return 15 if round_half_even(random.next_value() * 10) >= 5 else 7


def phrase(random, phrases):
    return phrases[int(random.next_value() * 10)]


def _screen_run(random, seed, minimum, phrases, first):
    random.reseed(seed)
    n = count(random, minimum)
    lines = []
    for _ in range(first, n + 1):
        c = colour(random)
        lines.append((c, phrase(random, phrases)))
    return lines


def screen_lines(random, seed, minimum, phrases):
    """(colour, phrase) for each line of a one-phrase-per-line run: count + 1 lines."""
    return _screen_run(random, seed, minimum, phrases, 0)


def screen_dividers(random, seed, minimum, phrases):
    """(colour, phrase) for each phrase of a run with dividers: count phrases."""
    return _screen_run(random, seed, minimum, phrases, 1)


def plain_lines(random, seed, minimum, phrases):
    """The phrases of a printer or results-file run."""
    random.reseed(seed)
    n = count(random, minimum)
    return [phrase(random, phrases) for _ in range(1, n + 1)]
