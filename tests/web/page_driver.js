// Drives the built page in headless Chromium for the page tests: serves the
// page's files on 127.0.0.1 (a free port), opens tabs of one browser, and
// answers requests that come as JSON lines on standard input, one answer line
// each on standard output: {"id", "value"} or {"id", "error"}.
//   node page_driver.js PAGE_DIRECTORY FROZEN_TIME WORK_DIRECTORY
// FROZEN_TIME (UTC, "2026-12-22T13:45:30.250Z") is what Date gives in every
// tab; the browser runs in the UTC time zone, so it is the local time too.
// The browser's profile and the downloads are kept in WORK_DIRECTORY.
"use strict";

const fs = require("fs");
const http = require("http");
const path = require("path");
const readline = require("readline");
const puppeteer = require("puppeteer-core");

const [pageArgument, frozenTime, workDirectory] = process.argv.slice(2);
const pageDirectory = path.resolve(pageArgument);

// The VGA text palette, by the colours' numbers, to read the cells' colours back.
const VGA = ["rgb(0, 0, 0)", "rgb(0, 0, 170)", "rgb(0, 170, 0)", "rgb(0, 170, 170)", "rgb(170, 0, 0)",
             "rgb(170, 0, 170)", "rgb(170, 85, 0)", "rgb(170, 170, 170)", "rgb(85, 85, 85)", "rgb(85, 85, 255)",
             "rgb(85, 255, 85)", "rgb(85, 255, 255)", "rgb(255, 85, 85)", "rgb(255, 85, 255)", "rgb(255, 255, 85)",
             "rgb(255, 255, 255)"];

const contentTypes = { ".html": "text/html", ".js": "text/javascript", ".css": "text/css", ".wasm": "application/wasm",
                       ".webmanifest": "application/manifest+json", ".svg": "image/svg+xml" };
const requested = [];
const sockets = new Set();  // the server's connections, so that the network can be cut
const server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, "http://page").pathname);
    requested.push(name);
    const file = path.join(pageDirectory, path.normalize(name === "/" ? "/index.html" : name));
    fs.readFile(file, (error, data) => {
        if (error || !file.startsWith(pageDirectory + path.sep)) {
            // A page of its own, on the origin, rather than the browser's error page.
            response.writeHead(404, { "content-type": "text/html" });
            response.end("<!DOCTYPE html><title>Not found</title>");
            return;
        }
        response.writeHead(200, { "content-type": contentTypes[path.extname(file)] || "application/octet-stream" });
        response.end(data);
    });
});

// Runs in the page before its scripts: Date gives the frozen time.
function freezeDate(frozen) {
    const RealDate = Date;
    const now = RealDate.parse(frozen);
    class FrozenDate extends RealDate {
        constructor(...values) {
            if (values.length === 0) super(now);
            else super(...values);
        }
        static now() {
            return now;
        }
    }
    window.Date = FrozenDate;
}

const AsyncFunction = (async () => {}).constructor;

let browser;
let address;
// The page's other origins: the same server by another name, whose storage
// is a drive C of its own, and a plain-http host name, an insecure context
// (no Web Locks there, no service workers).
const origins = {};
const tabs = new Map();
const offPage = [];  // requests that went anywhere but the page's own server

async function openTab(name, options = {}) {
    const tab = await browser.newPage();
    tab.on("pageerror", (error) => process.stderr.write(`${name}: page error: ${error.message}\n`));
    const dialogs = [];
    // A dialog (the question before leaving a page) is answered "stay".
    tab.on("dialog", (dialog) => {
        dialogs.push(dialog.type());
        dialog.dismiss().catch(() => {});
    });
    // A plain tab's requests go their own way: through the page's service
    // worker, which request interception would pass by.
    if (!options.plain) await tab.setRequestInterception(true);
    tab.on("request", (request) => {
        if (options.plain) return;
        const url = request.url();
        const own = Object.values(origins).some((origin) => url.startsWith(origin));
        if (own || url.startsWith("blob:") || url.startsWith("data:")) request.continue();
        else {
            offPage.push(url);
            request.abort();
        }
    });
    await tab.emulateTimezone("UTC");
    await tab.evaluateOnNewDocument(freezeDate, frozenTime);
    // A script of the test's, run in the tab before the page's own.
    if (options.scriptFirst) await tab.evaluateOnNewDocument(options.scriptFirst);
    // Content Security Policy violations, for the tests to read.
    await tab.evaluateOnNewDocument(() => {
        window.policyViolations = [];
        document.addEventListener("securitypolicyviolation", (event) => window.policyViolations.push(event.violatedDirective));
    });
    if (options.phone) {
        await tab.setUserAgent("Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/156.0 Mobile Safari/537.36");
        await tab.setViewport({ width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
    } else {
        await tab.setViewport({ width: options.width || 1280, height: options.height || 900,
                                deviceScaleFactor: options.scale || 1 });
    }
    const downloads = path.join(workDirectory, "downloads-" + name);
    fs.mkdirSync(downloads, { recursive: true });
    const session = await tab.createCDPSession();
    await session.send("Browser.setDownloadBehavior", { behavior: "allow", downloadPath: downloads });
    tabs.set(name, { tab, downloads, dialogs, session });
    front = name;
    const origin = origins[options.origin || "page"];
    if (options.before) {
        // A script run on the origin before the page first loads there.
        await tab.goto(origin + "nothing-here");
        await tab.evaluate(new AsyncFunction(options.before));
    }
    await tab.goto(origin);
    await waitRunning(tab);
    return true;
}

async function waitRunning(tab) {
    await tab.waitForFunction(() => window.quendrilvasteumPage && window.quendrilvasteumPage.state === "running",
                              { timeout: 20000, polling: 50 });
}

let front = null;

// The tab, brought to the front first when another was: a tab behind others
// draws nothing, and clicks and screenshots wait for it to draw.
async function tabOf(name) {
    const found = tabs.get(name);
    if (!found) throw new Error("no tab " + name);
    if (front !== name) {
        await found.tab.bringToFront();
        front = name;
    }
    return found;
}

// The screen as the page shows it: for every cell its character, and the
// numbers of the VGA colours of its text and background; the cursor's cell
// by where it is drawn, and whether it shows.
async function readScreen(tab) {
    return tab.evaluate((palette) => {
        const colour = (value) => palette.indexOf(value);
        const rows = [...document.querySelectorAll("#screen .grid .row")];
        // Every character of a row's runs is a cell, in the colours its run shows.
        const cells = rows.map((row) => [...row.children].flatMap((run) => {
            const style = getComputedStyle(run);
            return [...run.textContent].map((character) => [character, colour(style.color), colour(style.backgroundColor)]);
        }));
        // The cursor's cell: where its middle is drawn, in cells of the row's width.
        const cursor = document.querySelector("#screen .cursor");
        let place = [0, 0];
        const shown = !cursor.hidden && getComputedStyle(cursor).display !== "none";
        if (shown) {
            const drawn = cursor.getBoundingClientRect();
            const x = drawn.left + drawn.width / 2;
            const y = drawn.top + drawn.height / 2;
            rows.forEach((row, r) => {
                const box = row.getBoundingClientRect();
                const cellWidth = box.width / cells[r].length;
                if (y >= box.top && y < box.bottom && x >= box.left && x < box.right) {
                    place = [r + 1, Math.floor((x - box.left) / cellWidth) + 1];
                }
            });
        }
        const page = window.quendrilvasteumPage;
        return { cells, cursor: [place[0], place[1], shown], insert: cursor.classList.contains("insert"),
                 state: page.state, exitCode: page.exitCode, bells: page.screen.bells,
                 history: document.querySelectorAll("#screen .history .row").length };
    }, VGA);
}

// The file's bytes as the browser's storage holds them, read past the page's
// own code: the record of the file (its size and its end) and the blocks
// before that end, each under [name, number] in the same store.
async function storedFile(tab, name) {
    return tab.evaluate((fileName) => new Promise((resolve, reject) => {
        const opening = indexedDB.open("quendrilvasteum");
        // Reading makes no database where there is none.
        opening.onupgradeneeded = () => opening.transaction.abort();
        opening.onerror = () => (opening.error && opening.error.name === "AbortError" ? resolve(null) : reject(opening.error));
        opening.onsuccess = () => {
            const database = opening.result;
            if (!database.objectStoreNames.contains("files")) {
                resolve(null);
                return;
            }
            const transaction = database.transaction("files");
            const record = transaction.objectStore("files").get(fileName);
            const blocks = transaction.objectStore("files").getAll(IDBKeyRange.bound([fileName, 0], [fileName, Infinity]));
            transaction.oncomplete = () => {
                if (record.result === undefined) {
                    resolve(null);
                    return;
                }
                const bytes = [];
                for (const block of blocks.result) bytes.push(...block);
                bytes.push(...record.result.end);
                resolve(bytes.length === record.result.size ? bytes : { torn: bytes.length, size: record.result.size });
            };
            transaction.onerror = () => reject(transaction.error);
        };
    }), name);
}

// Clicks a control that downloads a file; gives the downloaded file's bytes.
async function download(name, selector, fileName) {
    const { tab, downloads } = await tabOf(name);
    const file = path.join(downloads, fileName);
    fs.rmSync(file, { force: true });
    await tab.click(selector);
    for (let waited = 0; waited < 10000; waited += 50) {
        if (fs.existsSync(file)) return [...fs.readFileSync(file)];
        await new Promise((resolve) => setTimeout(resolve, 50));
    }
    throw new Error("no download " + fileName);
}

// A key by puppeteer's name, with modifiers before it: "Control+ArrowLeft".
async function press(tab, key) {
    const parts = key.split("+");
    const main = parts.pop();
    for (const modifier of parts) await tab.keyboard.down(modifier);
    await tab.keyboard.press(main);
    for (const modifier of parts.reverse()) await tab.keyboard.up(modifier);
}

const operations = {
    open: ({ tab, width, height, scale, phone, plain, origin, before, script_first: scriptFirst }) =>
        openTab(tab, { width, height, scale, phone, plain, origin, before, scriptFirst }),
    // Another origin the tests serve the page from.
    origin: ({ name, url }) => {
        origins[name] = url;
        return true;
    },
    // The network cut: the driver's server stops and drops its connections.
    cut: async () => {
        server.close();
        for (const socket of sockets) socket.destroy();
        return true;
    },
    // Text that an on-screen keyboard or an IME puts in, as a whole or
    // composed first.
    insertText: async ({ tab, text }) => {
        await (await tabOf(tab)).session.send("Input.insertText", { text });
        return true;
    },
    compose: async ({ tab, text }) => {
        const { session } = await tabOf(tab);
        for (let end = 1; end <= text.length; ++end) {
            await session.send("Input.imeSetComposition", { text: text.slice(0, end), selectionStart: end, selectionEnd: end });
        }
        await session.send("Input.insertText", { text });
        return true;
    },
    tap: async ({ tab, selector }) => {
        await (await tabOf(tab)).tab.tap(selector);
        return true;
    },
    // A key as typed at a moment in the past (milliseconds of the page's
    // performance.timeOrigin + performance.now()).
    pressTypedAt: async ({ tab, key, code, keyCode, text, at }) => {
        const { session } = await tabOf(tab);
        const timestamp = at / 1000;
        await session.send("Input.dispatchKeyEvent", { type: "keyDown", key, code, windowsVirtualKeyCode: keyCode, text, timestamp });
        await session.send("Input.dispatchKeyEvent", { type: "keyUp", key, code, windowsVirtualKeyCode: keyCode, timestamp });
        return true;
    },
    // Leaves the page (a reload); gives the dialogs it brought, each answered "stay".
    leave: async ({ tab }) => {
        const { tab: page, dialogs } = await tabOf(tab);
        const before = dialogs.length;
        await page.evaluate(() => setTimeout(() => location.reload(), 0));
        await new Promise((resolve) => setTimeout(resolve, 1000));
        return dialogs.slice(before);
    },
    installability: async ({ tab }) => {
        const { session } = await tabOf(tab);
        const { installabilityErrors } = await session.send("Page.getInstallabilityErrors");
        return installabilityErrors.map((error) => error.errorId);
    },
    reload: async ({ tab }) => {
        const { tab: page } = await tabOf(tab);
        await page.reload();
        await waitRunning(page);
        return true;
    },
    type: async ({ tab, text }) => {
        await (await tabOf(tab)).tab.keyboard.type(text);
        return true;
    },
    press: async ({ tab, keys }) => {
        for (const key of keys) await press((await tabOf(tab)).tab, key);
        return true;
    },
    paste: async ({ tab, text }) => (await tabOf(tab)).tab.evaluate((pasted) => {
        const data = new DataTransfer();
        data.setData("text/plain", pasted);
        document.getElementById("screen").dispatchEvent(new ClipboardEvent("paste", { clipboardData: data, bubbles: true }));
        return true;
    }, text),
    screen: async ({ tab }) => readScreen((await tabOf(tab)).tab),
    stored: async ({ tab, file }) => storedFile((await tabOf(tab)).tab, file),
    download: ({ tab, selector, file }) => download(tab, selector, file),
    click: async ({ tab, selector }) => {
        await (await tabOf(tab)).tab.click(selector);
        return true;
    },
    printout: async ({ tab }) => (await tabOf(tab)).tab.evaluate(() => ({
        shown: !document.getElementById("printout").hidden,
        text: document.getElementById("printout-text").textContent,
    })),
    text: async ({ tab, selector }) => (await tabOf(tab)).tab.$eval(selector, (element) => element.textContent),
    focused: async ({ tab }) => (await tabOf(tab)).tab.evaluate(() => document.activeElement && document.activeElement.id),
    screenshot: async ({ tab, file }) => {
        const element = await (await tabOf(tab)).tab.$("#screen .grid");
        await element.screenshot({ path: file });
        return true;
    },
    // The whole window as it shows now.
    windowShot: async ({ tab, file }) => {
        await (await tabOf(tab)).tab.screenshot({ path: file });
        return true;
    },
    offPage: () => offPage,
    profile: async ({ tab, start }) => {
        const found = await tabOf(tab);
        if (start) {
            found.profiler = await found.tab.createCDPSession();
            await found.profiler.send("Profiler.enable");
            await found.profiler.send("Profiler.start");
            return true;
        }
        const { profile } = await found.profiler.send("Profiler.stop");
        return profile;
    },
    // A script's value in the tab (a promise's, once it settles), for the
    // tests' and the benchmarks' own steps.
    run: async ({ tab, script, argument }) =>
        (await tabOf(tab)).tab.evaluate(new AsyncFunction("argument", script), argument === undefined ? null : argument),
    // For the benchmark: how long the program last ran between keys, whether
    // it waits for a key that has not come, and the memory in use.
    busy: async ({ tab }) => (await tabOf(tab)).tab.evaluate(() => window.quendrilvasteumPage.keyboard.busyFor),
    // From taking the last key to the history's rows drawn, once they are.
    historyShown: async ({ tab }) => (await tabOf(tab)).tab.evaluate(() => {
        const page = window.quendrilvasteumPage;
        const shown = page.screen.historyShownAt;
        return shown > page.keyboard.lastTaken ? shown - page.keyboard.lastTaken : null;
    }),
    idle: async ({ tab }) => (await tabOf(tab)).tab.evaluate(() => window.quendrilvasteumPage.keyboard.idle()),
    memory: async ({ tab }) => {
        const page = (await tabOf(tab)).tab;
        const session = await page.createCDPSession();
        await session.send("HeapProfiler.collectGarbage");
        await session.send("Performance.enable");
        const { metrics } = await session.send("Performance.getMetrics");
        await session.detach();
        const measured = await page.evaluate(() => {
            const used = window.quendrilvasteumPage.memory();
            used.elements = document.getElementsByTagName("*").length;
            return used;
        });
        measured.scriptHeap = metrics.find((metric) => metric.name === "JSHeapUsedSize").value;
        return measured;
    },
};

async function main() {
    server.on("connection", (socket) => {
        sockets.add(socket);
        socket.on("close", () => sockets.delete(socket));
    });
    await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
    const port = server.address().port;
    address = `http://127.0.0.1:${port}/`;
    origins.page = address;
    origins.other = `http://localhost:${port}/`;
    origins.insecure = `http://insecure.test:${port}/`;
    origins.full = `http://full.test:${port}/`;
    origins.blocked = `http://blocked.test:${port}/`;
    browser = await puppeteer.launch({
        executablePath: process.env.CHROMIUM || "/usr/bin/chromium",
        headless: true,
        protocolTimeout: 60000,
        userDataDir: path.join(workDirectory, "profile"),
        // The tests run as root in CI, where Chromium's sandbox cannot start.
        args: ["--no-sandbox", "--no-first-run", "--host-resolver-rules=MAP *.test 127.0.0.1", "--mute-audio", "--disable-background-timer-throttling",
               "--disable-renderer-backgrounding", "--disable-backgrounding-occluded-windows"],
    });
    const lines = readline.createInterface({ input: process.stdin });
    for await (const line of lines) {
        const request = JSON.parse(line);
        let answer;
        try {
            answer = { id: request.id, value: await operations[request.op](request) };
        } catch (error) {
            answer = { id: request.id, error: String(error && error.stack || error) };
        }
        process.stdout.write(JSON.stringify(answer) + "\n");
    }
    await browser.close();
    server.close();
}

main().catch((error) => {
    process.stderr.write(String(error && error.stack || error) + "\n");
    process.exit(1);
});
