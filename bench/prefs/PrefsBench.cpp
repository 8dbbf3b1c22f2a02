// Stored settings: one committed write and one read of a setting, against the same statements on a
// bare SQLite connection in the same WAL mode, measured in the same run.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/core/Log.h"
#include "platform/prefs/Prefs.h"

namespace {

namespace fs = std::filesystem;

// The process id keeps parallel runs apart. The library may call a benchmark function several
// times, so the database is removed together with its write-ahead log and shared-memory file, and
// each call starts without a table.
fs::path FreshFile(const char* what) {
    fs::path dir = fs::temp_directory_path() / ("tolvar-bench-prefs-" + std::to_string(getpid()));
    fs::create_directories(dir);
    fs::path file = dir / (std::string(what) + ".db");
    for (const char* s : {"", "-wal", "-shm"}) fs::remove(file.string() + s);
    return file;
}

// Owns a connection and two statements prepared once, so that a timed call costs only bind, step
// and reset, with no SQL parsing.
struct Bare {
    sqlite3* db = nullptr;
    sqlite3_stmt* set = nullptr;
    sqlite3_stmt* get = nullptr;
    explicit Bare(const fs::path& file) {
        sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        // In WAL mode with synchronous NORMAL a commit does not wait for the disk; syncing is left
        // to checkpoints. WITHOUT ROWID keeps the row in the key's own tree, so a read is one
        // search.
        sqlite3_exec(db,
                     "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; CREATE TABLE prefs(key TEXT "
                     "PRIMARY KEY NOT NULL, type INTEGER NOT NULL CHECK (type BETWEEN 1 AND 3), value ANY) "
                     "STRICT, WITHOUT ROWID",
                     nullptr, nullptr, nullptr);
        // The first write of a key inserts the row and later ones update it, so the table stays at
        // one row however long the loop runs.
        sqlite3_prepare_v3(db,
                           "INSERT INTO prefs(key, type, value) VALUES (?1, ?2, ?3) ON CONFLICT(key) DO UPDATE "
                           "SET type = excluded.type, value = excluded.value",
                           -1, SQLITE_PREPARE_PERSISTENT, &set, nullptr);
        sqlite3_prepare_v3(db, "SELECT type, value FROM prefs WHERE key = ?1", -1, SQLITE_PREPARE_PERSISTENT, &get,
                           nullptr);
    }
    ~Bare() {
        // Statements go before the connection, which could not fully close while one is still
        // open.
        sqlite3_finalize(set);
        sqlite3_finalize(get);
        sqlite3_close_v2(db);
    }
    // No transaction is opened around the step, so each call commits by itself. The type is stored
    // as 1, the value GetInt checks for.
    void SetInt(const std::string& key, int value) {
        sqlite3_bind_text(set, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int(set, 2, 1);
        sqlite3_bind_int(set, 3, value);
        sqlite3_step(set);
        sqlite3_reset(set);
        sqlite3_clear_bindings(set);
    }
    // Returns the fallback when the row is missing or holds another type. The reset also ends the
    // read, which would otherwise keep its snapshot open.
    int GetInt(const std::string& key, int fallback) {
        sqlite3_bind_text(get, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        int v = fallback;
        if (sqlite3_step(get) == SQLITE_ROW && sqlite3_column_int(get, 0) == 1) v = sqlite3_column_int(get, 1);
        sqlite3_reset(get);
        sqlite3_clear_bindings(get);
        return v;
    }
};

const std::string kKey = "GameCoins";

void BM_BareSqliteWrite(benchmark::State& state) {
    Bare bare(FreshFile("bare-write"));
    int i = 0;
    for (auto _ : state) bare.SetInt(kKey, ++i);
}
BENCHMARK(BM_BareSqliteWrite);

void BM_PrefsWrite(benchmark::State& state) {
    // Declared before prefs, which gets its address, so that the log is destroyed last.
    tv::Log log;
    tv::Prefs prefs(FreshFile("prefs-write"), &log);
    int i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(prefs.SetInt(kKey, ++i));
}
BENCHMARK(BM_PrefsWrite);

void BM_BareSqliteRead(benchmark::State& state) {
    Bare bare(FreshFile("bare-read"));
    // Stores a row first, so the loop measures a found key and not the fallback.
    bare.SetInt(kKey, 5);
    for (auto _ : state) benchmark::DoNotOptimize(bare.GetInt(kKey, 0));
}
BENCHMARK(BM_BareSqliteRead);

void BM_PrefsRead(benchmark::State& state) {
    tv::Log log;
    tv::Prefs prefs(FreshFile("prefs-read"), &log);
    prefs.SetInt(kKey, 5);
    for (auto _ : state) benchmark::DoNotOptimize(prefs.GetInt(kKey, 0));
}
BENCHMARK(BM_PrefsRead);

}  // namespace

BENCHMARK_MAIN();
