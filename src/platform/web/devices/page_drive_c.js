// Drive C of the page: the files of its root directory, by upper-case name,
// in the browser's storage (IndexedDB), shared by every tab of the page.
//
// A file is kept in blocks of 128 bytes, so that a line costs the same at
// any size of the file: its record in the store "files" holds its size, its
// last one or two blocks (from 128 to 255 bytes, or the whole of a smaller
// file: always its last 128 bytes) and a count of the writes it has had;
// every block before those is a record of its own in the same store, under
// [name, block number]. An append reads the record and stores it again
// (with a block that has moved out of it, now and then).
//
// Each open of a file is one readwrite transaction of IndexedDB, from the
// open to the write that ends with its commit. The browser runs readwrite
// transactions on the same store one after the other, in every tab of the
// page, so no other tab's line can come between the reading of the file's
// end and the writing of the line: no line is lost or torn, with or without
// any lock. The transaction stays open while the program reads and writes
// because the program goes on in the microtasks of each request's success,
// before the browser ends the transaction. Should a browser end it sooner,
// the open carries on in a new transaction that first checks that no write
// has come between (the count of writes); one that has is the sharing
// violation, never a lost line.
"use strict";

// The outcomes the program reads (platform/web/devices/page_drive_c.cpp).
const DriveOutcome = { Stored: 0, Missing: 1, NoRoom: 2, Changed: 3, Failed: 4 };

const blockSize = 128;
const store = "files";

// The number of full blocks that a file of the size keeps apart from its
// record: all but the last full one, so that the record always holds the
// last 128 bytes at least.
function blocksApart(size) {
    return Math.max(0, Math.floor(size / blockSize) - 1);
}

// One open of a file: what the program has read of it, and the transaction
// it runs in.
class OpenStoredFile {
    constructor(drive, name, transaction, record) {
        this.drive = drive;
        this.name = name;
        this.transaction = transaction;
        this.record = record;  // { size, end, writes }: end holds the bytes after the blocks apart
        this.blocks = new Map();  // blocks apart read, by number
    }

    get size() {
        return this.record.size;
    }

    // The bytes of a block as the file has them now, when they are at hand:
    // from the record's end, or a block apart once read.
    blockAtHand(number) {
        const apart = blocksApart(this.record.size);
        if (number < apart) return this.blocks.get(number) || null;
        const from = (number - apart) * blockSize;
        return this.record.end.subarray(Math.min(from, this.record.end.length),
                                        Math.min(from + blockSize, this.record.end.length));
    }

    // The blocks apart that the bytes from position to position + length
    // touch and that have not been read.
    blocksMissing(position, length) {
        const missing = [];
        const last = Math.min(Math.floor((position + Math.max(length, 1) - 1) / blockSize),
                              blocksApart(this.record.size) - 1);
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

    // Makes requests (makeRequest(files) makes them and gives the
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
            const got = await this.request((files) => {
                let request = null;
                for (const number of missing) {
                    const block = files.get([this.name, number]);
                    block.onsuccess = () => this.blocks.set(number, block.result || new Uint8Array(blockSize));
                    request = block;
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
        const oldSize = this.record.size;
        const start = Math.min(position, oldSize);
        const loaded = await this.load(start, position + bytes.length - start);
        if (loaded !== DriveOutcome.Stored) return loaded;
        try {
            // The bytes from the first block the write touches (or the
            // record's end, when that starts earlier) to the new end.
            const size = Math.max(oldSize, position + bytes.length);
            const first = Math.min(Math.floor(start / blockSize), blocksApart(oldSize));
            const changed = new Uint8Array(size - first * blockSize);
            for (let number = first; number * blockSize < oldSize; ++number) {
                changed.set(this.blockAtHand(number), (number - first) * blockSize);
            }
            changed.set(bytes, position - first * blockSize);
            const apart = blocksApart(size);
            const record = { size, end: changed.slice((apart - first) * blockSize), writes: this.record.writes + 1 };
            const newBlocks = [];
            for (let number = first; number < apart; ++number) {
                newBlocks.push([number, changed.slice((number - first) * blockSize, (number - first + 1) * blockSize)]);
            }
            const stored = await this.request((files) => {
                for (const [number, block] of newBlocks) files.put(block, [this.name, number]);
                const put = files.put(record, this.name);
                // Nothing more comes in this transaction: the browser may
                // commit it with the put rather than after it.
                this.transaction.commit();
                return put;
            });
            if (stored === null) return DriveOutcome.Changed;
            const outcome = await this.transaction.done;
            this.transaction = null;
            if (outcome !== DriveOutcome.Stored) return outcome;
            this.record = record;
            for (const [number, block] of newBlocks) this.blocks.set(number, block);
            this.drive.written(this.name, bytes);
            return DriveOutcome.Stored;
        } catch (error) {
            // Nothing of the write may stay: the transaction is given up, and
            // its end or the error tells why it failed.
            const transaction = this.transaction;
            this.transaction = null;
            if (!transaction) return PageDriveC.outcomeOf(error);
            transaction.abort();
            const outcome = await transaction.done;
            return outcome === DriveOutcome.NoRoom ? outcome : PageDriveC.outcomeOf(error);
        }
    }
}

// A transaction of IndexedDB as promises: each request's result, and its end.
class StorageTransaction {
    constructor(database, mode) {
        this.finished = false;
        this.transaction = database.transaction(store, mode);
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

    abort() {
        try {
            this.transaction.abort();
        } catch (error) {
            // It has ended already.
        }
    }

    // Asks the browser to commit once the requests made have been carried out.
    commit() {
        if (this.transaction.commit) this.transaction.commit();
    }

    // makeRequest(files) makes the requests; the promise of the result
    // of the one it gives, resolved in that request's success, while the
    // transaction can still take requests.
    request(makeRequest) {
        return new Promise((resolve, reject) => {
            const request = makeRequest(this.transaction.objectStore(store));
            request.addEventListener("success", () => resolve(request.result));
            request.addEventListener("error", () => reject(request.error));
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
            request.addEventListener("success", () => resolve(request.result));
            request.addEventListener("error", () => reject(request.error));
            request.onblocked = () => {};
        });
        let database = await open();
        if (!database.objectStoreNames.contains(store) || database.objectStoreNames.contains("drive_c")) {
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
        if (!database.objectStoreNames.contains(store)) database.createObjectStore(store);
        if (!database.objectStoreNames.contains("drive_c")) return;
        const files = transaction.objectStore(store);
        const walk = transaction.objectStore("drive_c").openCursor();
        walk.onsuccess = () => {
            const cursor = walk.result;
            if (!cursor) {
                database.deleteObjectStore("drive_c");
                return;
            }
            const bytes = new Uint8Array(cursor.value);
            const apart = blocksApart(bytes.length);
            for (let number = 0; number < apart; ++number) {
                files.put(bytes.slice(number * blockSize, (number + 1) * blockSize), [cursor.key, number]);
            }
            files.put({ size: bytes.length, end: bytes.slice(apart * blockSize), writes: 0 }, cursor.key);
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
                record = { size: 0, end: new Uint8Array(0), writes: 0 };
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
            transaction.request((files) => files.getAll(range)),
        ]).catch(() => {
            throw new Error("the browser's storage could not be read");
        });
        if (record === undefined) return null;
        const bytes = new Uint8Array(record.size);
        const apart = blocksApart(record.size);
        for (let number = 0; number < apart && number < blocks.length; ++number) bytes.set(blocks[number], number * blockSize);
        bytes.set(record.end, apart * blockSize);
        return bytes;
    }

    // Removes the file, in one transaction.
    async remove(name) {
        const transaction = await this.transaction("readwrite");
        transaction.request((files) => files.delete(name)).catch(() => {});
        transaction.request((files) => files.delete(IDBKeyRange.bound([name, 0], [name, Infinity]))).catch(() => {});
        if ((await transaction.done) !== DriveOutcome.Stored) throw new Error("the browser's storage could not be changed");
    }
}

window.PageDriveC = PageDriveC;
window.DriveOutcome = DriveOutcome;
