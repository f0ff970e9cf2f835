// The page's screen: the display memory drawn as a grid of W x 25 cells, each
// a code page 437 glyph in one of the 16 VGA colours on its background, with
// the cursor over a cell and the rows that scrolled off the top kept above
// the grid as a history that can be scrolled. The program sends only the
// rows that changed (platform/web/page_screen.cpp).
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
        this.cells = [];
        for (let row = 0; row < height; ++row) {
            const line = document.createElement("div");
            line.className = "row";
            const cells = [];
            for (let column = 0; column < width; ++column) {
                const cell = document.createElement("span");
                cell.className = "f7 b0";
                cell.textContent = " ";
                line.appendChild(cell);
                cells.push(cell);
            }
            this.grid.appendChild(line);
            this.rows.push(line);
            this.cells.push(cells);
        }
        this.cursor = document.createElement("div");
        this.cursor.className = "cursor";
        this.cursor.hidden = true;
        this.grid.appendChild(this.cursor);
        container.append(this.history, this.grid);
        this.announced = "";
        this.onWaitForKey = null;
    }

    // The look of one cell: the foreground's class, the background's, and
    // blinking for the attribute's top bit.
    static classOf(attribute) {
        const blink = attribute & 0x80 ? " blink" : "";
        return "f" + (attribute & 0x0f) + " b" + ((attribute >> 4) & 0x07) + blink;
    }

    // row counts from 1; bytes holds (character, attribute) for each cell.
    drawRow(row, bytes) {
        const cells = this.cells[row - 1];
        for (let column = 0; column < this.width; ++column) {
            const glyph = this.glyphs[bytes[2 * column]];
            const look = PageScreen.classOf(bytes[2 * column + 1]);
            const cell = cells[column];
            if (cell.textContent !== glyph) cell.textContent = glyph;
            if (cell.className !== look) cell.className = look;
        }
    }

    // Rows that scrolled off the top, oldest first, each as drawRow takes it.
    addHistory(bytes, rows) {
        const rowBytes = 2 * this.width;
        const added = document.createDocumentFragment();
        for (let row = 0; row < rows; ++row) {
            added.appendChild(this.historyRow(bytes.subarray(row * rowBytes, (row + 1) * rowBytes)));
        }
        this.history.appendChild(added);
        let excess = this.history.childElementCount - this.historyRowsKept;
        while (excess-- > 0) this.history.firstElementChild.remove();
        // As a terminal does on output, the view follows the screen.
        this.container.scrollTop = this.container.scrollHeight;
    }

    // A row of the history: one span for each run of cells in one look.
    historyRow(bytes) {
        const line = document.createElement("div");
        line.className = "row";
        let run = "";
        let look = null;
        const flush = () => {
            if (run === "") return;
            const span = document.createElement("span");
            span.className = look;
            span.textContent = run;
            line.appendChild(span);
            run = "";
        };
        for (let column = 0; column < this.width; ++column) {
            const cellLook = PageScreen.classOf(bytes[2 * column + 1]);
            if (cellLook !== look) {
                flush();
                look = cellLook;
            }
            run += this.glyphs[bytes[2 * column]];
        }
        flush();
        return line;
    }

    // shape: 0 hidden, 1 underline (overwrite), 2 block over the lower half (insert).
    showCursor(row, column, shape) {
        this.cursor.hidden = shape === 0;
        this.cursor.classList.toggle("insert", shape === 2);
        this.cursor.style.setProperty("--row", row - 1);
        this.cursor.style.setProperty("--column", column - 1);
        this.cursorRow = row;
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
        return this.cells[row - 1].map((cell) => cell.textContent).join("");
    }

    // The whole screen as text, a row a line, for the controls and the tests.
    text() {
        const lines = [];
        for (let row = 1; row <= this.height; ++row) lines.push(this.rowText(row));
        return lines.join("\n");
    }
}

window.PageScreen = PageScreen;
