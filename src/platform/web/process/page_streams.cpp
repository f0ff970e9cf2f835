/*
 * Sends the host's own messages, decoded from UTF-8, to the page; the pointer is passed with its
 * length, so no terminating null is needed.
 */
#include "platform/web/process/page_streams.h"

#include <emscripten.h>

namespace platform::web_host {

namespace {

EM_JS(void, pageHostMessage, (const char* text, int length),
      { Module.page.hostMessage(new TextDecoder().decode(HEAPU8.subarray(text, text + length))); });

}  // namespace

void PageStreams::writeError(std::string_view line) { pageHostMessage(line.data(), static_cast<int>(line.size())); }

}  // namespace platform::web_host
