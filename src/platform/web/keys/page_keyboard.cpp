#include "platform/web/keys/page_keyboard.h"

#include <emscripten.h>

namespace platform::web_host {

namespace {

EM_JS(int, pageKeyWaiting, (), { return Module.page.keyboard.keyWaiting() ? 1 : 0; });
// Resolves with the next key; the program's stack waits unwound meanwhile.
EM_ASYNC_JS(int, pageTakeKey, (), { return await Module.page.keyboard.takeKey(); });
EM_JS(void, pageDiscardTypeAhead, (), { Module.page.keyboard.discardTypeAhead(); });

}  // namespace

bool PageKeyboard::keyWaiting() { return pageKeyWaiting() != 0; }

Key PageKeyboard::takeKey() {
    screen_.present();
    return keyOfCode(pageTakeKey());
}

void PageKeyboard::discardTypeAhead() { pageDiscardTypeAhead(); }

}  // namespace platform::web_host
