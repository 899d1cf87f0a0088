#pragma once
// A SQLite VFS for tests that wraps the default one and injects the faults of a player's device:
// a read-only file, failing writes, a full disk. Tests run as root, where chmod makes nothing
// read-only, so these are simulated here.
//
// While a ScopedSqliteFaultVfs lives it is SQLite's default VFS, so the code under test needs no
// hook; set `faults` to choose what fails (it may change at any time). Close every connection
// opened under it before it ends. One at a time.

#include <sqlite3.h>

#include <atomic>
#include <stdexcept>

namespace testsupport {

struct SqliteFaults {
    // Database files open read-only, as a file without write permission or on a read-only mount
    // does (SQLite then falls back to reading).
    bool readOnly = false;
    // Every write to a database, journal or log fails with an I/O error.
    bool failWrites = false;
    // A write that would make a file longer fails with SQLITE_FULL; overwrites succeed.
    bool diskFull = false;
};

class ScopedSqliteFaultVfs {
public:
    static constexpr const char* kName = "idlemart-test-faults";

    ScopedSqliteFaultVfs() : _real(sqlite3_vfs_find(nullptr)) {
        if (_real == nullptr) throw std::runtime_error("no default SQLite VFS");
        _vfs.iVersion = _real->iVersion < 3 ? _real->iVersion : 3;
        _vfs.szOsFile = static_cast<int>(sizeof(File)) + _real->szOsFile;
        _vfs.mxPathname = _real->mxPathname;
        _vfs.zName = kName;
        _vfs.pAppData = this;
        _vfs.xOpen = &Open;
        _vfs.xDelete = [](sqlite3_vfs* v, const char* name, int syncDir) {
            return Real(v)->xDelete(Real(v), name, syncDir);
        };
        _vfs.xAccess = [](sqlite3_vfs* v, const char* name, int flags, int* out) {
            return Real(v)->xAccess(Real(v), name, flags, out);
        };
        _vfs.xFullPathname = [](sqlite3_vfs* v, const char* name, int size, char* out) {
            return Real(v)->xFullPathname(Real(v), name, size, out);
        };
        _vfs.xDlOpen = [](sqlite3_vfs* v, const char* name) {
            return Real(v)->xDlOpen(Real(v), name);
        };
        _vfs.xDlError = [](sqlite3_vfs* v, int size, char* out) {
            Real(v)->xDlError(Real(v), size, out);
        };
        _vfs.xDlSym = [](sqlite3_vfs* v, void* handle, const char* symbol) {
            return Real(v)->xDlSym(Real(v), handle, symbol);
        };
        _vfs.xDlClose = [](sqlite3_vfs* v, void* handle) { Real(v)->xDlClose(Real(v), handle); };
        _vfs.xRandomness = [](sqlite3_vfs* v, int size, char* out) {
            return Real(v)->xRandomness(Real(v), size, out);
        };
        _vfs.xSleep = [](sqlite3_vfs* v, int micros) { return Real(v)->xSleep(Real(v), micros); };
        _vfs.xCurrentTime = [](sqlite3_vfs* v, double* out) {
            return Real(v)->xCurrentTime(Real(v), out);
        };
        _vfs.xGetLastError = [](sqlite3_vfs* v, int size, char* out) {
            return Real(v)->xGetLastError(Real(v), size, out);
        };
        if (_vfs.iVersion >= 2) {
            _vfs.xCurrentTimeInt64 = [](sqlite3_vfs* v, sqlite3_int64* out) {
                return Real(v)->xCurrentTimeInt64(Real(v), out);
            };
        }
        if (_vfs.iVersion >= 3) {
            _vfs.xSetSystemCall = [](sqlite3_vfs* v, const char* name, sqlite3_syscall_ptr call) {
                return Real(v)->xSetSystemCall(Real(v), name, call);
            };
            _vfs.xGetSystemCall = [](sqlite3_vfs* v, const char* name) {
                return Real(v)->xGetSystemCall(Real(v), name);
            };
            _vfs.xNextSystemCall = [](sqlite3_vfs* v, const char* name) {
                return Real(v)->xNextSystemCall(Real(v), name);
            };
        }
        if (sqlite3_vfs_register(&_vfs, 1) != SQLITE_OK) {
            throw std::runtime_error("cannot register the test VFS");
        }
    }

    ~ScopedSqliteFaultVfs() {
        sqlite3_vfs_register(_real, 1);
        sqlite3_vfs_unregister(&_vfs);
    }

    ScopedSqliteFaultVfs(const ScopedSqliteFaultVfs&) = delete;
    ScopedSqliteFaultVfs& operator=(const ScopedSqliteFaultVfs&) = delete;

    SqliteFaults faults;
    // Writes refused so far, so a test can tell that its fault was really hit.
    std::atomic<int> refusedWrites{0};

private:
    // Our file, with the real VFS's file right behind it in the same allocation (SQLite aligns
    // it to 8 bytes).
    struct File {
        sqlite3_file base;
        ScopedSqliteFaultVfs* owner;
        sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
    };
    static_assert(sizeof(File) % 8 == 0 && alignof(File) <= 8);

    static sqlite3_vfs* Real(sqlite3_vfs* vfs) {
        return static_cast<ScopedSqliteFaultVfs*>(vfs->pAppData)->_real;
    }
    static File* Of(sqlite3_file* file) { return reinterpret_cast<File*>(file); }
    static sqlite3_file* RealOf(sqlite3_file* file) { return Of(file)->real(); }
    static const sqlite3_io_methods* MethodsOf(sqlite3_file* file) {
        return RealOf(file)->pMethods;
    }

    static int Open(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* file, int flags,
                    int* outFlags) {
        auto* self = static_cast<ScopedSqliteFaultVfs*>(vfs->pAppData);
        File* ours = Of(file);
        ours->base.pMethods = nullptr;
        ours->owner = self;
        if (self->faults.readOnly && (flags & SQLITE_OPEN_MAIN_DB) != 0) {
            flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
        }
        const int rc = self->_real->xOpen(self->_real, name, ours->real(), flags, outFlags);
        // SQLite closes a file only when its methods are set.
        if (ours->real()->pMethods != nullptr) ours->base.pMethods = &kMethods;
        return rc;
    }

    static int Write(sqlite3_file* file, const void* data, int size, sqlite3_int64 offset) {
        ScopedSqliteFaultVfs* self = Of(file)->owner;
        if (self->faults.failWrites) {
            ++self->refusedWrites;
            return SQLITE_IOERR_WRITE;
        }
        if (self->faults.diskFull) {
            sqlite3_int64 fileSize = 0;
            const int rc = MethodsOf(file)->xFileSize(RealOf(file), &fileSize);
            if (rc != SQLITE_OK) return rc;
            if (offset + size > fileSize) {
                ++self->refusedWrites;
                return SQLITE_FULL;
            }
        }
        return MethodsOf(file)->xWrite(RealOf(file), data, size, offset);
    }

    static constexpr sqlite3_io_methods kMethods = {
        3,
        [](sqlite3_file* f) {
            const int rc = MethodsOf(f)->xClose(RealOf(f));
            f->pMethods = nullptr;
            return rc;
        },
        [](sqlite3_file* f, void* data, int size, sqlite3_int64 offset) {
            return MethodsOf(f)->xRead(RealOf(f), data, size, offset);
        },
        &Write,
        [](sqlite3_file* f, sqlite3_int64 size) {
            return MethodsOf(f)->xTruncate(RealOf(f), size);
        },
        [](sqlite3_file* f, int flags) { return MethodsOf(f)->xSync(RealOf(f), flags); },
        [](sqlite3_file* f, sqlite3_int64* size) {
            return MethodsOf(f)->xFileSize(RealOf(f), size);
        },
        [](sqlite3_file* f, int lock) { return MethodsOf(f)->xLock(RealOf(f), lock); },
        [](sqlite3_file* f, int lock) { return MethodsOf(f)->xUnlock(RealOf(f), lock); },
        [](sqlite3_file* f, int* out) { return MethodsOf(f)->xCheckReservedLock(RealOf(f), out); },
        [](sqlite3_file* f, int op, void* arg) {
            return MethodsOf(f)->xFileControl(RealOf(f), op, arg);
        },
        [](sqlite3_file* f) { return MethodsOf(f)->xSectorSize(RealOf(f)); },
        [](sqlite3_file* f) { return MethodsOf(f)->xDeviceCharacteristics(RealOf(f)); },
        [](sqlite3_file* f, int page, int size, int extend, void volatile** out) {
            if (MethodsOf(f)->iVersion < 2) return SQLITE_IOERR_SHMMAP;
            return MethodsOf(f)->xShmMap(RealOf(f), page, size, extend, out);
        },
        [](sqlite3_file* f, int offset, int count, int flags) {
            if (MethodsOf(f)->iVersion < 2) return SQLITE_IOERR_SHMLOCK;
            return MethodsOf(f)->xShmLock(RealOf(f), offset, count, flags);
        },
        [](sqlite3_file* f) {
            if (MethodsOf(f)->iVersion >= 2) MethodsOf(f)->xShmBarrier(RealOf(f));
        },
        [](sqlite3_file* f, int deleteFlag) {
            if (MethodsOf(f)->iVersion < 2) return SQLITE_OK;
            return MethodsOf(f)->xShmUnmap(RealOf(f), deleteFlag);
        },
        // Memory-mapped reads stay off so that every access goes through the methods above.
        [](sqlite3_file*, sqlite3_int64, int, void** out) {
            *out = nullptr;
            return SQLITE_OK;
        },
        [](sqlite3_file*, sqlite3_int64, void*) { return SQLITE_OK; },
    };

    sqlite3_vfs* _real;
    sqlite3_vfs _vfs{};
};

}  // namespace testsupport
