// The page's typing: key events, text that on-screen keyboards and IMEs put
// into the screen's text input, pastes and the key bar's buttons, all turned
// into the program's keys by the same rules (page_keyboard.js): a typed
// character is its code page 437 byte, one that code page 437 lacks a key
// without a use (the bell).
"use strict";

// What the text input holds between events: one blank, so that a phone's
// Backspace has something to delete (some on-screen keyboards send nothing
// for an empty input) and every change shows as a difference from it.
const inputRest = " ";

// The key bar's keys, and those of the controls' key buttons.
const buttonKeys = {
    escape: PcKey.typed(27), tab: PcKey.typed(9), enter: PcKey.typed(13),
    left: PcKey.extended(PcScan.Left), right: PcKey.extended(PcScan.Right),
    up: PcKey.extended(PcScan.Up), down: PcKey.extended(PcScan.Down),
    home: PcKey.extended(PcScan.Home), end: PcKey.extended(PcScan.End),
    insert: PcKey.extended(PcScan.Insert), delete: PcKey.extended(PcScan.Delete),
    "ctrl-break": PcKey.ctrlBreak, "ctrl-t": PcKey.typed(20), "ctrl-w": PcKey.typed(23),
};

// The keys of an edit that an input event names, or null for one that is
// no typing (an IME's text while it is composed, a paste: both come whole).
function keysOfEdit(event, keyboard) {
    switch (event.inputType) {
        case "insertText":
        case "insertReplacementText":
            return PageKeyboard.keysOfText(event.data || "", keyboard.byteOfGlyph);
        case "insertLineBreak":
        case "insertParagraph":
            return [PcKey.typed(13)];
        case "deleteContentBackward":
        case "deleteWordBackward":
        case "deleteSoftLineBackward":
            return [PcKey.typed(8)];
        case "deleteContentForward":
        case "deleteWordForward":
            return [PcKey.extended(PcScan.Delete)];
        default:
            return null;
    }
}

class PageTyping {
    // accepting(): whether the program takes keys now.
    constructor(frame, input, keyboard, accepting) {
        this.frame = frame;
        this.input = input;
        this.keyboard = keyboard;
        this.accepting = accepting;
        this.rest();
        frame.addEventListener("keydown", (event) => this.keyDown(event));
        frame.addEventListener("paste", (event) => {
            event.preventDefault();
            if (this.accepting()) keyboard.typeText(event.clipboardData.getData("text"));
        });
        input.addEventListener("beforeinput", (event) => this.beforeInput(event));
        input.addEventListener("input", (event) => this.afterInput(event));
        input.addEventListener("compositionend", (event) => {
            this.type(PageKeyboard.keysOfText(event.data || "", keyboard.byteOfGlyph));
            this.rest();
        });
        // A tap or click on the screen is typing on it.
        frame.addEventListener("click", () => this.focus());
        for (const button of document.querySelectorAll("[data-key]")) {
            // The focus stays in the text input, so a phone keeps its keyboard open.
            button.addEventListener("pointerdown", (event) => {
                if (button.closest("#key-bar")) event.preventDefault();
            });
            button.addEventListener("click", () => {
                this.type([buttonKeys[button.dataset.key]]);
                this.focus();
            });
        }
    }

    focus() {
        this.input.focus({ preventScroll: true });
    }

    rest() {
        this.input.value = inputRest;
        this.input.setSelectionRange(inputRest.length, inputRest.length);
    }

    type(keys) {
        if (!this.accepting()) return;
        for (const key of keys) this.keyboard.press(key);
    }

    keyDown(event) {
        if (event.key === "F6" && !event.ctrlKey && !event.altKey) {
            event.preventDefault();
            document.querySelector("aside button").focus();
            return;
        }
        // A key that is the PC's is taken here, and its text never reaches
        // the input; others (an IME's, a dead key, a phone's) come as text.
        const key = PageKeyboard.keyOfEvent(event, this.keyboard.byteOfGlyph);
        if (key === null) return;
        event.preventDefault();
        this.type([key]);
    }

    beforeInput(event) {
        if (event.isComposing || !event.cancelable) return;  // taken when composed, or from what changed
        const keys = keysOfEdit(event, this.keyboard);
        if (keys === null) return;
        event.preventDefault();
        this.type(keys);
    }

    // The edit the browser made itself (an on-screen keyboard whose edits
    // cannot be cancelled): the difference from the resting text.
    afterInput(event) {
        if (event.isComposing) return;
        const value = this.input.value;
        if (value !== inputRest) {
            if (value.startsWith(inputRest)) {
                this.type(PageKeyboard.keysOfText(value.slice(inputRest.length), this.keyboard.byteOfGlyph));
            } else if (value.length < inputRest.length) {
                this.type([PcKey.typed(8)]);
            } else {
                this.type(PageKeyboard.keysOfText(value, this.keyboard.byteOfGlyph));
            }
        }
        this.rest();
    }
}

window.PageTyping = PageTyping;
