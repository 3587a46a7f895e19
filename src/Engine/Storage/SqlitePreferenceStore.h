// The durable preference store: one SQLite database file in the data dir, one
// table of integer, float and text values. Every write is its own committed
// transaction (WAL journal), so a crash or a kill never loses or tears a saved
// value. The store owns its connection; it is not shared between threads.
#pragma once

#include "Engine/Storage/PreferenceStore.h"

#include <filesystem>
#include <functional>
#include <memory>

namespace Engine
{

// How hard SQLite syncs a commit to disk. Full survives power loss; Normal (in
// WAL mode) survives a crash or kill of the process but may lose the last
// commits to a power cut.
enum class SqliteSynchronous
{
    Full,
    Normal,
};

// What opening does with a file that is there but is no usable preference store.
enum class SqliteUnusableFile
{
    MoveAside, // keep it under another name and start a fresh store (the game)
    Refuse,    // StorageException, the file untouched (tools that only look)
};

class SqlitePreferenceStore final : public PreferenceStore
{
public:
    // Opens or creates the database (and its folder). A file that is not a usable
    // preference database (not SQLite, corrupt, unreadable, failing the integrity
    // check) is logged as an error, renamed aside with an ".unreadable-<time>"
    // suffix (never deleted) and replaced by a fresh store; with Refuse it is a
    // StorageException instead. StorageException when no store can be opened at all
    // (locked past the busy timeout, a read-only file or folder, a full disk).
    explicit SqlitePreferenceStore(std::filesystem::path path,
                                   SqliteSynchronous synchronous = SqliteSynchronous::Full,
                                   SqliteUnusableFile unusable = SqliteUnusableFile::MoveAside);
    ~SqlitePreferenceStore() override;
    SqlitePreferenceStore(const SqlitePreferenceStore&) = delete;
    SqlitePreferenceStore& operator=(const SqlitePreferenceStore&) = delete;

    std::int32_t GetInt(std::string_view key, std::int32_t defaultValue) const override;
    float GetFloat(std::string_view key, float defaultValue) const override;
    std::string GetString(std::string_view key, std::string_view defaultValue) const override;

    // StorageException when the write cannot be committed (disk full, I/O error).
    void SetInt(std::string_view key, std::int32_t value) override;
    void SetFloat(std::string_view key, float value) override;
    void SetString(std::string_view key, std::string_view value) override;

    bool HasKey(std::string_view key) const override;
    void DeleteKey(std::string_view key) override;
    void DeleteAll() override;

    // A passive checkpoint: copies the committed journal into the database file
    // without waiting on anyone. Saves never checkpoint until the journal passes
    // JournalPagesBound, so with a Checkpoint at every quiet moment none does;
    // without one the journal still stays bounded. A failure is logged, never thrown:
    // every commit is already durable in the journal.
    void Checkpoint() override;
    static constexpr int JournalPagesBound = 4000;

    // Called after every committed write and every checkpoint (a browser copies the file to
    // its persistent storage then). Not called for a write that failed.
    void SetCommittedHook(std::function<void()> hook) { _committed = std::move(hook); }

    const std::filesystem::path& Path() const { return _path; }
    // Where an unusable file found at open was moved; empty when the file was fine.
    const std::filesystem::path& MovedAsidePath() const { return _movedAsidePath; }

private:
    class Connection;
    void Committed() const;

    std::filesystem::path _path;
    std::filesystem::path _movedAsidePath;
    std::unique_ptr<Connection> _connection;
    std::function<void()> _committed;
};

} // namespace Engine
