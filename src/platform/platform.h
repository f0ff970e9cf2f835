// Everything the program reaches of the machine, as one bundle of interfaces.
// main builds the Linux one; the tests build an in-memory one.
#pragma once

#include "platform/clock.h"
#include "platform/display_memory.h"
#include "platform/dos.h"
#include "platform/drive_c.h"
#include "platform/keyboard.h"
#include "platform/printer_port.h"
#include "platform/standard_streams.h"
#include "platform/terminal.h"

namespace platform {

struct Platform {
    DisplayMemory& display;
    Terminal& terminal;
    Keyboard& keyboard;
    StandardStreams& streams;
    Clock& clock;
    DriveC& driveC;
    PrinterPort& printer;
    Dos& dos;
};

}  // namespace platform
