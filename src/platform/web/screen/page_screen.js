// The page's screen: the display memory drawn as a grid of W x 25 cells, each
// a code page 437 glyph in one of the 16 VGA colours on its background, with
// the cursor over a cell and the rows that scrolled off the top kept above
// the grid as a history that can be scrolled. The program sends only the
// rows that changed (platform/web/screen/page_screen.cpp).
//
// A row is drawn as runs of cells in one look, each run a span of its
// characters; a glyph outside ASCII is a span of its own one cell wide, so
// that a glyph from another font never shifts the cells after it. Whole rows
// of markup are what the page takes in fastest.
"use strict";

class PageScreen {
    // glyphs: the 256 characters that show the bytes of code page 437.
    constructor(container, width, height, glyphs) {
        this.width = width;
        this.height = height;
        this.glyphs = glyphs;
        this.historyRowsKept = 1000;
        this.bells = 0;
        this.container = container;
        container.replaceChildren();
        container.style.setProperty("--columns", width);
        this.history = document.createElement("div");
        this.history.className = "history";
        this.grid = document.createElement("div");
        this.grid.className = "grid";
        this.rows = [];
        this.shown = [];  // each row's markup as drawn
        const blank = new Uint8Array(2 * width);
        for (let column = 0; column < width; ++column) blank.set([32, 7], 2 * column);
        for (let row = 0; row < height; ++row) {
            const line = document.createElement("div");
            line.className = "row";
            this.grid.appendChild(line);
            this.rows.push(line);
            this.shown.push("");
            this.drawRow(row + 1, blank);
        }
        this.cursor = document.createElement("div");
        this.cursor.className = "cursor";
        this.cursor.hidden = true;
        this.grid.appendChild(this.cursor);
        container.append(this.history, this.grid);
        this.pendingHistory = [];
        this.onWaitForKey = null;
    }

    // The look of one cell: the foreground's class, the background's, and
    // blinking for the attribute's top bit.
    static classOf(attribute) {
        const blink = attribute & 0x80 ? " blink" : "";
        return "f" + (attribute & 0x0f) + " b" + ((attribute >> 4) & 0x07) + blink;
    }

    // The markup of a row; bytes holds (character, attribute) for each cell.
    markupOf(bytes) {
        let markup = "";
        let run = "";
        let runAttribute = -1;
        const endRun = () => {
            if (run !== "") markup += '<span class="' + PageScreen.classOf(runAttribute) + '">' + run + "</span>";
            run = "";
        };
        for (let column = 0; column < this.width; ++column) {
            const byte = bytes[2 * column];
            const attribute = bytes[2 * column + 1];
            if (byte >= 0x20 && byte < 0x7f) {
                if (attribute !== runAttribute) {
                    endRun();
                    runAttribute = attribute;
                }
                run += PageScreen.escaped[byte] || this.glyphs[byte];
            } else {
                endRun();
                runAttribute = -1;
                markup += '<span class="' + PageScreen.classOf(attribute) + ' cell">' + this.glyphs[byte] + "</span>";
            }
        }
        endRun();
        return markup;
    }

    // row counts from 1.
    drawRow(row, bytes) {
        const markup = this.markupOf(bytes);
        if (markup === this.shown[row - 1]) return;
        this.shown[row - 1] = markup;
        this.rows[row - 1].innerHTML = markup;
    }

    // Rows that scrolled off the top, oldest first, each as drawRow takes it.
    // They are added to the history at the next frame, so that a long
    // listing shows its last screen without waiting for them.
    addHistory(bytes, rows) {
        const rowBytes = 2 * this.width;
        for (let row = Math.max(0, rows - this.historyRowsKept); row < rows; ++row) {
            this.pendingHistory.push(bytes.slice(row * rowBytes, (row + 1) * rowBytes));
        }
        const excess = this.pendingHistory.length - this.historyRowsKept;
        if (excess > 0) this.pendingHistory.splice(0, excess);
        if (this.pendingHistory.length === rows || excess > 0 || !this.historyFrame) {
            if (!this.historyFrame) this.historyFrame = requestAnimationFrame(() => this.showHistory());
        }
    }

    showHistory() {
        this.historyFrame = null;
        let markup = "";
        for (const bytes of this.pendingHistory) markup += '<div class="row">' + this.markupOf(bytes) + "</div>";
        if (this.pendingHistory.length >= this.historyRowsKept) {
            this.history.innerHTML = markup;  // the new rows are all the history keeps
        } else {
            this.history.insertAdjacentHTML("beforeend", markup);
            const excess = this.history.childElementCount - this.historyRowsKept;
            if (excess > 0) {
                const oldest = document.createRange();
                oldest.setStartBefore(this.history.firstElementChild);
                oldest.setEndAfter(this.history.children[excess - 1]);
                oldest.deleteContents();
            }
        }
        this.pendingHistory = [];
        // As a terminal does on output, the view follows the screen.
        this.container.scrollTop = this.container.scrollHeight;
        this.historyShownAt = performance.now();
    }

    // shape: 0 hidden, 1 underline (overwrite), 2 block over the lower half (insert).
    showCursor(row, column, shape) {
        // Unchanged, the cursor is left as drawn: the page is not laid out
        // again while the program works on a file and shows its screen now and then.
        const place = row + "," + column + "," + shape;
        if (place !== this.cursorPlace) {
            this.cursorPlace = place;
            this.cursor.hidden = shape === 0;
            this.cursor.classList.toggle("insert", shape === 2);
            this.cursor.style.setProperty("--row", row - 1);
            this.cursor.style.setProperty("--column", column - 1);
        }
        // The cursor shows while the program waits for a key: the row being
        // typed on is told to screen readers.
        if (shape !== 0 && this.onWaitForKey) this.onWaitForKey(this.rowText(row));
    }

    bell() {
        this.bells += 1;
        PageScreen.tone();
    }

    // A short tone, as the PC's speaker gave: 800 Hz for a tenth of a second.
    static tone() {
        try {
            const Context = window.AudioContext || window.webkitAudioContext;
            if (!Context) return;
            PageScreen.audio = PageScreen.audio || new Context();
            const audio = PageScreen.audio;
            const oscillator = audio.createOscillator();
            const gain = audio.createGain();
            oscillator.type = "square";
            oscillator.frequency.value = 800;
            gain.gain.value = 0.05;
            oscillator.connect(gain).connect(audio.destination);
            oscillator.start();
            oscillator.stop(audio.currentTime + 0.1);
        } catch (error) {
            // A page that may not play sound keeps silent.
        }
    }

    rowText(row) {
        return this.rows[row - 1].textContent;
    }

    // The whole screen as text, a row a line.
    text() {
        return this.rows.map((row) => row.textContent).join("\n");
    }
}

// The bytes whose glyphs markup must escape.
PageScreen.escaped = { 0x26: "&amp;", 0x3c: "&lt;", 0x3e: "&gt;" };

window.PageScreen = PageScreen;
