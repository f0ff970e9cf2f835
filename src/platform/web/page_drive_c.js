// Drive C of the page: the files of its root directory, by upper-case name,
// in the browser's storage (IndexedDB), shared by every tab of the page. An
// open of a file holds a lock on it (the Web Locks API), which other tabs wait
// for, so that two tabs appending at once lose no line
// (platform/web/page_drive_c.cpp).
"use strict";

// The outcomes the program reads (platform/web/page_drive_c.cpp).
const DriveOutcome = { Stored: 0, Missing: 1, NoRoom: 2, Failed: 4 };

class PageDriveC {
    constructor(databaseName = "quendrilvasteum") {
        this.databaseName = databaseName;
        this.opened = null;
        this.locks = new Map();  // lock number -> its release
        this.nextLock = 1;
    }

    database() {
        if (!this.opened) {
            this.opened = this.openDatabase();
            this.opened.catch(() => {
                this.opened = null;
            });
        }
        return this.opened;
    }

    // The database with its file store, made when it is not there: also in a
    // database of this name that some other code made without it.
    async openDatabase() {
        const open = (version) => new Promise((resolve, reject) => {
            const request = version === undefined ? indexedDB.open(this.databaseName)
                                                  : indexedDB.open(this.databaseName, version);
            request.onupgradeneeded = () => {
                if (!request.result.objectStoreNames.contains("drive_c")) request.result.createObjectStore("drive_c");
            };
            request.onsuccess = () => resolve(request.result);
            request.onerror = () => reject(request.error);
        });
        let database = await open();
        if (!database.objectStoreNames.contains("drive_c")) {
            const version = database.version + 1;
            database.close();
            database = await open(version);
        }
        // Another tab that needs a newer version gets it: this one opens again.
        database.onversionchange = () => {
            database.close();
            this.opened = null;
        };
        return database;
    }

    // One request on the file store, as a promise of its result.
    async request(mode, makeRequest) {
        const database = await this.database();
        return new Promise((resolve, reject) => {
            const transaction = database.transaction("drive_c", mode);
            const request = makeRequest(transaction.objectStore("drive_c"));
            let result;
            request.onsuccess = () => {
                result = request.result;
            };
            transaction.oncomplete = () => resolve(result);
            transaction.onerror = () => reject(transaction.error || request.error);
            transaction.onabort = () => reject(transaction.error || request.error);
        });
    }

    // Waits up to waitMilliseconds for the file's lock (0: only when free at
    // once); gives the lock's number, or 0 when another tab still holds it.
    lock(name, waitMilliseconds) {
        const number = this.nextLock++;
        if (!navigator.locks) {
            // Without the Web Locks API (an insecure context) only this tab can
            // be sure of the file; the page says so where it starts.
            this.locks.set(number, () => {});
            return Promise.resolve(number);
        }
        return new Promise((resolve) => {
            const options = { mode: "exclusive" };
            let timer = null;
            if (waitMilliseconds <= 0) {
                options.ifAvailable = true;
            } else {
                const abort = new AbortController();
                options.signal = abort.signal;
                timer = setTimeout(() => abort.abort(), waitMilliseconds);
            }
            navigator.locks
                .request("quendrilvasteum drive C " + name, options, (lock) => {
                    if (timer !== null) clearTimeout(timer);
                    if (!lock) {
                        resolve(0);
                        return undefined;
                    }
                    return new Promise((release) => {
                        this.locks.set(number, release);
                        resolve(number);
                    });
                })
                .catch(() => resolve(0));
        });
    }

    unlock(number) {
        const release = this.locks.get(number);
        this.locks.delete(number);
        if (release) release();
    }

    // The file's bytes, or DriveOutcome.Missing or .Failed.
    async load(name) {
        try {
            const bytes = await this.request("readonly", (files) => files.get(name));
            if (bytes === undefined) return DriveOutcome.Missing;
            return new Uint8Array(bytes);
        } catch (error) {
            return DriveOutcome.Failed;
        }
    }

    async store(name, bytes) {
        try {
            await this.request("readwrite", (files) => files.put(bytes, name));
            return DriveOutcome.Stored;
        } catch (error) {
            return error && error.name === "QuotaExceededError" ? DriveOutcome.NoRoom : DriveOutcome.Failed;
        }
    }

    // For the page's controls: the file's bytes (null when there is none),
    // and removing it; both while holding its lock, as the program does.
    async readWhole(name) {
        const lock = await this.lock(name, 10000);
        if (lock === 0) throw new Error("the file is in use in another tab");
        try {
            const bytes = await this.load(name);
            if (bytes === DriveOutcome.Failed) throw new Error("the browser's storage could not be read");
            return bytes === DriveOutcome.Missing ? null : bytes;
        } finally {
            this.unlock(lock);
        }
    }

    async remove(name) {
        const lock = await this.lock(name, 10000);
        if (lock === 0) throw new Error("the file is in use in another tab");
        try {
            await this.request("readwrite", (files) => files.delete(name));
        } finally {
            this.unlock(lock);
        }
    }
}

window.PageDriveC = PageDriveC;
