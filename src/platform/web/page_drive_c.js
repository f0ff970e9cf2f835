// Drive C of the page: the files of its root directory, by upper-case name,
// in the browser's storage (IndexedDB), shared by every tab of the page.
//
// A file is kept as blocks of 4096 bytes, so that a line costs the same at
// any size of the file: its record in the store "files" holds its size, the
// bytes of its last, partly filled block and a count of the writes it has
// had; each full block is a record of its own in the store "chunks", under
// [name, block number]. An append reads the record (and the block before it
// when the last 128 bytes reach back into it) and stores the record again,
// with a full block now and then.
//
// Each open of a file is one readwrite transaction of IndexedDB, from the
// open to the write that ends with its commit. The browser runs readwrite
// transactions on the same stores one after the other, in every tab of the
// page, so no other tab's line can come between the reading of the file's
// end and the writing of the line: no line is lost or torn, with or without
// any lock. The transaction stays open while the program reads and writes
// because the program goes on in the microtasks of each request's success,
// before the browser ends the transaction. Should a browser end it sooner,
// the open carries on in a new transaction that first checks that no write
// has come between (the count of writes); one that has is the sharing
// violation, never a lost line.
"use strict";

// The outcomes the program reads (platform/web/page_drive_c.cpp).
const DriveOutcome = { Stored: 0, Missing: 1, NoRoom: 2, Changed: 3, Failed: 4 };

const blockSize = 4096;
const stores = ["files", "chunks"];

// One open of a file: what the program has read of it, and the transaction
// it runs in.
class OpenStoredFile {
    constructor(drive, name, transaction, record) {
        this.drive = drive;
        this.name = name;
        this.transaction = transaction;
        this.record = record;  // { size, last, writes }
        this.blocks = new Map();  // full blocks read, by number
    }

    get size() {
        return this.record.size;
    }

    lastBlockNumber() {
        return Math.floor(this.record.size / blockSize);
    }

    // The bytes of a block as the file has them now, when they are at hand:
    // the last block's from the record, a full block's once read.
    blockAtHand(number) {
        if (number >= this.lastBlockNumber()) return number === this.lastBlockNumber() ? this.record.last : new Uint8Array(0);
        return this.blocks.get(number) || null;
    }

    // The full blocks that the bytes from position to position + length touch
    // and that have not been read.
    blocksMissing(position, length) {
        const missing = [];
        const last = Math.min(Math.floor((position + Math.max(length, 1) - 1) / blockSize), this.lastBlockNumber() - 1);
        for (let number = Math.floor(position / blockSize); number <= last; ++number) {
            if (!this.blocks.has(number)) missing.push(number);
        }
        return missing;
    }

    // Copies the file's bytes from position into the array; gives the count,
    // or -1 when a block must be read first.
    readAtHand(position, into) {
        const end = Math.min(this.record.size, position + into.length);
        let at = position;
        while (at < end) {
            const block = this.blockAtHand(Math.floor(at / blockSize));
            if (block === null) return -1;
            const offset = at % blockSize;
            const count = Math.min(end - at, block.length - offset);
            into.set(block.subarray(offset, offset + count), at - position);
            at += count;
        }
        return Math.max(0, end - position);
    }

    // Makes requests (makeRequest(files, chunks) makes them and gives the
    // last) in the open's own transaction while the browser keeps it open,
    // otherwise in a new one in which the file is still as this open knows
    // it; gives the promise of the last one's result, or of null when another
    // write has come between.
    async request(makeRequest) {
        if (this.transaction && !this.transaction.finished) {
            try {
                return await this.transaction.request(makeRequest);
            } catch (error) {
                if (!error || error.name !== "TransactionInactiveError") throw error;
            }
        }
        this.drive.renewed += 1;
        const transaction = await this.drive.transaction("readwrite");
        const record = await transaction.request((files) => files.get(this.name));
        if (!record || record.writes !== this.record.writes || record.size !== this.record.size) return null;
        this.transaction = transaction;
        return transaction.request(makeRequest);
    }

    // Reads the full blocks that the bytes from position to position + length touch.
    async load(position, length) {
        const missing = this.blocksMissing(position, length);
        if (missing.length === 0) return DriveOutcome.Stored;
        try {
            const got = await this.request((files, chunks) => {
                let request = null;
                for (const number of missing) {
                    request = chunks.get([this.name, number]);
                    request.onsuccess = () => this.blocks.set(number, request.result || new Uint8Array(blockSize));
                }
                return request;
            });
            return got === null ? DriveOutcome.Changed : DriveOutcome.Stored;
        } catch (error) {
            return PageDriveC.outcomeOf(error);
        }
    }

    // Writes the bytes at position (a gap after the end is filled with zero
    // bytes) and commits them; gives the outcome.
    async write(position, bytes) {
        if (bytes.length === 0) return DriveOutcome.Stored;
        const start = Math.min(position, this.record.size);
        const loaded = await this.load(start, position + bytes.length - start);
        if (loaded !== DriveOutcome.Stored) return loaded;
        try {
            const size = Math.max(this.record.size, position + bytes.length);
            const lastNumber = Math.floor(size / blockSize);
            const changed = new Map();
            for (let number = Math.floor(start / blockSize); number * blockSize < position + bytes.length; ++number) {
                const block = new Uint8Array(blockSize);
                block.set(this.blockAtHand(number));
                const from = Math.max(position, number * blockSize);
                const to = Math.min(position + bytes.length, (number + 1) * blockSize);
                block.set(bytes.subarray(from - position, to - position), from - number * blockSize);
                changed.set(number, block);
            }
            const record = {
                size,
                last: (changed.get(lastNumber) || this.blockAtHand(lastNumber)).slice(0, size % blockSize),
                writes: this.record.writes + 1,
            };
            const stored = await this.request((files, chunks) => {
                for (const [number, block] of changed) {
                    if (number < lastNumber) chunks.put(block, [this.name, number]);
                }
                return files.put(record, this.name);
            });
            if (stored === null) return DriveOutcome.Changed;
            const outcome = await this.transaction.done;
            this.transaction = null;
            if (outcome !== DriveOutcome.Stored) return outcome;
            this.record = record;
            for (const [number, block] of changed) {
                if (number < lastNumber) this.blocks.set(number, block);
            }
            this.drive.written(this.name, bytes);
            return DriveOutcome.Stored;
        } catch (error) {
            // The transaction has ended without the write: its error tells why.
            const transaction = this.transaction;
            this.transaction = null;
            const outcome = transaction ? await transaction.done : DriveOutcome.Failed;
            return outcome === DriveOutcome.Stored ? PageDriveC.outcomeOf(error) : outcome;
        }
    }
}

// A transaction of IndexedDB as promises: each request's result, and its end.
class StorageTransaction {
    constructor(database, mode) {
        this.finished = false;
        this.transaction = database.transaction(stores, mode);
        this.done = new Promise((resolve) => {
            this.transaction.oncomplete = () => {
                this.finished = true;
                resolve(DriveOutcome.Stored);
            };
            this.transaction.onabort = () => {
                this.finished = true;
                resolve(PageDriveC.outcomeOf(this.transaction.error));
            };
        });
    }

    // makeRequest(files, chunks) makes the requests; the promise of the result
    // of the one it gives, resolved in that request's success, while the
    // transaction can still take requests.
    request(makeRequest) {
        return new Promise((resolve, reject) => {
            const request = makeRequest(this.transaction.objectStore("files"), this.transaction.objectStore("chunks"));
            request.onsuccess = () => resolve(request.result);
            request.onerror = () => reject(request.error);
        });
    }
}

class PageDriveC {
    constructor(databaseName = "quendrilvasteum") {
        this.databaseName = databaseName;
        this.opened = null;
        this.files = new Map();  // the program's open files, by number
        this.nextFile = 1;
        this.onWrite = null;  // (name, bytes) after every write stored
        this.renewed = 0;  // opens that went on in a new transaction
    }

    static outcomeOf(error) {
        if (error && error.name === "QuotaExceededError") return DriveOutcome.NoRoom;
        return DriveOutcome.Failed;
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

    // The database with its stores, made when they are not there (also in a
    // database of this name that some other code made without them). Files
    // that an earlier page kept whole, in the store "drive_c", are moved into
    // blocks on the way.
    async openDatabase() {
        const open = (version) => new Promise((resolve, reject) => {
            const request = version === undefined ? indexedDB.open(this.databaseName)
                                                  : indexedDB.open(this.databaseName, version);
            request.onupgradeneeded = () => PageDriveC.upgrade(request.result, request.transaction);
            request.onsuccess = () => resolve(request.result);
            request.onerror = () => reject(request.error);
            request.onblocked = () => {};
        });
        let database = await open();
        if (stores.some((name) => !database.objectStoreNames.contains(name)) ||
            database.objectStoreNames.contains("drive_c")) {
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

    static upgrade(database, transaction) {
        for (const name of stores) {
            if (!database.objectStoreNames.contains(name)) database.createObjectStore(name);
        }
        if (!database.objectStoreNames.contains("drive_c")) return;
        const files = transaction.objectStore("files");
        const chunks = transaction.objectStore("chunks");
        const walk = transaction.objectStore("drive_c").openCursor();
        walk.onsuccess = () => {
            const cursor = walk.result;
            if (!cursor) {
                database.deleteObjectStore("drive_c");
                return;
            }
            const bytes = new Uint8Array(cursor.value);
            const full = Math.floor(bytes.length / blockSize);
            for (let number = 0; number < full; ++number) {
                chunks.put(bytes.slice(number * blockSize, (number + 1) * blockSize), [cursor.key, number]);
            }
            files.put({ size: bytes.length, last: bytes.slice(full * blockSize), writes: 0 }, cursor.key);
            cursor.continue();
        };
    }

    async transaction(mode) {
        return new StorageTransaction(await this.database(), mode);
    }

    // Whether the browser lets the page keep files at all.
    async usable() {
        try {
            await this.database();
            return true;
        } catch (error) {
            return false;
        }
    }

    // Opens the file (creating it, empty, when asked and it is missing; an
    // existing file is never emptied); gives the open's number, or
    // -DriveOutcome.Missing or another outcome, negated.
    async open(name, create) {
        try {
            const transaction = await this.transaction("readwrite");
            let record = await transaction.request((files) => files.get(name));
            if (record === undefined) {
                if (!create) return -DriveOutcome.Missing;
                record = { size: 0, last: new Uint8Array(0), writes: 0 };
                transaction.request((files) => files.add(record, name)).catch(() => {});
                const outcome = await transaction.done;
                if (outcome !== DriveOutcome.Stored) return -outcome;
            }
            const number = this.nextFile++;
            this.files.set(number, new OpenStoredFile(this, name, transaction, record));
            return number;
        } catch (error) {
            return -PageDriveC.outcomeOf(error);
        }
    }

    file(number) {
        return this.files.get(number);
    }

    close(number) {
        this.files.delete(number);
    }

    written(name, bytes) {
        if (this.onWrite) this.onWrite(name, bytes);
    }

    // For the page's controls: the file's bytes (null when there is none),
    // read in one transaction.
    async readWhole(name) {
        let transaction;
        try {
            transaction = await this.transaction("readonly");
        } catch (error) {
            throw new Error("the browser's storage is not available to this page");
        }
        const range = IDBKeyRange.bound([name, 0], [name, Infinity]);
        const [record, blocks] = await Promise.all([
            transaction.request((files) => files.get(name)),
            transaction.request((files, chunks) => chunks.getAll(range)),
        ]).catch(() => {
            throw new Error("the browser's storage could not be read");
        });
        if (record === undefined) return null;
        const bytes = new Uint8Array(record.size);
        const full = Math.floor(record.size / blockSize);
        for (let number = 0; number < full && number < blocks.length; ++number) bytes.set(blocks[number], number * blockSize);
        bytes.set(record.last, full * blockSize);
        return bytes;
    }

    // Removes the file, in one transaction.
    async remove(name) {
        const transaction = await this.transaction("readwrite");
        transaction.request((files) => files.delete(name)).catch(() => {});
        transaction.request((files, chunks) => chunks.delete(IDBKeyRange.bound([name, 0], [name, Infinity]))).catch(() => {});
        if ((await transaction.done) !== DriveOutcome.Stored) throw new Error("the browser's storage could not be changed");
    }
}

window.PageDriveC = PageDriveC;
window.DriveOutcome = DriveOutcome;
