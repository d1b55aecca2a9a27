#include "engine/PreferenceStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <map>
#include <optional>
#include <system_error>
#include <variant>

#include "engine/Log.h"
#include "engine/PreferenceRows.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

using Value = StoredValue;
using ValueMap = StoredValues;

constexpr int kSchemaVersion = 1;
constexpr const char* kCreateSchema =
    "BEGIN;"
    "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL,"
    " kind INTEGER NOT NULL CHECK (kind IN (0, 1, 2)), value) WITHOUT ROWID;"
    "PRAGMA user_version = 1;"
    "COMMIT;";

struct DbCloser {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct StatementFinalizer {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Db = std::unique_ptr<sqlite3, DbCloser>;
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

// Declared database first so the statements are finalized before it closes.
struct Connection {
    Db db;
    Statement begin, commit, rollback, upsert, erase, eraseAll;
};

// Why opening failed, and whether the file itself is at fault (then it is moved aside).
struct OpenFailure {
    std::string reason;
    bool damaged = false;
};
using MaybeFailure = std::optional<OpenFailure>;

// Errors that come from the surroundings (permissions, locks, a full disk) leave the file alone;
// anything else means its content cannot be trusted.
bool isFileDamage(int rc) {
    switch (rc & 0xff) {
        case SQLITE_CANTOPEN:
        case SQLITE_PERM:
        case SQLITE_READONLY:
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
        case SQLITE_IOERR:
        case SQLITE_NOMEM:
        case SQLITE_FULL:
        case SQLITE_AUTH:
            return false;
        default:
            return true;
    }
}

MaybeFailure failure(sqlite3* db, int rc, std::string_view step) {
    std::string reason(step);
    reason += ": ";
    reason += db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    return OpenFailure{std::move(reason), isFileDamage(rc)};
}

// Runs a statement that returns no rows and makes it ready for its next use.
int step(sqlite3_stmt* s) {
    int rc = sqlite3_step(s);
    sqlite3_reset(s);
    return rc;
}

std::string columnText(sqlite3_stmt* s, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
    return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(s, column))) : std::string();
}

// Runs a one-row query (a pragma) and reads its first column as text.
int queryText(sqlite3* db, const char* sql, std::string& out) {
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
    Statement s(raw);
    if (rc != SQLITE_OK) return rc;
    rc = sqlite3_step(raw);
    if (rc == SQLITE_ROW) out = columnText(raw, 0);
    return rc == SQLITE_ROW || rc == SQLITE_DONE ? SQLITE_OK : rc;
}

int queryInt(sqlite3* db, const char* sql, int& out) {
    std::string text;
    int rc = queryText(db, sql, text);
    out = rc == SQLITE_OK ? std::atoi(text.c_str()) : 0;
    return rc;
}

int bindKey(sqlite3_stmt* s, std::string_view key) {
    // A default string_view has no data; bound as is it would become NULL, not "".
    return sqlite3_bind_text64(s, 1, key.empty() ? "" : key.data(), key.size(), SQLITE_STATIC,
                               SQLITE_UTF8);
}

int bindValue(sqlite3_stmt* s, const Value& value) {
    sqlite3_bind_int(s, 2, static_cast<int>(value.index()));
    if (const int* i = std::get_if<int>(&value)) return sqlite3_bind_int(s, 3, *i);
    if (const float* f = std::get_if<float>(&value)) return sqlite3_bind_double(s, 3, *f);
    const std::string& text = std::get<std::string>(value);
    return sqlite3_bind_text64(s, 3, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
}

// The store is the player's own: the file (and with it the write-ahead log and shared-memory files,
// which SQLite creates with the file's mode) is readable by its owner only.
// Only the group's and others' bits are taken away: a file its owner made read-only stays so.
void makeOwnerOnly(const fs::path& file) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && (st.st_mode & 077) != 0) ::fchmod(fd, st.st_mode & 0700);
    ::close(fd);
    for (const char* suffix : {"-wal", "-shm"}) {
        const std::string companion = file.string() + suffix;
        if (::stat(companion.c_str(), &st) == 0 && (st.st_mode & 077) != 0) ::chmod(companion.c_str(), st.st_mode & 0700);
    }
}

// ":memory:" (and SQLite's other special names) are no files: nothing is created or checked on disk.
bool isInMemory(const fs::path& file) { return file.native().starts_with(":"); }

MaybeFailure openFile(const fs::path& file, Db& db) {
    std::error_code ec;
    if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
    if (ec) return OpenFailure{"cannot create its folder: " + ec.message(), false};
    if (!isInMemory(file)) makeOwnerOnly(file);
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    db.reset(raw);
    if (rc != SQLITE_OK) return failure(raw, rc, "opening");
    // SQLite opens a file it may not write read-only without a word; every write would then fail.
    if (sqlite3_db_readonly(raw, "main") == 1) return OpenFailure{"the file is read-only", false};
    sqlite3_busy_timeout(raw, 1000);
    return std::nullopt;
}

// A store that cannot be written (a read-only folder or file system) is still read: first as it
// is, then, when even a reader cannot create its shared-memory file there, as an unchanging file.
MaybeFailure openForReading(const fs::path& file, Db& db) {
    for (const std::string& uri : {"file:" + file.string() + "?mode=ro", "file:" + file.string() + "?immutable=1"}) {
        sqlite3* raw = nullptr;
        int rc = sqlite3_open_v2(uri.c_str(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
        db.reset(raw);
        if (rc == SQLITE_OK) {
            std::string verdict;
            rc = queryText(raw, "PRAGMA quick_check", verdict);
            if (rc == SQLITE_OK) return std::nullopt;
        }
        if (uri.ends_with("immutable=1")) return failure(raw, rc, "opening for reading");
    }
    return OpenFailure{"opening for reading failed", false};
}

MaybeFailure configure(sqlite3* db) {
    // WAL with synchronous=NORMAL makes a commit cheap and still never loses a committed
    // transaction when the process dies. synchronous is per connection: set on every open.
    std::string mode;
    if (int rc = queryText(db, "PRAGMA journal_mode = WAL", mode); rc != SQLITE_OK)
        return failure(db, rc, "setting the journal mode");
    if (mode != "wal") Log::info("preference store: journal mode is " + mode + ", not wal");
    if (int rc = sqlite3_exec(db, "PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr); rc != SQLITE_OK)
        return failure(db, rc, "setting synchronous");
    return std::nullopt;
}

MaybeFailure checkIntegrity(sqlite3* db) {
    std::string verdict;
    if (int rc = queryText(db, "PRAGMA quick_check", verdict); rc != SQLITE_OK)
        return failure(db, rc, "checking integrity");
    if (verdict != "ok") return OpenFailure{"integrity check: " + verdict, true};
    return std::nullopt;
}

// Tells an empty file (fresh) from one of ours; anything else is someone else's database.
MaybeFailure inspectSchema(sqlite3* db, bool& fresh) {
    int version = 0;
    if (int rc = queryInt(db, "PRAGMA user_version", version); rc != SQLITE_OK)
        return failure(db, rc, "reading the schema version");
    fresh = version == 0;
    if (version == kSchemaVersion) return std::nullopt;
    if (version != 0) return OpenFailure{"unknown schema version " + std::to_string(version), true};
    int tables = 0;
    if (int rc = queryInt(db, "SELECT count(*) FROM sqlite_master", tables); rc != SQLITE_OK)
        return failure(db, rc, "reading the schema");
    if (tables != 0) return OpenFailure{"holds other tables than preferences", true};
    return std::nullopt;
}

MaybeFailure createSchema(sqlite3* db) {
    if (int rc = sqlite3_exec(db, kCreateSchema, nullptr, nullptr, nullptr); rc != SQLITE_OK)
        return failure(db, rc, "creating the table");
    return std::nullopt;
}

MaybeFailure prepareStatements(Connection& c) {
    const std::pair<Statement*, const char*> statements[] = {
        {&c.begin, "BEGIN"},
        {&c.commit, "COMMIT"},
        {&c.rollback, "ROLLBACK"},
        {&c.upsert, "INSERT OR REPLACE INTO prefs(key, kind, value) VALUES (?1, ?2, ?3)"},
        {&c.erase, "DELETE FROM prefs WHERE key = ?1"},
        {&c.eraseAll, "DELETE FROM prefs"},
    };
    for (const auto& [target, sql] : statements) {
        sqlite3_stmt* raw = nullptr;
        int rc = sqlite3_prepare_v3(c.db.get(), sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
        target->reset(raw);
        if (rc != SQLITE_OK) return failure(c.db.get(), rc, "preparing statements");
    }
    return std::nullopt;
}

// Loads every row. Rows that cannot be read make the file damaged; what could be read is kept in
// `values` all the same, for the salvage.
MaybeFailure loadValues(sqlite3* db, ValueMap& values) {
    RowRead read = readPreferenceRows(db);
    values = std::move(read.values);
    if (!read.complete) return OpenFailure{"reading preferences: " + read.reason, true};
    if (read.unreadable > 0)
        return OpenFailure{std::to_string(read.unreadable) + " value(s) that cannot be read", true};
    return std::nullopt;
}

MaybeFailure openConnection(const fs::path& file, Connection& c, ValueMap& values) {
    // A file that exists but holds nothing (cut to zero by a full disk or a failed copy) would
    // pass for a first start: the player's progress would vanish without a word.
    std::error_code ec;
    if (!isInMemory(file) && fs::is_regular_file(file, ec) && fs::file_size(file, ec) == 0 && !ec) {
        const fs::path wal = file.string() + "-wal";
        if (!fs::exists(wal, ec) || fs::file_size(wal, ec) == 0) return OpenFailure{"the file is empty", true};
    }
    // Everything is checked before the first write, so a file that is not ours stays untouched.
    if (auto f = openFile(file, c.db)) return f;
    sqlite3* db = c.db.get();
    bool fresh = false;
    if (auto f = checkIntegrity(db)) return f;
    if (auto f = inspectSchema(db, fresh)) return f;
    if (auto f = configure(db)) return f;
    if (fresh)
        if (auto f = createSchema(db)) return f;
    if (auto f = prepareStatements(c)) return f;
    return loadValues(db, values);
}

std::string timestamp() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

// "<file>.damaged-YYYYmmdd-HHMMSS", numbered when an earlier copy of the same second exists.
fs::path asideName(const fs::path& file) {
    const std::string base = file.string() + ".damaged-" + timestamp();
    fs::path candidate = base;
    std::error_code ec;
    for (int n = 2; fs::exists(candidate, ec); ++n) candidate = base + "-" + std::to_string(n);
    return candidate;
}

void moveCompanion(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    if (!fs::exists(from, ec)) return;
    fs::rename(from, to, ec);
    // A stale log left beside the fresh database would be replayed into it.
    if (ec) fs::remove(from, ec);
}

fs::path moveAside(const fs::path& file, std::error_code& ec) {
    const fs::path aside = asideName(file);
    fs::rename(file, aside, ec);
    if (ec) return {};
    for (const char* suffix : {"-wal", "-shm"})
        moveCompanion(file.string() + suffix, aside.string() + suffix);
    return aside;
}

}  // namespace

struct PreferenceStore::Impl {
    fs::path file;
    ValueMap values;
    ValueMap salvaged;  // what a failed open could still read
    Condition condition;
    Connection connection;  // no database when the store lives in memory only
    bool needsRewrite = false;  // a write failed: the next flush writes the whole map again
    bool failing = false;       // a write failure was logged and nothing has succeeded since

    sqlite3* db() const { return connection.db.get(); }
    bool inTransaction() const { return db() && sqlite3_get_autocommit(db()) == 0; }

    template <class T>
    const T* find(std::string_view key) const {
        auto it = values.find(key);
        return it == values.end() ? nullptr : std::get_if<T>(&it->second);
    }

    void open() {
        MaybeFailure f = connect();
        if (f && f->damaged && !isInMemory(file)) f = replaceDamaged(*f);
        if (f && !f->damaged && openReadOnly(*f)) return;
        if (f) {
            condition.memoryOnly = true;
            Log::warning("preference store " + file.string() + " cannot be used (" + f->reason +
                         "); keeping preferences in memory only");
        }
    }

    // Either opens and loads everything, or leaves the store closed and empty.
    MaybeFailure connect() {
        Connection c;
        ValueMap loaded;
        MaybeFailure f = openConnection(file, c, loaded);
        salvaged = std::move(loaded);
        if (f) return f;
        connection = std::move(c);
        values = std::move(salvaged);
        salvaged.clear();
        return std::nullopt;
    }

    // The file cannot be trusted: what can still be read is kept, the file itself is kept beside
    // the store for a report, and a fresh store starts with the values that were saved.
    MaybeFailure replaceDamaged(const OpenFailure& damage) {
        ValueMap rescued = std::move(salvaged);
        std::size_t unreadable = 0;
        if (rescued.empty()) {
            // Read without any check first: whatever rows the damaged file still gives are kept.
            sqlite3* raw = nullptr;
            const std::string uri = "file:" + file.string() + "?mode=ro";
            Db db;
            if (sqlite3_open_v2(uri.c_str(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) == SQLITE_OK) {
                db.reset(raw);
                RowRead read = readPreferenceRows(raw);
                rescued = std::move(read.values);
                unreadable = read.unreadable;
            } else {
                db.reset(raw);
            }
        }
        connection = Connection{};
        std::error_code ec;
        const fs::path aside = moveAside(file, ec);
        if (ec) return OpenFailure{damage.reason + "; moving it aside failed: " + ec.message()};
        condition.damaged = true;
        condition.reason = damage.reason;
        condition.damagedCopy = aside;
        condition.kept = rescued.size();
        Log::warning("preference store " + file.string() + " is damaged (" + damage.reason + "); moved it to " +
                     aside.string() + " and kept the " + std::to_string(rescued.size()) + " value(s) that could be read" +
                     (unreadable ? " (" + std::to_string(unreadable) + " could not)" : std::string()));
        if (MaybeFailure f = connect()) return f;
        for (auto& [key, value] : rescued) store(key, std::move(value));
        flush();
        return std::nullopt;
    }

    // The file can be read but not written: play with what it holds, saving nothing.
    bool openReadOnly(const OpenFailure& why) {
        Db db;
        if (openForReading(file, db)) return false;
        RowRead read = readPreferenceRows(db.get());
        values = std::move(read.values);
        condition.readOnly = true;
        condition.reason = why.reason;
        Log::warning("preference store " + file.string() + " cannot be written (" + why.reason + "); loaded its " +
                     std::to_string(values.size()) + " value(s), changes are kept for this run only");
        return true;
    }

    void store(std::string_view key, Value value) {
        auto it = values.find(key);
        if (it == values.end())
            it = values.emplace(std::string(key), std::move(value)).first;
        else
            it->second = std::move(value);
        if (!begin()) return;
        if (int rc = writeRow(it->first, it->second); rc != SQLITE_DONE) reportFailure("writing", rc);
    }

    void erase(std::string_view key) {
        auto it = values.find(key);
        if (it == values.end()) return;
        values.erase(it);
        if (!begin()) return;
        bindKey(connection.erase.get(), key);
        if (int rc = step(connection.erase.get()); rc != SQLITE_DONE) reportFailure("deleting", rc);
    }

    void eraseAll() {
        values.clear();
        if (!begin()) return;
        if (int rc = step(connection.eraseAll.get()); rc != SQLITE_DONE) reportFailure("deleting", rc);
    }

    void flush() {
        if (needsRewrite && !rewriteAll()) return;
        if (!inTransaction()) return;
        int rc = step(connection.commit.get());
        if (rc == SQLITE_DONE) return reportSuccess();
        reportFailure("committing", rc);
        if (inTransaction()) step(connection.rollback.get());
    }

    void checkpoint() {
        // The connection that holds the write lock cannot checkpoint; unflushed changes wait.
        if (!db() || inTransaction()) return;
        int rc = sqlite3_wal_checkpoint_v2(db(), nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        if (rc != SQLITE_OK && rc != SQLITE_BUSY)
            Log::warning("preference store " + file.string() + ": checkpoint failed: " + sqlite3_errmsg(db()));
    }

    bool begin() {
        if (!db()) return false;
        if (inTransaction()) return true;
        int rc = step(connection.begin.get());
        if (rc != SQLITE_DONE) reportFailure("starting a transaction", rc);
        return rc == SQLITE_DONE;
    }

    int writeRow(std::string_view key, const Value& value) {
        sqlite3_stmt* s = connection.upsert.get();
        bindKey(s, key);
        bindValue(s, value);
        return step(s);
    }

    // After a failed write the transaction may be gone: the map is the truth, so write all of it.
    bool rewriteAll() {
        if (!begin()) return false;
        int rc = step(connection.eraseAll.get());
        for (auto it = values.begin(); rc == SQLITE_DONE && it != values.end(); ++it)
            rc = writeRow(it->first, it->second);
        if (rc != SQLITE_DONE) {
            reportFailure("rewriting", rc);
            return false;
        }
        needsRewrite = false;
        return true;
    }

    // Logged once per run of failures, so a full disk does not flood the log.
    void reportFailure(std::string_view what, int rc) {
        needsRewrite = true;
        if (failing) return;
        failing = true;
        Log::warning("preference store " + file.string() + ": " + std::string(what) +
                     " failed: " + sqlite3_errstr(rc) + "; changes are kept in memory and retried");
    }

    void reportSuccess() {
        if (!failing) return;
        failing = false;
        Log::info("preference store " + file.string() + ": writing works again");
    }
};

PreferenceStore::PreferenceStore(fs::path file) : impl_(std::make_unique<Impl>()) {
    impl_->file = std::move(file);
    impl_->open();
}

PreferenceStore::~PreferenceStore() {
    try {
        impl_->flush();
    } catch (...) {
        // Nothing sensible is left to do while tearing down.
    }
}

int PreferenceStore::getInt(std::string_view key, int def) const {
    const int* v = impl_->find<int>(key);
    return v ? *v : def;
}

float PreferenceStore::getFloat(std::string_view key, float def) const {
    const float* v = impl_->find<float>(key);
    return v ? *v : def;
}

std::string PreferenceStore::getString(std::string_view key, std::string def) const {
    const std::string* v = impl_->find<std::string>(key);
    return v ? *v : def;
}

void PreferenceStore::setInt(std::string_view key, int value) {
    impl_->store(key, Value(std::in_place_index<0>, value));
}

void PreferenceStore::setFloat(std::string_view key, float value) {
    impl_->store(key, Value(std::in_place_index<1>, value));
}

void PreferenceStore::setString(std::string_view key, std::string_view value) {
    impl_->store(key, Value(std::in_place_index<2>, value));
}

bool PreferenceStore::hasKey(std::string_view key) const { return impl_->values.contains(key); }

void PreferenceStore::deleteKey(std::string_view key) { impl_->erase(key); }

void PreferenceStore::deleteAll() { impl_->eraseAll(); }

void PreferenceStore::flush() { impl_->flush(); }

void PreferenceStore::checkpoint() { impl_->checkpoint(); }

const fs::path& PreferenceStore::file() const { return impl_->file; }

bool PreferenceStore::isPersistent() const { return impl_->db() != nullptr; }

const PreferenceStore::Condition& PreferenceStore::condition() const { return impl_->condition; }

std::optional<double> PreferenceStore::getNumber(std::string_view key) const {
    auto it = impl_->values.find(key);
    if (it == impl_->values.end()) return std::nullopt;
    if (const int* i = std::get_if<int>(&it->second)) return *i;
    if (const float* f = std::get_if<float>(&it->second)) return *f;
    const std::string& text = std::get<std::string>(it->second);
    double value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

}  // namespace engine
