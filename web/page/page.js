// The page: starts the program (quendrilvasteum.js and .wasm) on the page's
// devices, runs it again on request, and works the controls beside the
// screen: the results file in the browser's storage, the printout, the keys
// that the browser keeps for itself. It shows the progress of a long file
// output, and asks before a tab that is writing the file is closed.
"use strict";

(function () {
    const frame = document.getElementById("screen-frame");
    const screenElement = document.getElementById("screen");
    const statusLine = document.getElementById("status");
    const endedPanel = document.getElementById("ended");
    const resultsMessage = document.getElementById("results-message");
    const resultsView = document.getElementById("results-text");
    const viewResults = document.getElementById("view-results");
    const resultsName = "RESULTS.TXT";
    const height = 25;
    const runningText = "Running. Type on the screen.";

    // What the page shows of itself, for people and for tests.
    const page = {
        state: "starting",
        exitCode: null,
        runs: 0,
        screen: null,
        keyboard: null,
        driveC: new PageDriveC(),
        printout: [],  // the bytes of the last print job, until the next one
        messages: [],
        writing: false,  // a file output is under way
        linesWritten: 0,
        endedAt: 0,
    };
    window.quendrilvasteumPage = page;
    let glyphs = null;

    function download(bytes, name) {
        const link = document.createElement("a");
        link.href = URL.createObjectURL(new Blob([bytes], { type: "application/octet-stream" }));
        link.download = name;
        document.body.appendChild(link);
        link.click();
        link.remove();
        setTimeout(() => URL.revokeObjectURL(link.href), 60000);
    }

    function showMessage(text) {
        page.messages.push(text);
        const item = document.createElement("li");
        item.textContent = text;
        document.getElementById("message-list").appendChild(item);
        document.getElementById("messages").hidden = false;
    }

    // Bytes of code page 437 as text to read: each line break as a line,
    // each other byte as its glyph.
    function textOfBytes(bytes) {
        let text = "";
        for (let i = 0; i < bytes.length; ++i) {
            const byte = bytes[i];
            if (byte === 13 || byte === 10) {
                if (byte === 13 && bytes[i + 1] === 10) ++i;
                text += "\n";
            } else {
                text += glyphs[byte];
            }
        }
        return text;
    }

    function showPrintout() {
        document.getElementById("printout").hidden = page.printout.length === 0;
        document.getElementById("printout-text").textContent = textOfBytes(page.printout);
    }

    async function showResults() {
        try {
            const bytes = await page.driveC.readWhole(resultsName);
            resultsView.textContent = bytes === null ? "" : textOfBytes(bytes);
            resultsMessage.textContent = bytes === null ? "There is no results.txt yet." : "";
        } catch (error) {
            resultsMessage.textContent = "results.txt could not be read: " + error.message + ".";
        }
    }

    // The progress of a file output, shown four times a second: each showing
    // is laid out and drawn again, which costs the output time.
    let progressTimer = null;
    function showProgress() {
        progressTimer = null;
        if (page.writing) {
            statusLine.textContent = "Writing c:\\results.txt: " + page.linesWritten.toLocaleString("en") +
                                     " lines so far. Keep this tab open until it is done.";
        }
    }
    page.driveC.onWrite = (name, bytes) => {
        if (!page.writing) {
            page.writing = true;
            page.linesWritten = 0;
        }
        for (const byte of bytes) if (byte === 10) page.linesWritten += 1;
        if (progressTimer === null) progressTimer = setTimeout(showProgress, 250);
    };
    // The file output is over when the program waits for a key again, or ends.
    function writingDone() {
        if (!page.writing) return;
        page.writing = false;
        if (page.state === "running") statusLine.textContent = runningText;
        if (!resultsView.hidden) showResults();
    }
    window.addEventListener("beforeunload", (event) => {
        if (!page.writing) return;
        event.preventDefault();
        event.returnValue = "";
    });

    // Keys typed before the program ended (still on their way when it did)
    // are the program's, not the controls' that the end brings into focus.
    for (const type of ["keydown", "keypress", "keyup"]) {
        window.addEventListener(type, (event) => {
            if (page.state === "ended" && event.timeStamp <= page.endedAt) {
                event.preventDefault();
                event.stopImmediatePropagation();
            }
        }, true);
    }

    async function start() {
        const program = await createQuendrilvasteum();
        // The memory the program uses, for the benchmark of many passes.
        page.memory = () => ({ wasmMemory: program.HEAP8.length });
        glyphs = [];
        for (let byte = 0; byte < 256; ++byte) glyphs.push(String.fromCodePoint(program._quendrilvasteumGlyphOf(byte)));
        const keyboard = new PageKeyboard((character) => program._quendrilvasteumByteOfGlyph(character));
        keyboard.onTake = writingDone;
        page.keyboard = keyboard;
        const typing = new PageTyping(frame, document.getElementById("keys-in"), keyboard,
                                      () => page.state === "running");
        let jobs = [];
        program.page = {
            screen: null,
            keyboard,
            driveC: page.driveC,
            printer: { job: (bytes) => jobs.push(bytes) },
            hostMessage: showMessage,
        };

        let fitFrame = null;
        const refit = () => {
            if (fitFrame !== null) return;
            fitFrame = requestAnimationFrame(() => {
                fitFrame = null;
                if (page.screen) PageFit.apply(frame, screenElement, page.screen.width);
            });
        };
        window.addEventListener("resize", refit);
        if (window.visualViewport) window.visualViewport.addEventListener("resize", refit);

        const typingRow = document.getElementById("typing");
        async function run() {
            jobs = [];
            endedPanel.hidden = true;
            keyboard.discardTypeAhead();
            const width = PageFit.columnsFor(frame, screenElement);
            PageFit.apply(frame, screenElement, width);
            const screen = new PageScreen(screenElement, width, height, glyphs);
            screen.onWaitForKey = (row) => {
                const text = row.trimEnd();
                if (text !== typingRow.textContent) typingRow.textContent = text;
            };
            program.page.screen = screen;
            page.screen = screen;
            page.state = "running";
            page.exitCode = null;
            statusLine.textContent = runningText;
            typing.focus();
            const exitCode = await program.ccall("quendrilvasteumRun", "number", ["number", "number"],
                                                  [screen.width, height], { async: true });
            page.state = "ended";
            page.endedAt = performance.now();
            writingDone();
            if (jobs.length > 0) {
                const total = jobs.reduce((sum, job) => sum + job.length, 0);
                page.printout = new Uint8Array(total);
                let at = 0;
                for (const job of jobs) {
                    page.printout.set(job, at);
                    at += job.length;
                }
                showPrintout();
            }
            page.exitCode = exitCode;
            page.runs += 1;
            statusLine.textContent = "The program has ended.";
            document.getElementById("exit-code").textContent = " (exit code " + exitCode + ")";
            endedPanel.hidden = false;
            document.getElementById("start-again").focus();
        }
        document.getElementById("start-again").addEventListener("click", run);
        document.getElementById("print-printout").addEventListener("click", () => {
            document.body.classList.add("printing");
            window.print();
            document.body.classList.remove("printing");
        });
        document.getElementById("download-printout").addEventListener("click", () => download(page.printout, "printout.txt"));
        page.driveC.usable().then((usable) => {
            page.storage = usable;
            if (!usable) {
                showMessage("This browser does not let the page keep files, so c:\\results.txt cannot be written:" +
                            " output 4 ends with the program's disk error.");
            }
        });
        run();
    }

    viewResults.addEventListener("click", async () => {
        const show = resultsView.hidden;
        resultsView.hidden = !show;
        viewResults.setAttribute("aria-expanded", String(show));
        viewResults.textContent = show ? "Hide results.txt" : "View results.txt";
        if (show) await showResults();
    });
    document.getElementById("download-results").addEventListener("click", async () => {
        try {
            const bytes = await page.driveC.readWhole(resultsName);
            if (bytes === null) {
                resultsMessage.textContent = "There is no results.txt yet.";
                return;
            }
            resultsMessage.textContent = "";
            download(bytes, "results.txt");
        } catch (error) {
            resultsMessage.textContent = "results.txt could not be read: " + error.message + ".";
        }
    });
    const confirmEmpty = document.getElementById("confirm-empty");
    document.getElementById("empty-results").addEventListener("click", () => confirmEmpty.showModal());
    confirmEmpty.addEventListener("close", async () => {
        if (confirmEmpty.returnValue !== "empty") return;
        try {
            await page.driveC.remove(resultsName);
            resultsMessage.textContent = "results.txt is empty.";
            if (!resultsView.hidden) await showResults();
        } catch (error) {
            resultsMessage.textContent = "results.txt could not be emptied: " + error.message + ".";
        }
    });

    // Kept for use offline, where the browser allows it (not on plain http).
    if ("serviceWorker" in navigator) navigator.serviceWorker.register("service_worker.js").catch(() => {});

    start().catch((error) => {
        page.state = "failed";
        statusLine.textContent = "The program could not start: " + error;
    });
})();
