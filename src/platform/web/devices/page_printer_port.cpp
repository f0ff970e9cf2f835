/*
 * Gathers the bytes written between open and close in job_ and hands them to the page as one print
 * job at close.
 */
#include "platform/web/devices/page_printer_port.h"

#include <emscripten.h>

namespace platform::web_host {

namespace {

EM_JS(void, pagePrintJob, (const char* bytes, int length),
      { Module.page.printer.job(HEAPU8.slice(bytes, bytes + length)); });

}  // namespace

DosStatus PagePrinterPort::open() {
    open_ = true;
    return DosStatus::ok();
}

DosStatus PagePrinterPort::write(std::string_view bytes) {
    if (!open_) return DosStatus::failed(dos_errors::InvalidHandle);
    job_.append(bytes);
    return DosStatus::ok();
}

std::optional<std::string> PagePrinterPort::close() {
    // A session that printed nothing makes no job. The page copies the bytes (slice), so job_ can
    // be cleared right after.
    if (open_ && !job_.empty()) pagePrintJob(job_.data(), static_cast<int>(job_.size()));
    job_.clear();
    open_ = false;
    return std::nullopt;
}

}  // namespace platform::web_host
