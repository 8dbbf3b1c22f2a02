#include "platform/prefs/Prefs.h"

#include <sqlite3.h>

#include <array>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <system_error>
#include <unordered_map>

#include "platform/core/Log.h"

namespace tv {

namespace {

// 'TvPf' in the header's application_id field marks a database as ours; user_version is the
// schema version, for migrations to come.
constexpr int kApplicationId = 0x54765066;
constexpr int kSchemaVersion = 1;
constexpr int kBusyTimeoutMs = 5000;

enum ValueType : int { kInt = 1, kFloat = 2, kText = 3 };

constexpr const char* kCreateSchema =
    "CREATE TABLE IF NOT EXISTS prefs("
    "key TEXT PRIMARY KEY NOT NULL, "
    "type INTEGER NOT NULL CHECK (type BETWEEN 1 AND 3), "
    "value ANY) STRICT, WITHOUT ROWID";

// Failure kinds after opening; each is logged once per store so a broken disk can't flood the log.
enum class Failure : unsigned { Read = 1, Write = 2, Delete = 4, Flush = 8 };

const char* FailureName(Failure f) {
    switch (f) {
        case Failure::Read:
            return "read";
        case Failure::Write:
            return "write";
        case Failure::Delete:
            return "delete";
        case Failure::Flush:
            return "flush";
    }
    return "operation";
}

// What a failed open means for the file on disk.
enum class OpenOutcome {
    Ok,
    Corrupt,      // the file itself is the problem: move it aside and start fresh
    ReadOnly,     // the file is there but we may not write it (or its folder): read it as it is
    Unavailable,  // the file may be fine (busy, disk full, I/O error) or there is none: leave it alone
};

struct OpenResult {
    OpenOutcome outcome = OpenOutcome::Ok;
    std::string reason;
};

// Only SQLite's own verdict on the bytes condemns a file; permissions, locks and full disks don't.
OpenOutcome ClassifyCode(int rc) {
    switch (rc & 0xff) {
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
            return OpenOutcome::Corrupt;
        case SQLITE_READONLY:
        case SQLITE_CANTOPEN:
        case SQLITE_PERM:
        case SQLITE_AUTH:
            return OpenOutcome::ReadOnly;
        default:
            return OpenOutcome::Unavailable;
    }
}

// "file:" URI of a path, for opening a database immutable when its folder can't take a -shm file.
std::string FileUri(const std::string& path) {
    static const char* hex = "0123456789ABCDEF";
    std::string uri = "file:";
    for (unsigned char c : path) {
        if (std::isalnum(c) || c == '/' || c == '.' || c == '-' || c == '_' || c == '~') {
            uri += static_cast<char>(c);
        } else {
            uri += '%';
            uri += hex[c >> 4];
            uri += hex[c & 15];
        }
    }
    return uri + "?immutable=1";
}

// Another game opening the same file at the same moment holds locks for a few milliseconds. The
// busy timeout covers most statements, but SQLite does not wait on it for every lock (turning on
// WAL is one), so a start-up step that still meets BUSY or LOCKED is run again, within a bound.
template <typename Step>
int RetryWhileBusy(Step step) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kBusyTimeoutMs);
    int pauseMs = 1;
    for (;;) {
        int rc = step();
        const int primary = rc & 0xff;
        if ((primary != SQLITE_BUSY && primary != SQLITE_LOCKED) ||
            std::chrono::steady_clock::now() >= deadline)
            return rc;
        sqlite3_sleep(pauseMs);
        pauseMs = std::min(pauseMs * 2, 50);
    }
}

// Resets and unbinds a cached statement when a call is done with it.
struct StatementUse {
    sqlite3_stmt* s;
    ~StatementUse() {
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
    }
};

std::string PathText(const std::filesystem::path& p) {
    return p.string();
}

std::filesystem::path WithSuffix(const std::filesystem::path& p, const std::string& suffix) {
    return std::filesystem::path(p.native() + suffix);
}

bool Exists(const std::filesystem::path& p) {
    std::error_code ec;
    return std::filesystem::symlink_status(p, ec).type() != std::filesystem::file_type::not_found && !ec;
}

// A non-empty file that doesn't start with SQLite's magic is rejected before SQLite touches it or
// its siblings, so nothing of it is rewritten.
bool HasForeignHeader(const std::filesystem::path& file) {
    std::error_code ec;
    auto size = std::filesystem::file_size(file, ec);
    if (ec || size == 0) return false;
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;  // unreadable: SQLite will say so
    std::array<char, 16> head{};
    in.read(head.data(), head.size());
    return in.gcount() < static_cast<std::streamsize>(head.size()) ||
           std::memcmp(head.data(), "SQLite format 3", 16) != 0;
}

}  // namespace

struct Prefs::Impl {
    Log* log = nullptr;
    sqlite3* db = nullptr;
    sqlite3_stmt* get = nullptr;
    sqlite3_stmt* set = nullptr;
    sqlite3_stmt* del = nullptr;
    sqlite3_stmt* delAll = nullptr;
    unsigned loggedFailures = 0;
    bool readOnly = false;
    // Set when a file was named but could not be used: the store is in memory, nothing is saved.
    std::string lost;

    // Values whose write failed, kept for this run so the game goes on with them.
    struct Held {
        int type = 0;  // 0: deleted
        int64_t i = 0;
        double f = 0;
        std::string s;
    };
    std::unordered_map<std::string, Held> held;
    bool heldCleared = false;  // a failed clear: keys not held read as missing
    // What the file said of keys read since their last change here (type 0: no such key; -1: a row
    // no getter can read). The game asks for some keys every frame; this store is the only writer
    // of its file while it is open, so the answer stands until we change the key ourselves.
    std::unordered_map<std::string, Held> read;

    ~Impl() { Close(); }

    Log& L() const { return log ? *log : CurrentLog(); }

    void Close() {
        for (sqlite3_stmt** s : {&get, &set, &del, &delAll}) {
            sqlite3_finalize(*s);
            *s = nullptr;
        }
        if (db) sqlite3_close_v2(db);
        db = nullptr;
    }

    void Fail(Failure kind, const std::string& key) { Report(kind, key, db ? sqlite3_errmsg(db) : "no database"); }

    // Logs the first failure of each kind; returns the failure's text.
    std::string Report(Failure kind, const std::string& key, const std::string& reason) {
        std::string msg = std::string("prefs: ") + FailureName(kind) + " failed";
        if (!key.empty()) msg += " for key \"" + key + "\"";
        msg += ": " + reason;
        auto bit = static_cast<unsigned>(kind);
        if (!(loggedFailures & bit)) {
            loggedFailures |= bit;
            L().Error(msg + " (further " + std::string(FailureName(kind)) + " failures are not logged)");
        }
        return msg;
    }

    // What reads see of `key` among the held values.
    enum class HeldRead { NotHeld, Missing, Value };
    HeldRead FindHeld(const std::string& key, const Held** out) const {
        if (held.empty() && !heldCleared) return HeldRead::NotHeld;
        auto it = held.find(key);
        if (it == held.end()) return heldCleared ? HeldRead::Missing : HeldRead::NotHeld;
        if (it->second.type == 0) return HeldRead::Missing;
        *out = &it->second;
        return HeldRead::Value;
    }

    // After a statement ran (rc), says whether the change is on disk; if not, keeps `value`.
    Result<void> Settle(int rc, Failure kind, const std::string& key, Held value) {
        if (rc != SQLITE_DONE) {
            std::string reason = ErrorText(rc);
            held[key] = std::move(value);
            return tv::Fail(Report(kind, key, reason));
        }
        held.erase(key);
        // The in-memory stand-in took it, but nothing reaches the file.
        if (!lost.empty()) return tv::Fail(Report(kind, key, lost));
        return {};
    }

    std::string ErrorText(int rc) const {
        std::string text = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        if (text.empty()) text = sqlite3_errstr(rc);
        return text;
    }

    // Runs a statement that returns at most one row of one text column; returns the first row.
    int QueryText(const char* sql, std::string* out) {
        sqlite3_stmt* s = nullptr;
        int rc = sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
        if (rc != SQLITE_OK) return rc;
        rc = sqlite3_step(s);
        if (rc == SQLITE_ROW) {
            const unsigned char* t = sqlite3_column_text(s, 0);
            *out = t ? reinterpret_cast<const char*>(t) : "";
            rc = SQLITE_OK;
        } else if (rc == SQLITE_DONE) {
            out->clear();
            rc = SQLITE_OK;
        }
        sqlite3_finalize(s);
        return rc;
    }

    int QueryInt(const char* sql, int64_t* out) {
        std::string text;
        int rc = QueryText(sql, &text);
        if (rc == SQLITE_OK) *out = text.empty() ? 0 : std::strtoll(text.c_str(), nullptr, 10);
        return rc;
    }

    // Our schema: application id, version, and the prefs table with the expected columns. Sets
    // `wrong` to what does not match; a statement that fails returns its code instead, since a
    // busy or unreadable file says nothing against its contents.
    int CheckSchema(std::string* wrong) {
        wrong->clear();
        int64_t appId = 0, version = 0, strict = 0;
        if (int rc = QueryInt("PRAGMA application_id", &appId); rc != SQLITE_OK) return rc;
        if (appId != kApplicationId) {
            *wrong = "not a Tolvar settings database";
            return SQLITE_OK;
        }
        if (int rc = QueryInt("PRAGMA user_version", &version); rc != SQLITE_OK) return rc;
        if (version != kSchemaVersion) {
            *wrong = "unknown schema version " + std::to_string(version);
            return SQLITE_OK;
        }
        if (int rc = QueryInt("SELECT strict FROM pragma_table_list WHERE schema = 'main' AND name = 'prefs'",
                              &strict);
            rc != SQLITE_OK)
            return rc;
        std::string cols;
        sqlite3_stmt* s = nullptr;
        int rc = sqlite3_prepare_v2(db, "SELECT name, type, pk FROM pragma_table_info('prefs') ORDER BY cid",
                                    -1, &s, nullptr);
        while (rc == SQLITE_OK && (rc = sqlite3_step(s)) == SQLITE_ROW) {
            for (int c = 0; c < 3; ++c) {
                const unsigned char* t = sqlite3_column_text(s, c);
                cols += t ? reinterpret_cast<const char*>(t) : "";
                cols += c < 2 ? ":" : ";";
            }
            rc = SQLITE_OK;
        }
        sqlite3_finalize(s);
        if (rc != SQLITE_DONE) return rc;
        if (strict != 1 || cols != "key:TEXT:1;type:INTEGER:0;value:ANY:0;") *wrong = "wrong schema";
        return SQLITE_OK;
    }

    OpenResult Fault(int rc, const std::string& what) {
        OpenResult r{ClassifyCode(rc), what + ": " + ErrorText(rc)};
        Close();
        return r;
    }

    // Opens `file` (or ":memory:"), checks it is a sound database of ours (creating the schema
    // when it is empty) and prepares the statements. SQLite writes nothing to an existing file
    // until it has passed the checks, so a corrupt file stays as it was.
    enum class Mode { ReadWrite, ReadOnly, Immutable, Memory };

    OpenResult Open(const std::string& name, Mode mode) {
        const bool memory = mode == Mode::Memory;
        const bool writable = mode == Mode::ReadWrite || memory;
        if (!memory) {
            std::error_code ec;
            auto type = std::filesystem::status(name, ec).type();
            // A directory or device in the way is not ours to move.
            if (type != std::filesystem::file_type::not_found && type != std::filesystem::file_type::regular)
                return {OpenOutcome::Unavailable, "not a regular file"};
            if (HasForeignHeader(name)) return {OpenOutcome::Corrupt, "file is not a database"};
        }
        int flags = writable ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE : SQLITE_OPEN_READONLY;
        if (mode == Mode::Immutable) flags |= SQLITE_OPEN_URI;
        int rc = sqlite3_open_v2(mode == Mode::Immutable ? FileUri(name).c_str() : name.c_str(), &db, flags,
                                 nullptr);
        if (rc != SQLITE_OK) {
            OpenResult r = Fault(rc, "cannot open");
            // Nothing on disk to blame when the file isn't there (e.g. the directory is read-only).
            if (!memory && !Exists(name)) r.outcome = OpenOutcome::Unavailable;
            return r;
        }
        sqlite3_extended_result_codes(db, 1);
        sqlite3_busy_timeout(db, kBusyTimeoutMs);
        // No checkpoint on close while the file is unproven: it would write into the main file.
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

        std::string check;
        rc = RetryWhileBusy([&] { return QueryText("PRAGMA quick_check", &check); });
        if (rc != SQLITE_OK) return Fault(rc, "check failed");
        if (check != "ok") {
            Close();
            return {OpenOutcome::Corrupt, "quick_check: " + check};
        }
        if (writable && !memory && sqlite3_db_readonly(db, "main") == 1) {
            Close();
            return {OpenOutcome::ReadOnly, "the file is read-only"};
        }

        int64_t objects = 0;
        rc = RetryWhileBusy([&] { return QueryInt("SELECT count(*) FROM sqlite_schema", &objects); });
        if (rc != SQLITE_OK) return Fault(rc, "cannot read schema");
        bool fresh = objects == 0;
        if (fresh && !writable) {
            Close();
            return {OpenOutcome::Unavailable, "the file is empty and cannot be written"};
        }
        if (!fresh) {
            std::string wrong;
            rc = RetryWhileBusy([&] { return CheckSchema(&wrong); });
            if (rc != SQLITE_OK) return Fault(rc, "cannot read schema");
            if (!wrong.empty()) {
                Close();
                return {OpenOutcome::Corrupt, wrong};
            }
        }

        if (writable && !memory) {
            std::string journal;
            rc = RetryWhileBusy([&] { return QueryText("PRAGMA journal_mode=WAL", &journal); });
            if (rc != SQLITE_OK) return Fault(rc, "cannot enable WAL");
            if (journal != "wal") L().Warning("prefs: " + name + " runs in journal mode " + journal + ", not WAL");
            rc = RetryWhileBusy(
                [&] { return sqlite3_exec(db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr); });
            if (rc != SQLITE_OK) return Fault(rc, "cannot set synchronous");
        }
        if (fresh) {
            // Another process may be creating it at the same moment: IMMEDIATE serialises us.
            std::string sql = std::string("BEGIN IMMEDIATE; ") + kCreateSchema +
                              "; PRAGMA application_id=" + std::to_string(kApplicationId) +
                              "; PRAGMA user_version=" + std::to_string(kSchemaVersion) + "; COMMIT;";
            rc = RetryWhileBusy([&] {
                int created = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
                if (created != SQLITE_OK) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
                return created;
            });
            if (rc != SQLITE_OK) return Fault(rc, "cannot create schema");
        }

        struct {
            sqlite3_stmt** stmt;
            const char* sql;
        } statements[] = {
            {&get, "SELECT type, value FROM prefs WHERE key = ?1"},
            {&set,
             "INSERT INTO prefs(key, type, value) VALUES (?1, ?2, ?3) "
             "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value"},
            {&del, "DELETE FROM prefs WHERE key = ?1"},
            {&delAll, "DELETE FROM prefs"},
        };
        for (auto& st : statements) {
            rc = sqlite3_prepare_v3(db, st.sql, -1, SQLITE_PREPARE_PERSISTENT, st.stmt, nullptr);
            if (rc != SQLITE_OK) return Fault(rc, "cannot prepare statements");
        }
        if (writable) sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
        return {};
    }

    // "<file>.corrupt-<n>" for the smallest n for which neither it nor its siblings exist.
    static std::filesystem::path AsideName(const std::filesystem::path& file) {
        for (int n = 1;; ++n) {
            auto aside = WithSuffix(file, ".corrupt-" + std::to_string(n));
            if (!Exists(aside) && !Exists(WithSuffix(aside, "-wal")) && !Exists(WithSuffix(aside, "-shm")))
                return aside;
        }
    }

    static constexpr const char* kSiblings[] = {"-wal", "-shm", "-journal"};

    // Which siblings were there before SQLite looked at the file (bit per kSiblings entry).
    static unsigned ExistingSiblings(const std::filesystem::path& file) {
        unsigned bits = 0;
        for (unsigned i = 0; i < std::size(kSiblings); ++i)
            if (Exists(WithSuffix(file, kSiblings[i]))) bits |= 1u << i;
        return bits;
    }

    // Moves the file and the siblings it had (`siblings`) aside; siblings SQLite created while
    // checking it are removed. False (with `error`) when the main file couldn't be moved.
    static bool MoveAside(const std::filesystem::path& file, unsigned siblings, std::filesystem::path* aside,
                          std::string* error) {
        *aside = AsideName(file);
        std::error_code ec;
        std::filesystem::rename(file, *aside, ec);
        if (ec) {
            *error = ec.message();
            return false;
        }
        for (unsigned i = 0; i < std::size(kSiblings); ++i) {
            auto from = WithSuffix(file, kSiblings[i]);
            if (!Exists(from)) continue;
            if (siblings & (1u << i)) std::filesystem::rename(from, WithSuffix(*aside, kSiblings[i]), ec);
            // A sibling left behind would be read as part of the fresh database: remove it instead.
            if (!(siblings & (1u << i)) || ec) std::filesystem::remove(from, ec);
        }
        return true;
    }

    bool BindKey(sqlite3_stmt* s, const std::string& key) {
        return sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT) ==
               SQLITE_OK;
    }

    // The stored row of `key` as the getters see it, read once; null when the read failed.
    const Held* Fetch(const std::string& key) {
        if (auto it = read.find(key); it != read.end()) return &it->second;
        if (!get) return nullptr;
        StatementUse use{get};
        if (!BindKey(get, key)) {
            Fail(Failure::Read, key);
            return nullptr;
        }
        Held h;
        int rc = sqlite3_step(get);
        if (rc == SQLITE_ROW) {
            h.type = -1;
            const int column = sqlite3_column_type(get, 1);
            switch (sqlite3_column_int(get, 0)) {
                case kInt:
                    if (column == SQLITE_INTEGER) {
                        h.i = sqlite3_column_int64(get, 1);
                        if (h.i >= std::numeric_limits<int32_t>::min() && h.i <= std::numeric_limits<int32_t>::max())
                            h.type = kInt;
                    }
                    break;
                case kFloat:
                    // SQLite stores a NaN double as NULL; the float tag says what it was.
                    if (column == SQLITE_FLOAT || column == SQLITE_NULL) {
                        h.type = kFloat;
                        h.f = column == SQLITE_FLOAT ? sqlite3_column_double(get, 1)
                                                     : std::numeric_limits<double>::quiet_NaN();
                    }
                    break;
                case kText:
                    if (column == SQLITE_TEXT) {
                        const unsigned char* text = sqlite3_column_text(get, 1);
                        const int bytes = sqlite3_column_bytes(get, 1);
                        if (text || bytes == 0) {
                            h.type = kText;
                            if (text) h.s.assign(reinterpret_cast<const char*>(text), static_cast<std::size_t>(bytes));
                        }
                    }
                    break;
                default:
                    break;
            }
        } else if (rc != SQLITE_DONE) {
            Fail(Failure::Read, key);
            return nullptr;
        }
        return &read.emplace(key, std::move(h)).first->second;
    }

    template <typename BindValue>
    Result<void> Store(const std::string& key, Held value, BindValue bindValue) {
        read.erase(key);
        if (!set) {
            held[key] = std::move(value);
            return tv::Fail(Report(Failure::Write, key, "no database"));
        }
        StatementUse use{set};
        int rc = SQLITE_MISUSE;
        if (BindKey(set, key) && sqlite3_bind_int(set, 2, value.type) == SQLITE_OK && bindValue(set))
            rc = sqlite3_step(set);
        return Settle(rc, Failure::Write, key, std::move(value));
    }
};

Prefs::Prefs(const std::filesystem::path& file, Log* log) : impl_(std::make_unique<Impl>()), file_(file) {
    impl_->log = log;
    Log& L = impl_->L();
    OpenResult result{OpenOutcome::Unavailable, "no file name given"};
    if (!file.empty()) {
        std::error_code ec;
        if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
        unsigned siblings = Impl::ExistingSiblings(file);
        result = impl_->Open(PathText(file), Impl::Mode::ReadWrite);
        if (result.outcome == OpenOutcome::ReadOnly) {
            std::string why = result.reason;
            result = impl_->Open(PathText(file), Impl::Mode::ReadOnly);
            // A folder we may not write cannot take the shared-memory file: read the file as it stands.
            if (result.outcome == OpenOutcome::ReadOnly) result = impl_->Open(PathText(file), Impl::Mode::Immutable);
            if (result.outcome == OpenOutcome::Ok) {
                readOnly_ = impl_->readOnly = true;
                L.Warning("prefs: database " + PathText(file) + " cannot be written (" + why +
                          "); its values are read as stored, changes are kept for this run only");
            } else if (result.outcome == OpenOutcome::ReadOnly) {
                result.outcome = OpenOutcome::Unavailable;
            }
        }
        if (result.outcome == OpenOutcome::Corrupt) {
            std::filesystem::path aside;
            std::string moveError;
            if (Impl::MoveAside(file, siblings, &aside, &moveError)) {
                L.Warning("prefs: database " + PathText(file) + " is corrupt (" + result.reason +
                          "); moved it aside to " + PathText(aside) + " and started a fresh one");
                result = impl_->Open(PathText(file), Impl::Mode::ReadWrite);
            } else {
                result = {OpenOutcome::Unavailable,
                          result.reason + "; could not move it aside: " + moveError};
            }
        }
    }
    if (result.outcome != OpenOutcome::Ok) {
        L.Error("prefs: cannot use database " + (file.empty() ? std::string("(none)") : PathText(file)) +
                " (" + result.reason + "); settings are kept in memory and will not be saved");
        inMemory_ = true;
        if (!file.empty()) impl_->lost = "database " + PathText(file) + " is unusable, kept in memory for this run";
        OpenResult memory = impl_->Open(":memory:", Impl::Mode::Memory);
        if (memory.outcome != OpenOutcome::Ok)
            L.Error("prefs: no in-memory database either: " + memory.reason);
    }
}

Prefs::~Prefs() = default;

int32_t Prefs::GetInt(const std::string& key, int32_t defaultValue) const {
    const Impl::Held* h = nullptr;
    switch (impl_->FindHeld(key, &h)) {
        case Impl::HeldRead::Missing:
            return defaultValue;
        case Impl::HeldRead::Value:
            return h->type == kInt ? static_cast<int32_t>(h->i) : defaultValue;
        case Impl::HeldRead::NotHeld:
            break;
    }
    h = impl_->Fetch(key);
    return h && h->type == kInt ? static_cast<int32_t>(h->i) : defaultValue;
}

float Prefs::GetFloat(const std::string& key, float defaultValue) const {
    const Impl::Held* h = nullptr;
    switch (impl_->FindHeld(key, &h)) {
        case Impl::HeldRead::Missing:
            return defaultValue;
        case Impl::HeldRead::Value:
            return h->type == kFloat ? static_cast<float>(h->f) : defaultValue;
        case Impl::HeldRead::NotHeld:
            break;
    }
    h = impl_->Fetch(key);
    return h && h->type == kFloat ? static_cast<float>(h->f) : defaultValue;
}

std::string Prefs::GetString(const std::string& key, const std::string& defaultValue) const {
    const Impl::Held* h = nullptr;
    switch (impl_->FindHeld(key, &h)) {
        case Impl::HeldRead::Missing:
            return defaultValue;
        case Impl::HeldRead::Value:
            return h->type == kText ? h->s : defaultValue;
        case Impl::HeldRead::NotHeld:
            break;
    }
    h = impl_->Fetch(key);
    return h && h->type == kText ? h->s : defaultValue;
}

Result<void> Prefs::SetInt(const std::string& key, int32_t value) {
    return impl_->Store(key, {kInt, value, 0, {}},
                        [value](sqlite3_stmt* s) { return sqlite3_bind_int(s, 3, value) == SQLITE_OK; });
}

Result<void> Prefs::SetFloat(const std::string& key, float value) {
    return impl_->Store(key, {kFloat, 0, value, {}}, [value](sqlite3_stmt* s) {
        return sqlite3_bind_double(s, 3, static_cast<double>(value)) == SQLITE_OK;
    });
}

Result<void> Prefs::SetString(const std::string& key, const std::string& value) {
    return impl_->Store(key, {kText, 0, 0, value}, [&value](sqlite3_stmt* s) {
        return sqlite3_bind_text(s, 3, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT) ==
               SQLITE_OK;
    });
}

bool Prefs::HasKey(const std::string& key) const {
    const Impl::Held* h = nullptr;
    switch (impl_->FindHeld(key, &h)) {
        case Impl::HeldRead::Missing:
            return false;
        case Impl::HeldRead::Value:
            return true;
        case Impl::HeldRead::NotHeld:
            break;
    }
    h = impl_->Fetch(key);
    return h && h->type != 0;
}

Result<void> Prefs::DeleteKey(const std::string& key) {
    impl_->read.erase(key);
    sqlite3_stmt* s = impl_->del;
    int rc = SQLITE_MISUSE;
    if (!s) return impl_->Settle(rc, Failure::Delete, key, {});
    StatementUse use{s};
    if (impl_->BindKey(s, key)) rc = sqlite3_step(s);
    return impl_->Settle(rc, Failure::Delete, key, {});
}

Result<void> Prefs::DeleteAll() {
    impl_->read.clear();
    sqlite3_stmt* s = impl_->delAll;
    int rc = s ? sqlite3_step(s) : SQLITE_MISUSE;
    std::string reason = rc == SQLITE_DONE ? impl_->lost : impl_->ErrorText(rc);
    if (s) sqlite3_reset(s);
    impl_->held.clear();
    if (rc == SQLITE_DONE) impl_->heldCleared = false;
    else impl_->heldCleared = true;
    if (reason.empty()) return {};
    return tv::Fail(impl_->Report(Failure::Delete, "", reason));
}

void Prefs::Flush() {
    if (!impl_->db || inMemory_ || readOnly_) return;  // nothing of ours to fold into the file
    int rc = sqlite3_wal_checkpoint_v2(impl_->db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    if (rc != SQLITE_OK) impl_->Fail(Failure::Flush, "");
}

}  // namespace tv
