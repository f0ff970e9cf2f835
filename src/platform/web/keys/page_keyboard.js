// The page's keyboard: key events and pasted text turned into PC keys, the
// character code and the scan code as the BIOS gives them, kept in a buffer
// that the program takes from (platform/web/keys/page_keyboard.cpp). A key is
// handed over as one number: the character code in the low byte, the scan
// code in the next one; 0 is Ctrl+Break.
"use strict";

const PcScan = {
    ShiftTab: 0x0f,
    F1: 0x3b,
    Home: 0x47, Up: 0x48, PageUp: 0x49, Left: 0x4b, Right: 0x4d,
    End: 0x4f, Down: 0x50, PageDown: 0x51, Insert: 0x52, Delete: 0x53,
    CtrlLeft: 0x73, CtrlRight: 0x74, CtrlEnd: 0x75, CtrlPageDown: 0x76, CtrlHome: 0x77,
    F11: 0x85, F12: 0x86,
    Unassigned: 0xff,
};

const PcKey = {
    typed: (character) => character & 0xff,
    extended: (scan) => scan << 8,
    ctrlBreak: 0,
    // A key that the program has no use for (it sounds the bell).
    withoutUse: PcScan.Unassigned << 8,
};

// Keys with a name, without Ctrl and with it.
const namedKeys = {
    Enter: [PcKey.typed(13), PcKey.typed(10)],
    Backspace: [PcKey.typed(8), PcKey.typed(127)],
    Escape: [PcKey.typed(27), PcKey.typed(27)],
    ArrowLeft: [PcKey.extended(PcScan.Left), PcKey.extended(PcScan.CtrlLeft)],
    ArrowRight: [PcKey.extended(PcScan.Right), PcKey.extended(PcScan.CtrlRight)],
    ArrowUp: [PcKey.extended(PcScan.Up), PcKey.withoutUse],
    ArrowDown: [PcKey.extended(PcScan.Down), PcKey.withoutUse],
    Home: [PcKey.extended(PcScan.Home), PcKey.extended(PcScan.CtrlHome)],
    End: [PcKey.extended(PcScan.End), PcKey.extended(PcScan.CtrlEnd)],
    PageUp: [PcKey.extended(PcScan.PageUp), PcKey.withoutUse],
    PageDown: [PcKey.extended(PcScan.PageDown), PcKey.extended(PcScan.CtrlPageDown)],
    Insert: [PcKey.extended(PcScan.Insert), PcKey.withoutUse],
    Delete: [PcKey.extended(PcScan.Delete), PcKey.withoutUse],
    Pause: [PcKey.ctrlBreak, PcKey.ctrlBreak],
    Cancel: [PcKey.ctrlBreak, PcKey.ctrlBreak],
};

// The control characters of Ctrl with a key that is not a letter.
const controlOfSymbol = { "[": 27, "\\": 28, "]": 29, "^": 30, "6": 30, "_": 31, "-": 31 };

// Keys that a browser keeps for itself (a new tab, closing the tab) have
// these stand-ins: Alt+T for Ctrl+T (the function-key label line) and Alt+W
// for Ctrl+W.
const altStandIns = { t: 20, w: 23 };

class PageKeyboard {
    // byteOfGlyph: the code page 437 byte of a character, or -1.
    constructor(byteOfGlyph) {
        this.byteOfGlyph = byteOfGlyph;
        this.buffer = [];
        this.waiting = null;
        // How long the program ran between taking a key and waiting for the
        // next one that had not come yet (milliseconds), for the benchmark.
        this.lastTaken = performance.now();
        this.busyFor = 0;
        this.onTake = null;  // called whenever the program asks for a key
    }

    // The PC key of a key event, or null for an event that is no key of the
    // PC (a modifier alone, a dead key) or that the browser keeps (Meta).
    static keyOfEvent(event, byteOfGlyph) {
        const key = event.key;
        if (event.metaKey || event.isComposing) return null;
        const altGraph = event.getModifierState && event.getModifierState("AltGraph");
        const ctrl = event.ctrlKey && !altGraph;
        const alt = event.altKey && !altGraph;
        if (key === "Tab") {
            if (ctrl || alt) return null;  // the browser's tab switching
            return event.shiftKey ? PcKey.extended(PcScan.ShiftTab) : PcKey.typed(9);
        }
        if (Object.prototype.hasOwnProperty.call(namedKeys, key)) {
            if (alt) return PcKey.withoutUse;
            return namedKeys[key][ctrl ? 1 : 0];
        }
        const functionKey = /^F([0-9]+)$/.exec(key);
        if (functionKey) {
            const number = Number(functionKey[1]);
            if (number >= 1 && number <= 10) return alt || ctrl ? PcKey.withoutUse : PcKey.extended(PcScan.F1 + number - 1);
            if (number === 11 || number === 12) return alt || ctrl ? PcKey.withoutUse : PcKey.extended(number === 11 ? PcScan.F11 : PcScan.F12);
            return null;
        }
        if ([...key].length !== 1) return null;  // Shift, Control, Dead, Unidentified and the like
        if (alt) {
            const standIn = altStandIns[key.toLowerCase()];
            return standIn !== undefined && !ctrl ? PcKey.typed(standIn) : PcKey.withoutUse;
        }
        if (ctrl) {
            const lower = key.toLowerCase();
            // Ctrl+Shift+V pastes, as in a terminal (Ctrl+V types its character).
            if (lower === "v" && event.shiftKey) return null;
            if (lower >= "a" && lower <= "z") {
                const control = lower.charCodeAt(0) - 96;
                return control === 3 ? PcKey.ctrlBreak : PcKey.typed(control);
            }
            if (Object.prototype.hasOwnProperty.call(controlOfSymbol, key)) return PcKey.typed(controlOfSymbol[key]);
            // Ctrl+2 and Ctrl+Space give character 0 on the PC, a key without a use.
            return PcKey.withoutUse;
        }
        return PageKeyboard.keyOfCharacter(key.codePointAt(0), byteOfGlyph);
    }

    // A typed character: its code page 437 byte, or a key without a use.
    static keyOfCharacter(codePoint, byteOfGlyph) {
        const byte = byteOfGlyph(codePoint);
        return byte > 0 ? PcKey.typed(byte) : PcKey.withoutUse;
    }

    // The keys of pasted text, as a terminal types a paste: a line break
    // (CR LF, CR or LF) is Enter, a tab is Tab, a control character is that
    // control character, any other character its code page 437 byte.
    static keysOfText(text, byteOfGlyph) {
        const keys = [];
        const characters = [...text];
        for (let i = 0; i < characters.length; ++i) {
            const code = characters[i].codePointAt(0);
            if (code === 13 && characters[i + 1] === "\n") ++i;
            if (code === 10 || code === 13) keys.push(PcKey.typed(13));
            else if (code === 0) keys.push(PcKey.withoutUse);
            else if (code < 32) keys.push(PcKey.typed(code));
            else keys.push(PageKeyboard.keyOfCharacter(code, byteOfGlyph));
        }
        return keys;
    }

    // Takes a key event; gives whether it was a key of the program's.
    takeEvent(event) {
        const key = PageKeyboard.keyOfEvent(event, this.byteOfGlyph);
        if (key === null) return false;
        this.press(key);
        return true;
    }

    typeText(text) {
        for (const key of PageKeyboard.keysOfText(text, this.byteOfGlyph)) this.press(key);
    }

    press(key) {
        if (this.waiting) {
            const wake = this.waiting;
            this.waiting = null;
            wake(key);
        } else {
            this.buffer.push(key);
        }
    }

    keyWaiting() {
        return this.buffer.length > 0;
    }

    // The next key, when it comes.
    takeKey() {
        if (this.onTake) this.onTake();
        const now = performance.now();
        if (this.buffer.length > 0) {
            this.lastTaken = now;
            return Promise.resolve(this.buffer.shift());
        }
        this.busyFor = now - this.lastTaken;
        return new Promise((wake) => {
            this.waiting = (key) => {
                this.lastTaken = performance.now();
                wake(key);
            };
        });
    }

    // Whether the program waits for a key that has not come.
    idle() {
        return this.waiting !== null && this.buffer.length === 0;
    }

    discardTypeAhead() {
        this.buffer.length = 0;
    }
}

window.PageKeyboard = PageKeyboard;
window.PcKey = PcKey;
