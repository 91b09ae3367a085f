#pragma once
// The store file of a context: one SQLite database in WAL mode with a table
// per entity ("Z_PK" the row number, then a column per attribute and per
// to-one relationship), a join table per to-many relationship that has no
// to-one inverse, and "Z_PRIMARYKEY" with the highest row number each entity
// ever used, so a deleted row's number is never given to a new row that
// stale references could mistake for it.
//
// Table and column names come only from the compiled entity descriptions and
// are quoted; every value is bound. Statements are prepared once per table
// and reused.
//
// A file that cannot be opened, is not a database, or fails SQLite's quick
// check is moved aside ("<file>.damaged-<seconds since 1970>", with its WAL)
// and a new, empty store is made in its place; if even that fails the store
// lives in memory for the run, so the app always starts.
#include "platform/store/SqliteDatabase.h"
#include "platform/store/SqliteStatement.h"
#include "platform/store/Value.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace platform::store {

class EntityDescription;
class ManagedObject;
class RelationshipDescription;

class SqliteStore {
public:
    enum class Status { Ok, Damaged, Failed };

    explicit SqliteStore(std::filesystem::path file);
    ~SqliteStore();
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    const std::filesystem::path& file() const { return m_file; }
    bool isInMemory() const { return m_inMemory; }
    const std::string& lastError() const { return m_lastError; }

    // Every row of the entity in row order: its number, its attribute values
    // by attribute index, and the row number each to-one relationship points at by
    // relationship index (0 for none). `maxRowId` becomes the highest row
    // number the entity ever used.
    using RowSink = std::function<void(int64_t rowId, std::vector<Value>&& values, const std::vector<int64_t>& toOne)>;
    Status loadEntity(const EntityDescription& entity, const RowSink& sink, int64_t& maxRowId);
    Status loadJoinTable(const RelationshipDescription& relationship, const std::function<void(int64_t, int64_t)>& sink);

    // One transaction: the deleted rows, the written objects (whole rows and
    // their join rows) and the highest row numbers.
    struct Batch {
        std::vector<std::pair<const EntityDescription*, int64_t>> deletions;
        std::vector<const ManagedObject*> writes;
        std::vector<std::pair<const EntityDescription*, int64_t>> maxRowIds;
    };
    Status save(const Batch& batch);

    // The entities that ever stored a row in the file, by name.
    std::vector<std::string> storedEntityNames();
    // Deletes every row of an entity the file holds by name only (no code of
    // this run described it), with its join tables.
    Status clearStoredEntity(const std::string& name);

    // Moves the file aside and starts a new store (see above).
    void recover(const std::string& reason);

private:
    struct JoinStatements {
        SqliteStatement clear;
        SqliteStatement insert;
    };
    struct Table {
        SqliteStatement upsert;
        SqliteStatement remove;
        std::vector<JoinStatements> joins; // by relationship index; unused for others
    };

    Status openFile(const std::string& path);
    Status ensureTable(const EntityDescription& entity, Table*& table);
    Status failure(const std::string& what, int rc);
    Status failure(const std::string& what);
    Status writeObject(const ManagedObject& object);
    Status deleteRow(const EntityDescription& entity, int64_t rowId);
    void moveAside();

    std::filesystem::path m_file;
    SqliteDatabase m_db;
    bool m_inMemory = false;
    std::unordered_map<const EntityDescription*, std::unique_ptr<Table>> m_tables;
    SqliteStatement m_readMaxRowId;
    SqliteStatement m_writeMaxRowId;
    std::string m_lastError;
};

} // namespace platform::store
