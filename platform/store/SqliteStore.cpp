/*
 * Keeps managed objects in an SQLite file, with one table per entity and one join table for each
 * relationship stored that way. The constructor opens and checks the file; if that fails, recover
 * moves it aside and starts a new one, or falls back to memory. ensureTable creates tables on
 * first use and caches their statements, and loading, writing and deleting go through it. save
 * applies a whole batch in one transaction. Errors become a Status, with the text left in
 * m_lastError. Cached statements belong to the current connection and are dropped before it is
 * replaced.
 */
#include "platform/store/SqliteStore.h"

#include "platform/foundation/Folders.h"
#include "platform/foundation/Logger.h"
#include "platform/store/EntityDescription.h"
#include "platform/store/ManagedObject.h"

#include <ctime>
#include <set>
#include <sqlite3.h>

namespace fs = std::filesystem;

namespace platform::store {

namespace {

// The declared type of a column. Bool shares INTEGER with the integer types and Date shares REAL
// with Double, which matches how readValue fetches them.
const char* columnType(AttributeType type)
{
    switch (type) {
    case AttributeType::Int16:
    case AttributeType::Int32:
    case AttributeType::Int64:
    case AttributeType::Bool:
        return "INTEGER";
    case AttributeType::Double:
    case AttributeType::Date:
        return "REAL";
    case AttributeType::Text:
        return "TEXT";
    case AttributeType::Data:
        return "BLOB";
    }
    return "";
}

bool isDamage(int rc)
{
    // With extended result codes the low byte holds the primary code: SQLITE_CORRUPT_VTAB is 267,
    // and 267 & 0xff gives 11, SQLITE_CORRUPT.
    int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// The stored form follows the alternative that the value holds, not the attribute's declared type.
// A value that holds none of the four is bound as NULL.
int bindValue(SqliteStatement& s, int index, const Value& v)
{
    if (auto i = std::get_if<int64_t>(&v))
        return s.bindInt64(index, *i);
    if (auto d = std::get_if<double>(&v))
        return s.bindDouble(index, *d);
    if (auto t = std::get_if<std::string>(&v))
        return s.bindText(index, *t);
    if (auto b = std::get_if<Data>(&v))
        return s.bindBlob(index, *b);
    return s.bindNull(index);
}

Value readValue(const SqliteStatement& s, int column, AttributeType type)
{
    // NULL reads as zero for integer types and Double but stays nil for dates, texts and data.
    // Rows older than a column added by ensureTable have NULL there, so they take this path. The
    // check comes before any read, since reading can convert the column.
    if (s.columnIsNull(column)) {
        if (isIntegerType(type))
            return int64_t(0);
        if (type == AttributeType::Double)
            return 0.0;
        return {};
    }
    switch (type) {
    // Integers are cut to the attribute's width: a stored 70000 read as Int16 gives 70000 - 65536
    // = 4464.
    case AttributeType::Int16: return int64_t(int16_t(s.columnInt64(column)));
    case AttributeType::Int32: return int64_t(int32_t(s.columnInt64(column)));
    case AttributeType::Int64: return s.columnInt64(column);
    case AttributeType::Bool: return int64_t(s.columnInt64(column) != 0);
    case AttributeType::Double:
    case AttributeType::Date: return s.columnDouble(column);
    case AttributeType::Text: return s.columnText(column);
    case AttributeType::Data: return s.columnBlob(column);
    }
    return {};
}

// The relationships kept as a column in the entity's own row, in declaration order. ensureTable
// and loadEntity both lay out their columns by this list. The pointers lead into the entity's
// description, which has to outlive them.
std::vector<const RelationshipDescription*> toOneRelationships(const EntityDescription& e)
{
    std::vector<const RelationshipDescription*> out;
    for (const RelationshipDescription& r : e.relationships()) {
        if (r.storage() == RelationshipDescription::Storage::Column)
            out.push_back(&r);
    }
    return out;
}

} // namespace

SqliteStore::SqliteStore(fs::path file)
    : m_file(std::move(file))
{
    if (!m_file.parent_path().empty())
        Folders::ensure(m_file.parent_path());
    if (openFile(m_file.string()) != Status::Ok)
        recover(m_lastError);
}

SqliteStore::~SqliteStore()
{
    // Statements go before the connection they belong to.
    m_tables.clear();
    m_readMaxRowId = {};
    m_writeMaxRowId = {};
    m_db.close();
}

// Records the error text and sorts the code into Damaged or Failed. The connection's message is
// that of its latest call, so this should run before anything else touches the connection.
SqliteStore::Status SqliteStore::failure(const std::string& what, int rc)
{
    m_lastError = what + ": " + sqlite3_errstr(rc) + " (" + m_db.lastErrorMessage() + ")";
    return isDamage(rc) ? Status::Damaged : Status::Failed;
}

// For steps such as prepare that return no code of their own; the code is taken from the
// connection's latest call.
SqliteStore::Status SqliteStore::failure(const std::string& what)
{
    return failure(what, m_db.lastErrorCode());
}

SqliteStore::Status SqliteStore::openFile(const std::string& path)
{
    // These statements belong to the old connection, which open is about to drop.
    m_tables.clear();
    m_readMaxRowId = {};
    m_writeMaxRowId = {};
    if (int rc = m_db.open(path); rc != SQLITE_OK) {
        // The connection is closed after a failed open and has no message left to give, so the
        // text comes from the code alone.
        m_lastError = std::string("cannot open: ") + sqlite3_errstr(rc);
        return Status::Damaged;
    }
    if (int rc = m_db.exec("PRAGMA journal_mode=WAL"); rc != SQLITE_OK)
        return failure("journal mode", rc);
    // In WAL mode NORMAL syncs at checkpoints instead of at each commit: a power cut may lose the
    // last commits but leaves the file consistent.
    if (int rc = m_db.exec("PRAGMA synchronous=NORMAL"); rc != SQLITE_OK)
        return failure("synchronous", rc);
    {
        SqliteStatement check = m_db.prepare("PRAGMA quick_check");
        if (!check.isValid())
            return failure("quick check");
        int rc = check.step();
        if (rc != SQLITE_ROW)
            return failure("quick check", rc);
        // A sound file gives the single row "ok"; otherwise the first row describes the first
        // problem found.
        if (std::string verdict = check.columnText(0); verdict != "ok") {
            m_lastError = "quick check: " + verdict;
            return Status::Damaged;
        }
    }
    if (int rc = m_db.exec("CREATE TABLE IF NOT EXISTS \"Z_PRIMARYKEY\" (\"Z_ENTITY\" TEXT PRIMARY KEY, \"Z_MAX\" INTEGER NOT NULL)");
        rc != SQLITE_OK)
        return failure("schema", rc);
    m_readMaxRowId = m_db.prepare("SELECT \"Z_MAX\" FROM \"Z_PRIMARYKEY\" WHERE \"Z_ENTITY\" = ?");
    // The stored number can grow but not shrink: with 9 stored, writing 7 leaves 9 and writing 12
    // makes it 12.
    m_writeMaxRowId = m_db.prepare("INSERT INTO \"Z_PRIMARYKEY\" (\"Z_ENTITY\", \"Z_MAX\") VALUES (?, ?) "
                                   "ON CONFLICT(\"Z_ENTITY\") DO UPDATE SET \"Z_MAX\" = max(\"Z_MAX\", excluded.\"Z_MAX\")");
    if (!m_readMaxRowId.isValid() || !m_writeMaxRowId.isValid())
        return failure("schema");
    return Status::Ok;
}

// Renames the store file so that a new one can take its place and the old data is kept. The
// connection has to be closed first. If the rename fails, the file stays where it is and the side
// files are not touched.
void SqliteStore::moveAside()
{
    std::error_code ec;
    if (!fs::exists(m_file, ec))
        return;
    const std::string stamp = std::to_string(long(std::time(nullptr)));
    fs::path aside = m_file;
    aside += ".damaged-" + stamp;
    // Two moves within the same second would get the same name, so a counter is added until the
    // name is free: first the bare stamp, then "-1", "-2" and so on.
    for (int n = 1; fs::exists(aside, ec); ++n) {
        aside = m_file;
        aside += ".damaged-" + stamp + "-" + std::to_string(n);
    }
    fs::rename(m_file, aside, ec);
    if (ec) {
        log::error("store: cannot move {} aside: {}", m_file.string(), ec.message());
        return;
    }
    // SQLite finds these files by the database name plus the suffix. They follow the rename so
    // that the kept copy still has its log and the new store does not meet an old one.
    for (const char* suffix : { "-wal", "-journal" }) {
        fs::path side = m_file;
        side += suffix;
        if (fs::exists(side, ec)) {
            fs::path sideAside = aside;
            sideAside += suffix;
            fs::rename(side, sideAside, ec);
        }
    }
    // The shared-memory file is an index that SQLite rebuilds from the WAL, so nothing is lost by
    // removing it.
    fs::path shm = m_file;
    shm += "-shm";
    fs::remove(shm, ec);
    log::error("store: the damaged store was kept as {}", aside.string());
}

void SqliteStore::recover(const std::string& reason)
{
    log::error("store: {} is not a sound store ({}); starting a new one", m_file.string(), reason);
    // Statements go first: sqlite3_close_v2 keeps a connection open while it has unfinalized
    // statements, and the file would still be in use during the rename.
    m_tables.clear();
    m_readMaxRowId = {};
    m_writeMaxRowId = {};
    m_db.close();
    moveAside();
    if (openFile(m_file.string()) == Status::Ok) {
        m_inMemory = false;
        return;
    }
    log::error("store: cannot make a new store at {} ({}); keeping this run's data in memory", m_file.string(), m_lastError);
    // The same openFile runs on the in-memory database, so the rest of the class works unchanged,
    // but nothing outlasts the connection.
    m_inMemory = true;
    if (openFile(":memory:") != Status::Ok)
        log::error("store: no store at all: {}", m_lastError);
}

// Gives the cached statements for an entity, creating or extending its tables on the first call.
// The cache goes by the address of the description, which therefore has to stay put. The returned
// pointer is good until m_tables is cleared. On failure nothing is cached, so the next call starts
// over.
SqliteStore::Status SqliteStore::ensureTable(const EntityDescription& e, Table*& table)
{
    if (auto it = m_tables.find(&e); it != m_tables.end()) {
        table = it->second.get();
        return Status::Ok;
    }
    const std::string name = SqliteDatabase::quote(e.name());
    const auto toOne = toOneRelationships(e);

    // Columns wanted, in row order.
    std::vector<std::pair<std::string, const char*>> columns;
    // Attributes come first, then to-one relationships. The parameters in writeObject follow this
    // same order, so a change here has to be made there too.
    for (const AttributeDescription& a : e.attributes())
        columns.emplace_back(a.name, columnType(a.type));
    for (const RelationshipDescription* r : toOne)
        columns.emplace_back(r->name, "INTEGER");

    std::string create = "CREATE TABLE IF NOT EXISTS " + name + " (\"Z_PK\" INTEGER PRIMARY KEY";
    for (auto& [column, type] : columns)
        create += ", " + SqliteDatabase::quote(column) + " " + type;
    create += ")";
    if (int rc = m_db.exec(create); rc != SQLITE_OK)
        return failure("create table " + e.name(), rc);

    // A table from an earlier build of the same version may lack columns.
    std::set<std::string> existing;
    {
        SqliteStatement info = m_db.prepare("PRAGMA table_info(" + name + ")");
        if (!info.isValid())
            return failure("table info " + e.name());
        int rc;
        // Column 1 of a table_info row is the column's name.
        while ((rc = info.step()) == SQLITE_ROW)
            existing.insert(info.columnText(1));
        if (rc != SQLITE_DONE)
            return failure("table info " + e.name(), rc);
    }
    // Missing columns are added and hold NULL in existing rows. Columns that the description no
    // longer names are left in place.
    for (auto& [column, type] : columns) {
        if (existing.count(column))
            continue;
        if (int rc = m_db.exec("ALTER TABLE " + name + " ADD COLUMN " + SqliteDatabase::quote(column) + " " + type); rc != SQLITE_OK)
            return failure("add column " + e.name() + "." + column, rc);
    }

    auto t = std::make_unique<Table>();
    // Parameter 1 is the row number and the columns follow. With two attributes and one to-one
    // relationship there are four: Z_PK is 1, the attributes 2 and 3, the link 4. OR REPLACE lets
    // one statement serve new and existing rows.
    std::string insert = "INSERT OR REPLACE INTO " + name + " (\"Z_PK\"";
    std::string params = "?";
    for (auto& [column, type] : columns) {
        insert += ", " + SqliteDatabase::quote(column);
        params += ", ?";
    }
    insert += ") VALUES (" + params + ")";
    t->upsert = m_db.prepare(insert);
    t->remove = m_db.prepare("DELETE FROM " + name + " WHERE \"Z_PK\" = ?");
    if (!t->upsert.isValid() || !t->remove.isValid())
        return failure("prepare " + e.name());

    // One slot per relationship, so that r.index can be used directly; the slots of relationships
    // without a join table keep invalid statements.
    t->joins.resize(e.relationships().size());
    for (const RelationshipDescription& r : e.relationships()) {
        if (r.storage() != RelationshipDescription::Storage::JoinTable)
            continue;
        const std::string join = SqliteDatabase::quote(r.joinTableName());
        // Z_POS keeps the order of the targets. The index on Z_SRC serves the lookups by source
        // that clear and loadJoinTable make. exec runs both statements of this string.
        const std::string sql = "CREATE TABLE IF NOT EXISTS " + join
            + " (\"Z_SRC\" INTEGER NOT NULL, \"Z_DST\" INTEGER NOT NULL, \"Z_POS\" INTEGER NOT NULL);"
              "CREATE INDEX IF NOT EXISTS "
            + SqliteDatabase::quote(r.joinTableName() + "_SRC") + " ON " + join + " (\"Z_SRC\")";
        if (int rc = m_db.exec(sql); rc != SQLITE_OK)
            return failure("create join table " + r.joinTableName(), rc);
        JoinStatements& js = t->joins[size_t(r.index)];
        js.clear = m_db.prepare("DELETE FROM " + join + " WHERE \"Z_SRC\" = ?");
        js.insert = m_db.prepare("INSERT INTO " + join + " (\"Z_SRC\", \"Z_DST\", \"Z_POS\") VALUES (?, ?, ?)");
        if (!js.clear.isValid() || !js.insert.isValid())
            return failure("prepare " + r.joinTableName());
    }
    // The Table lives on the heap, so this pointer stays valid when it moves into the map and when
    // the map grows.
    table = t.get();
    m_tables.emplace(&e, std::move(t));
    return Status::Ok;
}

// Reads every row of an entity in row-number order and hands each to the sink. maxRowId is raised
// where needed and never lowered, so an empty table without a stored number leaves the caller's
// value as it was. After an error the sink may already have received some rows.
SqliteStore::Status SqliteStore::loadEntity(const EntityDescription& e, const RowSink& sink, int64_t& maxRowId)
{
    Table* table = nullptr;
    if (Status s = ensureTable(e, table); s != Status::Ok)
        return s;
    const auto toOne = toOneRelationships(e);
    std::string sql = "SELECT \"Z_PK\"";
    for (const AttributeDescription& a : e.attributes())
        sql += ", " + SqliteDatabase::quote(a.name);
    for (const RelationshipDescription* r : toOne)
        sql += ", " + SqliteDatabase::quote(r->name);
    sql += " FROM " + SqliteDatabase::quote(e.name()) + " ORDER BY \"Z_PK\"";
    SqliteStatement select = m_db.prepare(sql);
    if (!select.isValid())
        return failure("select " + e.name());

    // Indexed by relationship and reused from row to row, hence the refill with 0 below. 0 means
    // no link, and it is also what relationships stored in other ways show.
    std::vector<int64_t> links(e.relationships().size());
    int rc;
    while ((rc = select.step()) == SQLITE_ROW) {
        const int64_t rowId = select.columnInt64(0);
        std::vector<Value> values(e.attributes().size());
        int column = 1;
        // Columns arrive in the order of the SELECT, but each value is put at its attribute's
        // index.
        for (const AttributeDescription& a : e.attributes())
            values[size_t(a.index)] = readValue(select, column++, a.type);
        std::fill(links.begin(), links.end(), 0);
        for (const RelationshipDescription* r : toOne) {
            links[size_t(r->index)] = select.columnIsNull(column) ? 0 : select.columnInt64(column);
            ++column;
        }
        maxRowId = std::max(maxRowId, rowId);
        sink(rowId, std::move(values), links);
    }
    if (rc != SQLITE_DONE)
        return failure("read " + e.name(), rc);

    // The stored number can exceed the highest row present, because rows may have been deleted:
    // with rows 1, 2 and 5 and a stored 9, the result is 9. An entity with no record yet gives
    // SQLITE_DONE, which is not an error.
    SqliteStatement::ResetGuard guard(m_readMaxRowId);
    m_readMaxRowId.bindText(1, e.name());
    rc = m_readMaxRowId.step();
    if (rc == SQLITE_ROW)
        maxRowId = std::max(maxRowId, m_readMaxRowId.columnInt64(0));
    else if (rc != SQLITE_DONE)
        return failure("read row numbers", rc);
    return Status::Ok;
}

SqliteStore::Status SqliteStore::loadJoinTable(const RelationshipDescription& r, const std::function<void(int64_t, int64_t)>& sink)
{
    Table* table = nullptr;
    // Preparing the owner also creates its join tables, so the SELECT below has a table to read
    // even in a new store.
    if (Status s = ensureTable(r.owner(), table); s != Status::Ok)
        return s;
    // Sorting by source and then position hands over each source's targets together and in their
    // saved order.
    SqliteStatement select = m_db.prepare("SELECT \"Z_SRC\", \"Z_DST\" FROM " + SqliteDatabase::quote(r.joinTableName())
                                          + " ORDER BY \"Z_SRC\", \"Z_POS\"");
    if (!select.isValid())
        return failure("select " + r.joinTableName());
    int rc;
    while ((rc = select.step()) == SQLITE_ROW)
        sink(select.columnInt64(0), select.columnInt64(1));
    if (rc != SQLITE_DONE)
        return failure("read " + r.joinTableName(), rc);
    return Status::Ok;
}

// Deletes the row and the join rows that start from it. A row number that does not exist still
// ends in SQLITE_DONE and counts as success. There is no transaction here; save supplies it.
SqliteStore::Status SqliteStore::deleteRow(const EntityDescription& e, int64_t rowId)
{
    Table* t = nullptr;
    if (Status s = ensureTable(e, t); s != Status::Ok)
        return s;
    {
        SqliteStatement::ResetGuard guard(t->remove);
        t->remove.bindInt64(1, rowId);
        if (int rc = t->remove.step(); rc != SQLITE_DONE)
            return failure("delete from " + e.name(), rc);
    }
    for (const RelationshipDescription& r : e.relationships()) {
        if (r.storage() != RelationshipDescription::Storage::JoinTable)
            continue;
        JoinStatements& js = t->joins[size_t(r.index)];
        SqliteStatement::ResetGuard guard(js.clear);
        js.clear.bindInt64(1, rowId);
        if (int rc = js.clear.step(); rc != SQLITE_DONE)
            return failure("delete from " + r.joinTableName(), rc);
    }
    return Status::Ok;
}

// Writes the object's row and replaces its join rows. The object and its targets need their row
// numbers by now. A target's own row may be written later, since the tables declare no foreign
// keys.
SqliteStore::Status SqliteStore::writeObject(const ManagedObject& o)
{
    const EntityDescription& e = o.entityDescription();
    Table* t = nullptr;
    if (Status s = ensureTable(e, t); s != Status::Ok)
        return s;
    {
        SqliteStatement::ResetGuard guard(t->upsert);
        int index = 1;
        t->upsert.bindInt64(index++, o.m_rowId);
        for (const AttributeDescription& a : e.attributes())
            bindValue(t->upsert, index++, o.value(a));
        // This visits the same relationships in the same order as toOneRelationships. Each one has
        // to use up a parameter, even without a target, or the later links would land in the wrong
        // columns.
        for (const RelationshipDescription& r : e.relationships()) {
            if (r.storage() != RelationshipDescription::Storage::Column)
                continue;
            const ManagedObject::Relation* rel = o.relationIf(r);
            const ManagedObject* target = rel ? rel->one.get() : nullptr;
            // A target marked deleted is stored as no link, so the row does not point to an object
            // that is going away.
            if (target && !target->m_deleted)
                t->upsert.bindInt64(index++, target->m_rowId);
            else
                t->upsert.bindNull(index++);
        }
        if (int rc = t->upsert.step(); rc != SQLITE_DONE)
            return failure("write " + e.name(), rc);
    }
    for (const RelationshipDescription& r : e.relationships()) {
        if (r.storage() != RelationshipDescription::Storage::JoinTable)
            continue;
        JoinStatements& js = t->joins[size_t(r.index)];
        {
            // The old links go before the relation is looked up, so an object without one ends up
            // with no join rows.
            SqliteStatement::ResetGuard guard(js.clear);
            js.clear.bindInt64(1, o.m_rowId);
            if (int rc = js.clear.step(); rc != SQLITE_DONE)
                return failure("write " + r.joinTableName(), rc);
        }
        const ManagedObject::Relation* rel = o.relationIf(r);
        if (!rel)
            continue;
        // The position advances just for links that are written, so skipped targets leave no gaps:
        // for A, a deleted B and C, A gets 0 and C gets 1.
        int64_t position = 0;
        for (const ObjectPtr& target : rel->many) {
            if (target->m_deleted)
                continue;
            // The guard sits inside the loop because SQLite refuses new bindings on a statement
            // that has been stepped and not reset.
            SqliteStatement::ResetGuard guard(js.insert);
            js.insert.bindInt64(1, o.m_rowId);
            js.insert.bindInt64(2, target->m_rowId);
            js.insert.bindInt64(3, position++);
            if (int rc = js.insert.step(); rc != SQLITE_DONE)
                return failure("write " + r.joinTableName(), rc);
        }
    }
    return Status::Ok;
}

// Applies the batch as one unit: either all of it is committed or the first failure rolls it back.
SqliteStore::Status SqliteStore::save(const Batch& batch)
{
    // IMMEDIATE takes the write lock at the start, so a competing writer shows up here and not
    // halfway through the batch.
    if (int rc = m_db.exec("BEGIN IMMEDIATE"); rc != SQLITE_OK)
        return failure("begin", rc);
    auto write = [&]() -> Status {
        // Deletions run before writes, so a row number that appears in both ends up present.
        for (auto& [entity, rowId] : batch.deletions) {
            if (Status s = deleteRow(*entity, rowId); s != Status::Ok)
                return s;
        }
        for (const ManagedObject* o : batch.writes) {
            if (Status s = writeObject(*o); s != Status::Ok)
                return s;
        }
        // The row numbers are part of the same transaction, so they cannot disagree with the rows
        // after a failure.
        for (auto& [entity, maxRowId] : batch.maxRowIds) {
            SqliteStatement::ResetGuard guard(m_writeMaxRowId);
            m_writeMaxRowId.bindText(1, entity->name());
            m_writeMaxRowId.bindInt64(2, maxRowId);
            if (int rc = m_writeMaxRowId.step(); rc != SQLITE_DONE)
                return failure("write row numbers", rc);
        }
        if (int rc = m_db.exec("COMMIT"); rc != SQLITE_OK)
            return failure("commit", rc);
        return Status::Ok;
    };
    Status s = write();
    // The failed step has already set m_lastError, and this result is ignored, so the first cause
    // is what remains. It also covers a failed COMMIT, which can leave the transaction open.
    if (s != Status::Ok)
        m_db.exec("ROLLBACK");
    return s;
}

// Lists the entities that have a stored row number, including ones that the program no longer
// describes. If the query cannot be prepared, the list is empty.
std::vector<std::string> SqliteStore::storedEntityNames()
{
    std::vector<std::string> names;
    SqliteStatement select = m_db.prepare("SELECT \"Z_ENTITY\" FROM \"Z_PRIMARYKEY\" ORDER BY \"Z_ENTITY\"");
    if (!select.isValid())
        return names;
    while (select.step() == SQLITE_ROW)
        names.push_back(select.columnText(0));
    return names;
}

// Works from the name alone and needs no description. Rows are deleted but the tables stay, so
// cached statements remain usable, and the entity's stored row number is not touched.
SqliteStore::Status SqliteStore::clearStoredEntity(const std::string& name)
{
    // The entity's table and the join tables of its relationships
    // ("Z_<entity>_<relationship>"), those that exist.
    std::vector<std::string> tables;
    {
        // For "Account" the prefix is "Z_Account_", 10 characters, and "Z_Account_friends"
        // matches. substr is used because LIKE would treat each underscore as a wildcard.
        const std::string prefix = "Z_" + name + "_";
        SqliteStatement select = m_db.prepare("SELECT name FROM sqlite_master WHERE type = 'table' "
                                              "AND (name = ? OR substr(name, 1, ?) = ?)");
        if (!select.isValid())
            return failure("list tables of " + name);
        select.bindText(1, name);
        select.bindInt64(2, int64_t(prefix.size()));
        select.bindText(3, prefix);
        while (select.step() == SQLITE_ROW)
            tables.push_back(select.columnText(0));
    }
    if (int rc = m_db.exec("BEGIN IMMEDIATE"); rc != SQLITE_OK)
        return failure("begin", rc);
    // The names were collected beforehand and the SELECT is already finalized, so no read is open
    // while the tables are being emptied.
    for (const std::string& table : tables) {
        if (int rc = m_db.exec("DELETE FROM " + SqliteDatabase::quote(table)); rc != SQLITE_OK) {
            m_db.exec("ROLLBACK");
            return failure("clear " + table, rc);
        }
    }
    if (int rc = m_db.exec("COMMIT"); rc != SQLITE_OK) {
        m_db.exec("ROLLBACK");
        return failure("commit", rc);
    }
    return Status::Ok;
}

} // namespace platform::store
