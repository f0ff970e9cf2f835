/*
 * Builds the page's devices together in Parts and gathers them into the one Platform that the
 * program works with.
 */
#include "platform/web/web_platform.h"

#include "platform/web/devices/page_clock.h"
#include "platform/web/devices/page_drive_c.h"
#include "platform/web/devices/page_printer_port.h"
#include "platform/web/keys/page_keyboard.h"
#include "platform/web/process/page_streams.h"
#include "platform/web/screen/page_screen.h"

namespace platform::web_host {

struct WebPlatform::Parts {
    Parts(int width, int height) : display(width, height), screen(display), keyboard(screen), driveC(screen) {}

    // The order matters: screen needs display, and keyboard and driveC need screen. Destruction
    // runs backwards, so the screen can still detach itself from a living display.
    DisplayMemory display;
    PageScreen screen;
    PageKeyboard keyboard;
    PageStreams streams;
    PageClock clock;
    PageDriveC driveC;
    PagePrinterPort printer;
    CurrentDos dos;
};

WebPlatform::WebPlatform(int width, int height) : parts_(std::make_unique<Parts>(width, height)) {
    Parts& p = *parts_;
    platform_ = std::make_unique<Platform>(
        Platform{p.display, p.screen, p.keyboard, p.streams, p.clock, p.driveC, p.printer, p.dos});
}

// Defined here because deleting Parts needs its full definition.
WebPlatform::~WebPlatform() = default;

}  // namespace platform::web_host
