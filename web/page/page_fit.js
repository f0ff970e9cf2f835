// The screen fitted to the room it has: its 80 x 25 cells whole, as large as
// the window allows (40 columns only where 80 would be too small to read),
// again whenever the window changes. Each cell is a whole number of the
// display's pixels wide and high, at any device pixel ratio, so the cells
// line up with the pixels and the glyphs stay sharp.
"use strict";

const PageFit = {
    rows: 25,
    lineRatio: 1.25,  // a row's height in ems of the font
    // 80 columns need a font of this many CSS pixels at least.
    readableFont: 10,
    // The width of the history's scroll bar beside the cells.
    scrollBar: 16,
    cellRatio: null,  // a cell's width in ems of the screen's font

    measureCell(screen) {
        if (PageFit.cellRatio) return PageFit.cellRatio;
        const probe = document.createElement("span");
        probe.style.font = "100px " + getComputedStyle(screen).fontFamily;
        probe.style.position = "absolute";
        probe.style.visibility = "hidden";
        probe.style.whiteSpace = "pre";
        probe.textContent = "0".repeat(100);
        document.body.appendChild(probe);
        PageFit.cellRatio = probe.getBoundingClientRect().width / 100 / 100;
        probe.remove();
        return PageFit.cellRatio;
    },

    // The CSS pixels the screen may take: the width of its column of the
    // page, and the height of the window below its top, less the key bar.
    room(frame) {
        const column = frame.parentElement.getBoundingClientRect();
        const viewport = window.visualViewport;
        const height = viewport ? viewport.height : window.innerHeight;
        const bar = document.getElementById("key-bar");
        const barHeight = bar && bar.offsetParent !== null ? bar.getBoundingClientRect().height : 0;
        const top = frame.getBoundingClientRect().top + window.scrollY;
        return {
            width: Math.max(0, column.width - PageFit.scrollBar),
            height: Math.max(0, height - Math.min(top, height / 3) - barHeight - 12),
        };
    },

    largestFont(columns, room, cellRatio) {
        return Math.min(room.width / (columns * cellRatio), room.height / (PageFit.rows * PageFit.lineRatio));
    },

    // The columns of a new run in this room: 80 where they can be read.
    columnsFor(frame, screen) {
        const font = PageFit.largestFont(80, PageFit.room(frame), PageFit.measureCell(screen));
        return font >= PageFit.readableFont ? 80 : 40;
    },

    // Sizes the cells of a screen of the columns for the room.
    apply(frame, screen, columns) {
        const cellRatio = PageFit.measureCell(screen);
        const scale = window.devicePixelRatio || 1;
        const largest = PageFit.largestFont(columns, PageFit.room(frame), cellRatio);
        // Whole device pixels for a cell's width, and for a row's height.
        const cellPixels = Math.max(1, Math.floor(largest * cellRatio * scale));
        const font = cellPixels / scale / cellRatio;
        const rowPixels = Math.max(1, Math.round(font * PageFit.lineRatio * scale));
        screen.style.setProperty("--font-size", font + "px");
        screen.style.setProperty("--cell-width", cellPixels / scale + "px");
        screen.style.setProperty("--row-height", rowPixels / scale + "px");
        screen.style.setProperty("--columns", columns);
    },
};

window.PageFit = PageFit;
