// The page: starts the program (quendrilvasteum.js and .wasm) on the page's
// devices, runs it again on request, and works the controls beside the
// screen: the results file in the browser's storage, the printout, the keys
// that the browser keeps for itself.
"use strict";

(function () {
    const screenElement = document.getElementById("screen");
    const statusLine = document.getElementById("status");
    const endedPanel = document.getElementById("ended");
    const resultsMessage = document.getElementById("results-message");
    const resultsName = "RESULTS.TXT";
    const height = 25;

    // What the page shows of itself, for people and for tests.
    const page = {
        state: "starting",
        exitCode: null,
        runs: 0,
        screen: null,
        keyboard: null,
        driveC: new PageDriveC(),
        printout: [],  // the bytes of the last session's print job
        messages: [],
    };
    window.quendrilvasteumPage = page;

    // 80 columns where 80 of the screen's font fit the window, else 40.
    function screenWidth() {
        const probe = document.createElement("span");
        probe.style.font = getComputedStyle(screenElement).font;
        probe.style.position = "absolute";
        probe.style.visibility = "hidden";
        probe.textContent = "0".repeat(80);
        document.body.appendChild(probe);
        const eighty = probe.getBoundingClientRect().width;
        probe.remove();
        return eighty + 40 <= document.documentElement.clientWidth ? 80 : 40;
    }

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

    // The printed bytes as text to read: each line break as a line, each
    // other byte as its code page 437 glyph.
    function printoutText(bytes, glyphs) {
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

    function showPrintout(glyphs) {
        const panel = document.getElementById("printout");
        panel.hidden = page.printout.length === 0;
        document.getElementById("printout-text").textContent = printoutText(page.printout, glyphs);
    }

    async function start() {
        const program = await createQuendrilvasteum();
        // The memory the program uses, for the benchmark of many passes.
        page.memory = () => ({ wasmMemory: program.HEAP8.length });
        const glyphs = [];
        for (let byte = 0; byte < 256; ++byte) glyphs.push(String.fromCodePoint(program._quendrilvasteumGlyphOf(byte)));
        const keyboard = new PageKeyboard((character) => program._quendrilvasteumByteOfGlyph(character));
        page.keyboard = keyboard;
        let jobs = [];
        program.page = {
            screen: null,
            keyboard,
            driveC: page.driveC,
            printer: { job: (bytes) => jobs.push(bytes) },
            hostMessage: showMessage,
        };

        screenElement.addEventListener("keydown", (event) => {
            if (event.key === "F6" && !event.ctrlKey && !event.altKey) {
                event.preventDefault();
                document.querySelector("aside button").focus();
                return;
            }
            if (page.state === "running" && keyboard.takeEvent(event)) event.preventDefault();
        });
        screenElement.addEventListener("paste", (event) => {
            event.preventDefault();
            if (page.state === "running") keyboard.typeText(event.clipboardData.getData("text"));
        });
        screenElement.addEventListener("click", () => screenElement.focus());
        const buttonKeys = { "ctrl-break": PcKey.ctrlBreak, "ctrl-t": PcKey.typed(20), "ctrl-w": PcKey.typed(23) };
        for (const button of document.querySelectorAll("[data-key]")) {
            button.addEventListener("click", () => {
                if (page.state === "running") keyboard.press(buttonKeys[button.dataset.key]);
                screenElement.focus();
            });
        }

        const typing = document.getElementById("typing");
        async function run() {
            jobs = [];
            page.printout = [];
            showPrintout(glyphs);
            endedPanel.hidden = true;
            keyboard.discardTypeAhead();
            const screen = new PageScreen(screenElement, screenWidth(), height, glyphs);
            screen.onWaitForKey = (row) => {
                const text = row.trimEnd();
                if (text !== typing.textContent) typing.textContent = text;
            };
            program.page.screen = screen;
            page.screen = screen;
            page.state = "running";
            page.exitCode = null;
            statusLine.textContent = "Running. Type on the screen.";
            screenElement.focus();
            const exitCode = await program.ccall("quendrilvasteumRun", "number", ["number", "number"],
                                                  [screen.width, height], { async: true });
            const total = jobs.reduce((sum, job) => sum + job.length, 0);
            page.printout = new Uint8Array(total);
            let at = 0;
            for (const job of jobs) {
                page.printout.set(job, at);
                at += job.length;
            }
            showPrintout(glyphs);
            page.exitCode = exitCode;
            page.runs += 1;
            page.state = "ended";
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
        } catch (error) {
            resultsMessage.textContent = "results.txt could not be emptied: " + error.message + ".";
        }
    });

    start().catch((error) => {
        page.state = "failed";
        statusLine.textContent = "The program could not start: " + error;
    });
})();
