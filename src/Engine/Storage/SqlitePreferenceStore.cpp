#include "Engine/Storage/SqlitePreferenceStore.h"

#include "Engine/Log/Log.h"
#include "Engine/Storage/StorageException.h"

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <ctime>
#include <limits>
#include <system_error>
#include <thread>
#include <utility>

namespace Engine
{

namespace
{

// The file at the path exists but cannot serve as a preference store; it is moved
// aside. Everything else (a lock held elsewhere, a full disk) is a StorageException
// and leaves the file alone.
class UnusableFile : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

constexpr int BusyTimeoutMilliseconds = 5000;

bool MeansUnusableFile(int code)
{
    const int primary = code & 0xFF;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// What the player can act on comes first (a full disk, a read-only folder, a lock),
// SQLite's own words and code after it.
std::string Describe(sqlite3* db, int code)
{
    const char* message = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(code);
    const int systemError = db != nullptr ? sqlite3_system_errno(db) : 0;
    const int primary = code & 0xFF;
    std::string cause;
    if (primary == SQLITE_FULL || systemError == ENOSPC)
    {
        cause = "the disk is full; ";
    }
    else if (systemError == EDQUOT)
    {
        cause = "the disk quota is used up; ";
    }
    else if (primary == SQLITE_READONLY || systemError == EROFS)
    {
        cause = "the store is read-only; ";
    }
    else if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED)
    {
        cause = "another program kept the database locked for more than " +
                std::to_string(BusyTimeoutMilliseconds / 1000) + " s; ";
    }
    return cause + message + " (SQLite code " + std::to_string(code) + ")";
}

bool IsBusy(int code)
{
    const int primary = code & 0xFF;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

// SQLite reads a null pointer as SQL NULL, so an empty view must still point
// somewhere; lengths past int are refused rather than truncated.
void BindText(sqlite3_stmt* statement, int index, std::string_view text)
{
    if (text.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
    {
        throw StorageException("A preference key or value of " + std::to_string(text.size()) +
                               " bytes is too large to store.");
    }
    const char* data = text.data() != nullptr ? text.data() : "";
    // The text outlives the statement's use of it: each call steps and resets before returning.
    sqlite3_bind_text(statement, index, data, static_cast<int>(text.size()), SQLITE_STATIC);
}

// SQLite's integrity report runs over many lines; the log gets its start on one.
std::string OneLine(std::string text)
{
    constexpr std::size_t MaxLength = 200;
    std::replace(text.begin(), text.end(), '\n', ' ');
    if (text.size() > MaxLength)
    {
        text.resize(MaxLength);
        text += "...";
    }
    return text;
}

std::string UtcStamp()
{
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &utc);
    return text;
}

} // namespace

class SqlitePreferenceStore::Connection
{
public:
    Connection(const std::filesystem::path& path, SqliteSynchronous synchronous) : _path(path.string())
    {
        try
        {
            Open(synchronous);
        }
        catch (...)
        {
            Close();
            throw;
        }
    }
    ~Connection() { Close(); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Binds the key and steps once; returns whether a row came back, which
    // `readRow` reads before the statement is reset.
    template <class ReadRow> bool Query(sqlite3_stmt* statement, std::string_view key, ReadRow&& readRow)
    {
        Bind(statement, key);
        const int code = sqlite3_step(statement);
        const bool hasRow = code == SQLITE_ROW;
        if (hasRow)
        {
            readRow(statement);
        }
        else if (code != SQLITE_DONE)
        {
            Reset(statement);
            throw StorageException(Failure("read '" + std::string(key) + "'", code));
        }
        Reset(statement);
        return hasRow;
    }

    // Binds the key and, through `bindValue`, the value; runs the statement as one
    // autocommit transaction, committed (and synced) when this returns.
    template <class BindValue>
    void Write(sqlite3_stmt* statement, std::string_view key, BindValue&& bindValue)
    {
        Bind(statement, key);
        bindValue(statement);
        const int code = sqlite3_step(statement);
        Reset(statement);
        if (code != SQLITE_DONE)
        {
            throw StorageException(Failure("write '" + std::string(key) + "'", code));
        }
    }

    void DeleteAll()
    {
        const int code = sqlite3_step(_deleteAll);
        Reset(_deleteAll);
        if (code != SQLITE_DONE)
        {
            throw StorageException(Failure("delete all keys", code));
        }
    }

    void Checkpoint()
    {
        int journalFrames = 0;
        int copiedFrames = 0;
        const int code =
            sqlite3_wal_checkpoint_v2(_db, "main", SQLITE_CHECKPOINT_PASSIVE, &journalFrames, &copiedFrames);
        // Busy only means another connection is reading; the next quiet moment catches up.
        if (code != SQLITE_OK && !IsBusy(code))
        {
            Log::Warning(Failure("fold its journal back into the database", code) +
                         "; the saved values are safe in the journal.");
        }
    }

    sqlite3_stmt* Select() const { return _select; }
    sqlite3_stmt* Upsert() const { return _upsert; }
    sqlite3_stmt* Delete() const { return _delete; }

private:
    void Open(SqliteSynchronous synchronous)
    {
        const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
        const int opened = sqlite3_open_v2(_path.c_str(), &_db, flags, nullptr);
        if (_db != nullptr)
        {
            // Before any statement: another process opening the same file at the same
            // moment holds its locks only briefly, and every statement here waits it out.
            sqlite3_busy_timeout(_db, BusyTimeoutMilliseconds);
        }
        if (opened != SQLITE_OK)
        {
            const std::string reason = "cannot be opened: " + Describe(_db, opened);
            std::error_code ignored;
            if ((opened & 0xFF) == SQLITE_CANTOPEN && std::filesystem::exists(_path, ignored))
            {
                throw UnusableFile(reason);
            }
            throw StorageException("Preference store '" + _path + "' " + reason);
        }
        sqlite3_extended_result_codes(_db, 1);
        _openDeadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(BusyTimeoutMilliseconds);
        if (sqlite3_db_readonly(_db, "main") == 1)
        {
            // SQLite falls back to reading when the file cannot be opened for writing;
            // a store that cannot save is refused here rather than failing at the first save.
            throw StorageException("Preference store '" + _path +
                                   "' cannot be written: the store is read-only (the file or its folder "
                                   "does not allow writing).");
        }
        // SQLite deletes the WAL when a connection to a file it cannot use closes;
        // until the file has proved usable, a WAL found beside it is kept so that it
        // can be moved aside with it.
        SetPersistentWal(true);

        // The first statements are the first reads of the file: a file that is not a
        // database fails here.
        const std::string journal = QueryText("PRAGMA journal_mode=WAL");
        if (journal != "wal")
        {
            throw StorageException("Preference store '" + _path + "' cannot use a WAL journal (got '" +
                                   journal + "').");
        }
        Execute(synchronous == SqliteSynchronous::Full ? "PRAGMA synchronous=FULL"
                                                       : "PRAGMA synchronous=NORMAL");
        // Checkpoints belong to quiet moments (Checkpoint()); a save pays for one only
        // when none came for JournalPagesBound pages, which keeps the journal bounded.
        sqlite3_wal_autocheckpoint(_db, SqlitePreferenceStore::JournalPagesBound);
        // Once a checkpoint has copied everything, the journal file is cut back to this.
        Execute("PRAGMA journal_size_limit=4194304");
        const std::string integrity = QueryText("PRAGMA integrity_check");
        if (integrity != "ok")
        {
            throw UnusableFile("failed the integrity check: " + OneLine(integrity));
        }
        Execute("CREATE TABLE IF NOT EXISTS preferences (key TEXT PRIMARY KEY NOT NULL, value ANY) STRICT, "
                "WITHOUT ROWID");
        // A database made by something else may hold a table of the same name with
        // other columns; preparing against it fails, and the file is not ours to use.
        _select = Prepare("SELECT value FROM preferences WHERE key = ?1", true);
        _upsert = Prepare("INSERT INTO preferences (key, value) VALUES (?1, ?2) "
                          "ON CONFLICT (key) DO UPDATE SET value = excluded.value",
                          true);
        _delete = Prepare("DELETE FROM preferences WHERE key = ?1", true);
        _deleteAll = Prepare("DELETE FROM preferences", true);
        SetPersistentWal(false);
    }

    void SetPersistentWal(bool persistent)
    {
        int flag = persistent ? 1 : 0;
        sqlite3_file_control(_db, "main", SQLITE_FCNTL_PERSIST_WAL, &flag);
    }

    void Close()
    {
        for (sqlite3_stmt* statement : {_select, _upsert, _delete, _deleteAll})
        {
            sqlite3_finalize(statement);
        }
        _select = _upsert = _delete = _deleteAll = nullptr;
        if (_db != nullptr)
        {
            sqlite3_close_v2(_db);
            _db = nullptr;
        }
    }

    sqlite3_stmt* Prepare(const char* sql, bool schemaMismatchIsUnusable)
    {
        sqlite3_stmt* statement = nullptr;
        int code = SQLITE_OK;
        while (
            IsBusy(code = sqlite3_prepare_v3(_db, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr)) &&
            std::chrono::steady_clock::now() < _openDeadline)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        if (code != SQLITE_OK)
        {
            if (MeansUnusableFile(code) || (schemaMismatchIsUnusable && (code & 0xFF) == SQLITE_ERROR))
            {
                throw UnusableFile("does not hold a usable preference table: " + Describe(_db, code));
            }
            throw StorageException(Failure("prepare a statement", code));
        }
        return statement;
    }

    // Steps a statement of the open sequence. SQLite answers some lock conflicts
    // between connections that open at the same moment (two switching to WAL at
    // once) with SQLITE_BUSY at once instead of calling the busy handler, since
    // waiting could deadlock; those are retried here until the busy timeout.
    int StepWhileBusy(sqlite3_stmt* statement)
    {
        for (;;)
        {
            const int code = sqlite3_step(statement);
            if (!IsBusy(code) || std::chrono::steady_clock::now() >= _openDeadline)
            {
                return code;
            }
            sqlite3_reset(statement);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    void Execute(const char* sql)
    {
        sqlite3_stmt* statement = Prepare(sql, false);
        const int code = StepWhileBusy(statement);
        sqlite3_finalize(statement);
        if (code != SQLITE_DONE && code != SQLITE_ROW)
        {
            ThrowOpenFailure(code);
        }
    }

    // The first column of the first row, as text.
    std::string QueryText(const char* sql)
    {
        sqlite3_stmt* statement = nullptr;
        int prepared = SQLITE_OK;
        while (IsBusy(prepared = sqlite3_prepare_v2(_db, sql, -1, &statement, nullptr)) &&
               std::chrono::steady_clock::now() < _openDeadline)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        if (prepared != SQLITE_OK)
        {
            sqlite3_finalize(statement);
            ThrowOpenFailure(prepared);
        }
        const int code = StepWhileBusy(statement);
        std::string text;
        if (code == SQLITE_ROW)
        {
            const auto* chars = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
            text = chars != nullptr ? chars : "";
        }
        sqlite3_finalize(statement);
        if (code != SQLITE_ROW && code != SQLITE_DONE)
        {
            ThrowOpenFailure(code);
        }
        return text;
    }

    [[noreturn]] void ThrowOpenFailure(int code)
    {
        if (MeansUnusableFile(code))
        {
            throw UnusableFile("is not a usable database: " + Describe(_db, code));
        }
        throw StorageException(Failure("open", code));
    }

    static void Bind(sqlite3_stmt* statement, std::string_view key) { BindText(statement, 1, key); }

    static void Reset(sqlite3_stmt* statement)
    {
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
    }

    std::string Failure(const std::string& action, int code) const
    {
        return "Preference store '" + _path + "' could not " + action + ": " + Describe(_db, code);
    }

    std::string _path;
    std::chrono::steady_clock::time_point _openDeadline;
    sqlite3* _db = nullptr;
    sqlite3_stmt* _select = nullptr;
    sqlite3_stmt* _upsert = nullptr;
    sqlite3_stmt* _delete = nullptr;
    sqlite3_stmt* _deleteAll = nullptr;
};

namespace
{

// Renames the database and its journal files to one fresh name beside it. The
// WAL keeps the same suffix, so the moved copy can still be opened with its
// last commits.
std::filesystem::path MoveAside(const std::filesystem::path& path)
{
    const std::string base = path.string() + ".unreadable-" + UtcStamp();
    std::filesystem::path aside = base;
    std::error_code ignored;
    for (int attempt = 2; std::filesystem::exists(aside, ignored); ++attempt)
    {
        aside = base + "-" + std::to_string(attempt);
    }
    std::error_code error;
    std::filesystem::rename(path, aside, error);
    if (error)
    {
        throw StorageException("Preference store '" + path.string() +
                               "' is unusable and could not be moved aside to '" + aside.string() +
                               "': " + error.message());
    }
    for (const char* suffix : {"-wal", "-shm", "-journal"})
    {
        const std::filesystem::path sidecar = path.string() + suffix;
        if (std::filesystem::exists(sidecar, ignored))
        {
            std::filesystem::rename(sidecar, aside.string() + suffix, error);
            if (error)
            {
                // A journal left behind would be replayed into the fresh database.
                throw StorageException("Preference store '" + path.string() + "': could not move '" +
                                       sidecar.string() + "' aside: " + error.message());
            }
        }
    }
    return aside;
}

} // namespace

SqlitePreferenceStore::SqlitePreferenceStore(std::filesystem::path path, SqliteSynchronous synchronous,
                                             SqliteUnusableFile unusable)
    : _path(std::move(path))
{
    if (_path.has_parent_path())
    {
        std::error_code ignored;
        std::filesystem::create_directories(_path.parent_path(), ignored);
    }
    try
    {
        _connection = std::make_unique<Connection>(_path, synchronous);
    }
    catch (const UnusableFile& fault)
    {
        if (unusable == SqliteUnusableFile::Refuse)
        {
            throw StorageException("Preference store '" + _path.string() + "' " + fault.what());
        }
        _movedAsidePath = MoveAside(_path);
        Log::Error("Preference store '" + _path.string() + "' " + fault.what() + "; moved it aside to '" +
                   _movedAsidePath.string() + "' and started a fresh store.");
        try
        {
            _connection = std::make_unique<Connection>(_path, synchronous);
        }
        catch (const UnusableFile& again)
        {
            throw StorageException("Preference store '" + _path.string() + "' " + again.what());
        }
    }
}

SqlitePreferenceStore::~SqlitePreferenceStore() = default;

std::int32_t SqlitePreferenceStore::GetInt(std::string_view key, std::int32_t defaultValue) const
{
    std::int32_t result = defaultValue;
    _connection->Query(_connection->Select(), key,
                       [&](sqlite3_stmt* row)
                       {
                           if (sqlite3_column_type(row, 0) == SQLITE_INTEGER)
                           {
                               const sqlite3_int64 stored = sqlite3_column_int64(row, 0);
                               result = static_cast<std::int32_t>(
                                   std::clamp<sqlite3_int64>(stored, std::numeric_limits<std::int32_t>::min(),
                                                             std::numeric_limits<std::int32_t>::max()));
                           }
                       });
    return result;
}

float SqlitePreferenceStore::GetFloat(std::string_view key, float defaultValue) const
{
    float result = defaultValue;
    _connection->Query(_connection->Select(), key,
                       [&](sqlite3_stmt* row)
                       {
                           const int type = sqlite3_column_type(row, 0);
                           if (type == SQLITE_FLOAT)
                           {
                               result = static_cast<float>(sqlite3_column_double(row, 0));
                           }
                           else if (type == SQLITE_NULL)
                           {
                               // SQLite stores a NaN as NULL, and only SetFloat can leave a NULL.
                               result = std::numeric_limits<float>::quiet_NaN();
                           }
                       });
    return result;
}

std::string SqlitePreferenceStore::GetString(std::string_view key, std::string_view defaultValue) const
{
    std::string result(defaultValue);
    _connection->Query(_connection->Select(), key,
                       [&](sqlite3_stmt* row)
                       {
                           if (sqlite3_column_type(row, 0) == SQLITE_TEXT)
                           {
                               const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, 0));
                               result.assign(text, static_cast<std::size_t>(sqlite3_column_bytes(row, 0)));
                           }
                       });
    return result;
}

void SqlitePreferenceStore::SetInt(std::string_view key, std::int32_t value)
{
    _connection->Write(_connection->Upsert(), key,
                       [&](sqlite3_stmt* statement) { sqlite3_bind_int64(statement, 2, value); });
    Committed();
}

void SqlitePreferenceStore::SetFloat(std::string_view key, float value)
{
    _connection->Write(_connection->Upsert(), key,
                       [&](sqlite3_stmt* statement) { sqlite3_bind_double(statement, 2, value); });
    Committed();
}

void SqlitePreferenceStore::SetString(std::string_view key, std::string_view value)
{
    _connection->Write(_connection->Upsert(), key,
                       [&](sqlite3_stmt* statement) { BindText(statement, 2, value); });
    Committed();
}

bool SqlitePreferenceStore::HasKey(std::string_view key) const
{
    return _connection->Query(_connection->Select(), key, [](sqlite3_stmt*) {});
}

void SqlitePreferenceStore::DeleteKey(std::string_view key)
{
    _connection->Write(_connection->Delete(), key, [](sqlite3_stmt*) {});
    Committed();
}

void SqlitePreferenceStore::DeleteAll()
{
    _connection->DeleteAll();
    Committed();
}

void SqlitePreferenceStore::Committed() const
{
    if (_committed)
    {
        _committed();
    }
}

void SqlitePreferenceStore::Checkpoint()
{
    _connection->Checkpoint();
    Committed();
}

} // namespace Engine
