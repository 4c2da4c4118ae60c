// The table records, shared by the table and iterator sources.
#ifndef ZOR_OBJECTS_TABLEIMPL_H
#define ZOR_OBJECTS_TABLEIMPL_H

#include <leveldb/c.h>
#include "zor/table.h"

struct gShare;

struct gTable {
    gRepository *owner; // borrowed; NULL when opened by path
    leveldb_t *db;
    gOid id;            // zero when opened by path
    wchar_t *path;
    gShare *lock;       // held exclusively while the table is open
    bool unsynced;      // written since the last synced write
};

struct gTableIter {
    leveldb_iterator_t *it;
    gSlice key;   // views into the iterator's memory
    gSlice value;
};

// LevelDB's defaults, made once and shared by every table.
const leveldb_readoptions_t *xTableReadOptions();
const leveldb_writeoptions_t *xTableWriteOptions();
// A write that reaches the disk, with every write before it, when the
// library syncs (system/io.h); the defaults otherwise.
const leveldb_writeoptions_t *xTableSyncOptions();

#endif
