/*
 * Emulates a table over SQL. It builds its SELECT statements through TableSql from its own
 * settings (table name, SQL_WHERE, index, order and limit) and opens them through the base data
 * set. Column, index and autoincrement metadata are read once per connection and base name into a
 * shared cache and copied into meta_. The index field list then sets open order, ranges and key
 * searches. FindKey, SetRange and GotoKey either locate among the loaded rows or re-read with a
 * narrower statement, and a one-entry cache remembers the last key found. Posting adds change log
 * entries, MySQL insert tokens, lock-wait retries and a fallback INSERT or UPDATE, then finds the
 * new autoincrement key. Table statements run DDL and drop cached metadata.
 */
#include "dataaccess/tqemtable.h"

#include "dataaccess/qemlayerstate.h"
#include "dataaccess/sqlerrorlog.h"
#include "dataaccess/tqemconnection.h"
#include "dataaccess/tqemquery.h"

#include <QHash>
#include <QRegularExpression>
#include <QThread>

#include <utility>

namespace {

// Metadata of every base table once per connection session (the Qt connection name changes on
// every connect, so a reconnect reads the definitions again).
QHash<QString, TableMetadata>& metadataCache()
{
    // One cache serves every table. Its entries are removed by IndexUpdate, DeleteTable,
    // RenameTable and CreateTable.
    static QHash<QString, TableMetadata> cache;
    return cache;
}

QString cacheKey(const TQemConnection* conn, const QString& base)
{
    // The key is the Qt connection name, "|" and the lower-cased base name. Without a connection
    // it is "|kunden" for base "Kunden".
    return (conn ? conn->QtConnectionName() : QString()) + QLatin1Char('|') + base.toLower();
}

// Restores a value when the scope ends (SQL_WHERE for one call, the re-entry flag, ...).
template <typename T>
class Restore {
public:
    // std::exchange stores the old value and sets the new one. The destructor puts the old value
    // back, also when an exception leaves the scope.
    Restore(T& ref, T value) : ref_(ref), old_(std::exchange(ref, std::move(value))) {}
    ~Restore() { ref_ = std::move(old_); }
    Restore(const Restore&) = delete;
    Restore& operator=(const Restore&) = delete;
private:
    T& ref_;
    T old_;
};

// After-scroll events off and controls disabled for the scope.
class QuietScope {
public:
    // Keeps the earlier SuppressAfterScroll value, so nested scopes end with the value they found.
    // DisableControls and EnableControls always come in pairs.
    explicit QuietScope(TQemDataSet& ds) : ds_(ds), old_(ds.SuppressAfterScroll)
    {
        ds_.SuppressAfterScroll = true;
        ds_.DisableControls();
    }
    ~QuietScope()
    {
        ds_.SuppressAfterScroll = old_;
        ds_.EnableControls();
    }
    QuietScope(const QuietScope&) = delete;
    QuietScope& operator=(const QuietScope&) = delete;
private:
    TQemDataSet& ds_;
    bool old_;
};

qint64 tickCount()
{
    // The timer starts on the first call and counts milliseconds from then.
    static QElapsedTimer timer;
    if (!timer.isValid())
        timer.start();
    return timer.elapsed();
}

}  // namespace

TQemTable::TQemTable(QObject* owner) : TQemDataSet(owner) {}

TQemTable::~TQemTable()
{
    // Errors from closing are swallowed, because no exception may leave a destructor.
    try {
        if (Active())
            TQemDataSet::Close();
    } catch (...) {
    }
}

QString TQemTable::RowLockedMessage(const QString& table)
{
    return QStringLiteral("Der Datensatz in %1 wird gerade von einem anderen Benutzer bearbeitet und konnte nicht "
                          "gespeichert werden. Bitte später erneut versuchen.")
        .arg(table);
}

void TQemTable::SetTableName(const QString& name)
{
    tableName_ = name;
}

TableSql TQemTable::Sql()
{
    TableSql sql;
    // Built fresh on each call from the current settings, so a temporary change to SQL_WHERE (as
    // in findKey) is seen by the next call.
    sql.serverType = SERVER_TYPE;
    sql.convertDateLiterals = QemState::ConvertDateLiterals;
    sql.tableName = tableName_;
    sql.sqlSelect = SQL_SELECT;
    sql.sqlSelectTabName = SQL_SELECT_TABNAME;
    sql.sqlWhere = SQL_WHERE;
    sql.sqlWhereLogig = SQL_WHERE_LOGIG;
    sql.sqlOrder = SQL_ORDER;
    sql.sqlArtIn = SQL_ARTIN;
    sql.sqlFulltext = SQL_FULLTEXT;
    sql.noMandant = NoMandant;
    sql.firstColumn = firstColumnName();
    const int type = SERVER_TYPE;
    // The server type is captured by value, and the translation uses the query's rules for that
    // type.
    sql.translate = [type](const QString& text) { return TQemQuery::TranslateBDEToADO(text, type); };
    // The lambda holds this, so the returned TableSql is for use while this table exists. An open
    // field answers first: autoincrement and integral kinds count as ftInteger. Otherwise the
    // metadata decides.
    sql.columnKind = [this](const QString& name) -> std::optional<TFieldType> {
        if (Active()) {
            if (const TQemField* f = FindField(name))
                return f->DataType() == ftAutoInc || f->IsIntegral() ? ftInteger : f->DataType();
        }
        return meta_.kindOf(name);
    };
    return sql;
}

// ---------------------------------------------------------------------------------------------
// Metadata and index

void TQemTable::refreshDialect()
{
    RefreshServerType();
    // The server language is only asked on MS SQL while ConvertDateLiterals is still negative.
    if (Connection() && QemState::CurrentServerType == stMsSql && QemState::ConvertDateLiterals < 0)
        Connection()->AskServerLanguage();
}

void TQemTable::dropMetadataIfRenamed()
{
    // A changed base name makes the loaded metadata and both caches stale, so all of them are
    // dropped.
    if (meta_.isLoaded() && meta_.baseName().compare(BaseName(), Qt::CaseInsensitive) != 0) {
        meta_.clear();
        indexCacheValid_ = false;
        keyCacheRequest_.clear();
        keyCachePosition_.clear();
    }
}

void TQemTable::ensureMetadata()
{
    dropMetadataIfRenamed();
    // Nothing is read when metadata is already loaded, when there is no connection, or when the
    // base name is blank.
    if (meta_.isLoaded() || !Connection() || BaseName().trimmed().isEmpty())
        return;
    RefreshServerType();
    const QString key = cacheKey(Connection(), BaseName());
    auto& cache = metadataCache();
    if (auto it = cache.constFind(key); it != cache.constEnd()) {
        meta_ = *it;
    } else {
        TQemConnection* conn = Connection();
        try {
            // A failure leaves the table without definitions; the open then reports the server's error.
            if (meta_.load(conn->Database(), SERVER_TYPE, BaseName(), [conn](const QString& s) { conn->NoteStatement(s); }))
                cache.insert(key, meta_);
        } catch (...) {
            meta_.clear();
        }
    }
    // Fresh metadata can change the index answers, so the index and key caches start over.
    indexCacheValid_ = false;
    keyCacheRequest_.clear();
    keyCachePosition_.clear();
}

void TQemTable::ReadKeyColumns(const QString& table, QStringList& primary, QStringList& autoInc)
{
    // The definitions read once per table name answer without further statements.
    if (table == BaseName())
        ensureMetadata();
    // Another table, or missing metadata, is answered by the base class.
    if (!meta_.isLoaded() || table != BaseName()) {
        TQemDataSet::ReadKeyColumns(table, primary, autoInc);
        return;
    }
    // Primary key fields are taken only when the index found is marked primary.
    if (const TableIndexInfo* pk = meta_.primaryIndex(); pk && pk->primary)
        primary = pk->fields;
    for (const TableColumnInfo& c : meta_.columns())
        if (c.autoIncrement)
            autoInc << c.name;
}

const QList<TableIndexInfo>& TQemTable::IndexDefs()
{
    // The reference points into meta_ and is valid until meta_ is cleared or reloaded.
    ensureMetadata();
    return meta_.indexes();
}

void TQemTable::IndexUpdate()
{
    // Both the shared entry and the local copy are dropped, so the reload reads from the server.
    metadataCache().remove(cacheKey(Connection(), BaseName()));
    meta_.clear();
    ensureMetadata();
}

QString TQemTable::IndexFieldList(bool bracketed)
{
    // An explicit IndexFieldNames wins. Otherwise indexName_ is used, and a blank name means
    // "DEFAULT".
    QString result = IndexFieldNames;
    if (result.isEmpty()) {
        const QString name = indexName_.trimmed().isEmpty() ? QStringLiteral("DEFAULT") : indexName_.trimmed();
        ensureMetadata();
        // Repeating the same index name is answered from the last result without searching the
        // metadata.
        if (indexCacheValid_ && name == indexCacheRequest_) {
            result = indexCacheAnswer_;
        } else {
            const TableIndexInfo* index = meta_.findIndex(name);
            // An unknown index throws only when metadata is loaded and the name is not DEFAULT. A
            // missing DEFAULT index gives an empty list.
            if (!index && meta_.isLoaded() && name.compare(QLatin1String("DEFAULT"), Qt::CaseInsensitive) != 0)
                throw EQemDatabaseError(QStringLiteral("Index '%1' der Tabelle %2 nicht gefunden").arg(name, BaseName()));
            result = index ? index->fields.join(QLatin1Char(',')) : QString();
            indexCacheRequest_ = name;
            indexCacheAnswer_ = result;
            indexCacheValid_ = true;
        }
    }
    // An empty list falls back to the name of field 0 on an open table.
    if (result.isEmpty() && Active() && FieldCount() > 0)
        result = Fields(0)->FieldName();
    return bracketed ? TableSql::bracketedFields(result) : TableSql::plainFields(result);
}

QString TQemTable::firstColumnName() const
{
    if (FieldCount() > 0)
        return Fields(0)->FieldName();
    // A closed table takes the first metadata column, or an empty name when none is loaded.
    return meta_.columns().isEmpty() ? QString() : meta_.columns().first().name;
}

QString TQemTable::firstColumnText() const
{
    return FieldCount() > 0 ? Fields(0)->AsString() : QString();
}

bool TQemTable::firstIsAutoInc() const
{
    // Any of three sources counts: the FirstIsAutoInc setting, the metadata, or the open field 0.
    return FirstIsAutoInc || meta_.firstIsAutoIncrement() || (FieldCount() > 0 && Fields(0)->IsAutoIncrement());
}

TQemField* TQemTable::ChangeLogField() const
{
    return Active() ? FindField(QStringLiteral("Qem_CHANGE_LOG")) : nullptr;
}

bool TQemTable::hasMaster() const
{
    // A master link needs both master fields and a master source.
    return !MasterFields().trimmed().isEmpty() && MasterSource();
}

// ---------------------------------------------------------------------------------------------
// Open, close, re-read

void TQemTable::Open()
{
    const bool noMaster = MasterFields().trimmed().isEmpty() || !MasterSource();
    // With QemOpenByRange set, no master, and QemIndexWithoutOpen unset, Open returns before even
    // closing.
    if (QemOpenByRange && MasterFields().isEmpty() && !MasterSource() && !QemIndexWithoutOpen)
        return;
    Close();
    masterReentry_ = false;
    refreshDialect();
    // In range mode without a master only the metadata is loaded. Rows come later through
    // SetRange, GotoKey or SetKey, which open through reread.
    if (QemOpenByRange && noMaster) {
        ensureMetadata();
        return;
    }
    ensureMetadata();
    // A missing table name is only logged, and the open goes on.
    if (tableName_.trimmed().isEmpty()) {
        WriteSqlErrorLog(QStringLiteral("Fehler keine Tabellenzuweisung: \n") + Name() + QStringLiteral("  ")
                         + (parent() ? parent()->objectName() : QString()) + QLatin1Char('\n') + tableName_);
    }
    QString master;
    // A detail fixes IndexFieldNames to the current index list the first time it opens.
    if (hasMaster()) {
        const QString fields = IndexFieldList(false);
        if (IndexFieldNames.isEmpty())
            IndexFieldNames = fields;
        master = MasterFields().trimmed();
    }
    // The statement combines the index order, the master fields and the effective row limit.
    openWithStatement(Sql().openStatement(IndexFieldList(false), master, effectiveLimit()));
    try {
        // An empty detail whose master has rows is re-linked. Any error there is ignored, so the
        // open itself still succeeds.
        if (hasMaster() && IsEmpty()) {
            TQemDataSet* m = MasterDataSet();
            if (m && m->Active() && !m->IsEmpty())
                MasterChanged();
        }
    } catch (...) {
    }
}

int TQemTable::effectiveLimit() const
{
    // A maxRecords_ of 0 takes the connection's MaxRecords only while it is connected, and
    // otherwise stays 0.
    if (maxRecords_ == 0 && Connection() && Connection()->Connected())
        return Connection()->MaxRecords;
    return maxRecords_;
}

void TQemTable::openWithStatement(const QString& statement)
{
    Debug_CommandText = statement;
    SetCommandText(statement);
    // The detail reads its master's current key right away instead of an empty first answer.
    if (hasMaster() && Parameters().Count() == 1) {
        TQemDataSet* m = MasterDataSet();
        const TQemField* f = m && m->Active() ? m->FindField(MasterFields().trimmed()) : nullptr;
        if (f)
            Parameters()[0].SetValue(f->Value());
    }
    TQemDataSet::Open();
    // openTime_ lets Refresh skip re-reads requested within 990 ms of this open.
    openTime_ = QDateTime::currentDateTimeUtc();
}

void TQemTable::Close()
{
    TQemDataSet::Close();
    // The key cache stands for rows that closing discards.
    keyCacheRequest_.clear();
    keyCachePosition_.clear();
}

void TQemTable::SetActive(bool value)
{
    if (value)
        Open();
    else
        Close();
}

void TQemTable::DoBeforeOpen()
{
    TQemDataSet::DoBeforeOpen();
}

void TQemTable::DoAfterOpen()
{
    // Only the current row's key counts at open. highestKey_ only grows.
    if (firstIsAutoInc() && FieldCount() > 0 && !IsEmpty())
        highestKey_ = std::max(highestKey_, Fields(0)->AsInteger());
    TQemDataSet::DoAfterOpen();
}

void TQemTable::CheckFirstFetch(bool flag)
{
    (void)flag;
    // The flag argument is ignored. Only a set paramProblem_ starts the check, and the check
    // clears it.
    if (!paramProblem_)
        return;
    paramProblem_ = false;
    TQemDataSet* m = MasterDataSet();
    if (m && m->Active() && !m->IsEmpty() && IsEmpty())
        MasterChanged();
}

bool TQemTable::RequeryLogged()
{
    const QString statement = CommandText();
    try {
        // On failure the set is closed, reattached and reopened with the same text. A second
        // failure is only logged. The result is false after any first failure, even when the
        // reopen worked.
        TQemDataSet::Requery();
        return true;
    } catch (const EQemDatabaseError& first) {
        try {
            // Reopen with the same statement (the open recovery retries "sync" failures).
            TQemDataSet::Close();
            Reattach();
            SetCommandText(statement);
            TQemDataSet::Open();
            openTime_ = QDateTime::currentDateTimeUtc();
        } catch (const EQemDatabaseError& e) {
            logSql(QStringLiteral("Requery Fehler: ") + Name() + QStringLiteral("; ") + e.message());
            logSql(statement);
        }
        (void)first;
        return false;
    }
}

void TQemTable::logSql(const QString& text) const
{
    // Logging must not throw from inside error handling.
    try {
        WriteSqlErrorLog(text);
    } catch (...) {
    }
}

void TQemTable::Refresh(bool machit, bool posit)
{
    if (!Active())
        return;
    // Without machit a re-read is skipped when the last open or refresh was under 990 ms ago, for
    // example 500 ms.
    if (!machit && openTime_.isValid() && openTime_.msecsTo(QDateTime::currentDateTimeUtc()) < 990)
        return;
    // The row is identified by the text of its first column, taken before the re-read.
    const QString before = firstColumnText();
    {
        QuietScope quiet(*this);
        const int recNo = RecNo();
        // Set before the re-read, so calls made during it count as recent.
        openTime_ = QDateTime::currentDateTimeUtc();
        try {
            RequeryLogged();
            const QString column = firstColumnName();
            const bool found = !before.isEmpty() && Locate(column, before, loCaseInsensitive);
            // When the old row is gone and the text has no ":" parameters, the cursor goes to the
            // record before, or to the first one.
            if (!found && !before.isEmpty() && !CommandText().contains(QLatin1Char(':'))) {
                if (recNo - 1 >= 1)
                    SetRecNo(recNo - 1);
                else
                    First();
                // With posit the rows are re-read narrowed to the old key, and the text is set
                // back to the saved one afterwards.
                if (posit) {
                    const QString saved = CommandText();
                    const TQemField* f = Fields(0);
                    // Quotes are added only for the kinds that isQuotedKind reports.
                    const QString quote = isQuotedKind(f->DataType()) ? QStringLiteral("'") : QString();
                    SetCommandText(Sql().narrowedToKey(saved, column, quote + before + quote));
                    RequeryLogged();
                    SetCommandText(saved);
                }
            }
        } catch (...) {
            try {
                Last();
            } catch (...) {
            }
        }
    }
    // Scroll listeners hear of the change only when the first column differs, and only after the
    // quiet scope has restored after-scroll events.
    if (Active() && firstColumnText() != before)
        NotifyScrolled();
}

void TQemTable::SetMaxRecords(int value)
{
    maxRecords_ = value;
    // On an open table the new limit is written into the current text, and the table reopens with
    // it.
    if (Active())
        reread(TableSql::topSelect(CommandText(), effectiveLimit(), SERVER_TYPE), true);
}

void TQemTable::SetFilter(const QString& text)
{
    QString t = text;
    // Turns the same boolean words as the query's filter into TRUE and FALSE, without regard to
    // case.
    t.replace(QRegularExpression(QStringLiteral("FALSCH"), QRegularExpression::CaseInsensitiveOption), QStringLiteral("FALSE"));
    t.replace(QRegularExpression(QStringLiteral("WAHR"), QRegularExpression::CaseInsensitiveOption), QStringLiteral("TRUE"));
    TQemDataSet::SetFilter(t);
}

// ---------------------------------------------------------------------------------------------
// Keys and ranges

void TQemTable::prepareKeyOperation()
{
    // A pending edit is posted when modified and cancelled otherwise. Key entry is cancelled. A
    // closed table only refreshes the server type.
    if (Active()) {
        if (State() == dsEdit || State() == dsInsert) {
            if (Modified())
                Post();
            else
                Cancel();
        } else if (State() == dsSetKey) {
            Cancel();
        }
    } else {
        refreshDialect();
    }
    ensureMetadata();
}

void TQemTable::reread(const QString& statement, bool reopen)
{
    // An open table with reopen false re-reads in place with the new text.
    if (Active() && !reopen) {
        // Open with another statement: re-read in place (same cursor options, no close).
        Debug_CommandText = statement;
        if (CommandText() != statement)
            SetCommandText(statement);
        RequeryLogged();
        openTime_ = QDateTime::currentDateTimeUtc();
        return;
    }
    Close();
    // Opening through reread ends range mode, so later Opens take the normal path.
    QemOpenByRange = false;
    openWithStatement(statement);
}

void TQemTable::SetRange(const QVariantList& starts, const QVariantList& ends, bool reopen, bool dateFlag)
{
    prepareKeyOperation();
    // Start and end values are matched against the index fields in order.
    const QString statement = Sql().rangeStatement(IndexFieldList(false), starts, ends, dateFlag);
    reread(TableSql::topSelect(statement, effectiveLimit(), SERVER_TYPE), reopen);
}

void TQemTable::CancelRange()
{
    if (!Active())
        return;
    QString statement = CommandText();
    // With a WHERE clause the clause is removed and the current index order is appended. MySQL
    // then gets native quoting.
    if (statement.toLower().contains(QLatin1String("where"))) {
        // Without the restriction the rows keep the order of the current index.
        TableSql sql = Sql();
        statement = TableSql::withoutWhere(statement) + sql.orderClause(IndexFieldList(false));
        if (SERVER_TYPE == stMySql)
            statement = SqlDialect(stMySql).bracketsToNative(statement);
    } else if (maxRecords_ >= 0 && maxRecords_ <= 99) {
        maxRecords_ = 0;
    } else {
        return;
    }
    SetCommandText(TableSql::topSelect(statement, effectiveLimit(), SERVER_TYPE));
    RequeryLogged();
}

void TQemTable::GotoKeyValues(const QVariantList& values, int attempt, bool nearest)
{
    prepareKeyOperation();
    const QString statement =
        TableSql::topSelect(Sql().keyStatement(IndexFieldList(false), values, nearest), effectiveLimit(), SERVER_TYPE);
    try {
        reread(statement, false);
    } catch (const EQemDatabaseError& e) {
        // A failed read is retried up to 19 times, 100 ms apart, for 20 tries in all. The last
        // error carries the base name, statement and message.
        if (attempt < 19) {
            QThread::msleep(100);
            GotoKeyValues(values, attempt + 1, nearest);
            return;
        }
        throw EQemDatabaseError(BaseName() + QLatin1Char('\n') + statement + QLatin1Char('\n') + e.message());
    }
}

QString TQemTable::keyFieldsForSearch()
{
    QString list = IndexFieldList(false);
    // An autoincrement table standing on a first key below 1, as on an unsaved row, searches
    // without fields. That forces the range read.
    if (Active() && firstIsAutoInc() && FieldCount() > 0 && !IsEmpty() && Fields(0)->AsInteger() < 1)
        list.clear();
    return list;
}

bool TQemTable::FindKey(const QVariantList& values)
{
    return findKey(values, false);
}

bool TQemTable::findKey(const QVariantList& values, bool noRange)
{
    bool found = false;
    QString request;
    if (Active()) {
        ensureMetadata();
        const QString list = keyFieldsForSearch();
        if (!list.isEmpty()) {
            QStringList texts;
            for (int i = 0; i < values.size(); ++i)
                texts << TableSql::valueText(values.at(i));
            // The request has the form fields, "|", then the value texts joined by ";".
            request = list + QLatin1Char('|') + texts.join(QLatin1Char(';'));
            // A repeat of the last successful request counts as found only if the first column
            // still shows the cached position. No Locate is run then.
            if (request == keyCacheRequest_ && !noRange)
                found = firstColumnText() == keyCachePosition_;
            keyCacheRequest_ = request;
            if (!found)
                found = locateKey(TableSql::splitFields(list).mid(0, values.size()), values);
        }
    }
    if (!found && !noRange) {
        SetRange(values, values);
        // An empty range under a SQL_WHERE restriction is read once more with SQL_WHERE empty for
        // that one call.
        if (IsEmpty() && !SQL_WHERE.trimmed().isEmpty()) {
            Restore<QString> without(SQL_WHERE, QString());
            SetRange(values, values);
        }
        // When several rows match, a nested call with noRange set locates the exact one among them
        // without a new read.
        if (RecordCount() >= 2)
            findKey(values, true);
        found = !Eof();
        if (request.isEmpty()) {
            QStringList texts;
            for (const QVariant& v : values)
                texts << TableSql::valueText(v);
            request = IndexFieldList(false) + QLatin1Char('|') + texts.join(QLatin1Char(';'));
        }
    }
    if (found) {
        keyCacheRequest_ = request;
        try {
            keyCachePosition_ = firstColumnText();
        } catch (...) {
            // A fixed text is stored when the first column cannot be read.
            keyCachePosition_ = QStringLiteral("äöüß");
        }
    } else {
        keyCacheRequest_.clear();
        keyCachePosition_.clear();
    }
    return found;
}

bool TQemTable::locateKey(const QStringList& fields, const QVariantList& values)
{
    // Several fields go to a single Locate with their names joined by ";".
    if (fields.isEmpty() || IsEmpty())
        return false;
    if (fields.size() > 1)
        return Locate(fields.join(QLatin1Char(';')), values.mid(0, fields.size()), loCaseInsensitive);
    // A single empty key never matches.
    const QString key = TableSql::valueText(values.value(0)).toLower();
    if (key.isEmpty())
        return false;
    const TQemField* f = FindField(fields.first());
    if (!f)
        return false;
    // Compares the current row's value text with the key, without regard to case.
    auto current = [&] { return TableSql::valueText(f->Value()).toLower() == key; };
    if (current())
        return true;
    // Locate runs only with two or more rows, and the current row is checked again afterwards.
    return RecordCount() >= 2 && Locate(fields.first(), values.value(0), loCaseInsensitive) && current();
}

void TQemTable::SetKey()
{
    if (!Active()) {
        // Key entry on a table under range opening: the fields come from a read of no rows.
        prepareKeyOperation();
        // A closed table reads no rows ("WHERE 1=0", limit 0), which only builds the fields for
        // key entry.
        reread(TableSql::topSelect(selectNone(), 0, SERVER_TYPE), true);
    }
    TQemDataSet::SetKey();
}

QString TQemTable::selectNone()
{
    return Sql().selectStart() + QStringLiteral(" WHERE 1=0");
}

QVariantList TQemTable::keyEntryValues()
{
    // Takes the key-entry buffer values of up to 10 index fields, or of field 0 when the list is
    // empty.
    const Row buffer = BufferValues();
    QStringList fields = TableSql::splitFields(IndexFieldList(false));
    if (fields.isEmpty() && FieldCount() > 0)
        fields << Fields(0)->FieldName();
    QVariantList values;
    for (const QString& f : fields.mid(0, 10)) {
        const int i = FieldIndex(f);
        // A field not in the buffer counts as an empty string.
        values << (i >= 0 && i < buffer.size() ? buffer.at(i) : QVariant(QString()));
    }
    // Trailing fields the caller left empty take no part in the search.
    while (!values.isEmpty() && (values.last().isNull() || TableSql::valueText(values.last()).isEmpty()))
        values.removeLast();
    return values;
}

bool TQemTable::GotoKey()
{
    const QVariantList values = keyEntryValues();
    // Key entry ends before the read, so the values were taken first.
    Cancel();
    GotoKeyValues(values);
    return !Eof();
}

void TQemTable::GotoNearest()
{
    const QVariantList values = keyEntryValues();
    Cancel();
    GotoKeyValues(values, 0, true);
}

void TQemTable::GotoCurrent(TQemDataSet& other)
{
    // Clearing the index name makes the DEFAULT index apply. The search uses the other set's field
    // 0 as text.
    indexName_.clear();
    if (other.Active() && other.FieldCount() > 0)
        FindKey({other.Fields(0)->AsString()});
}

void TQemTable::MasterChanged()
{
    if (!Active() || masterReentry_)
        return;
    // Blocks nested calls while this one runs, and resets on every way out.
    Restore<bool> reentry(masterReentry_, true);
    try {
        TQemDataSet* master = MasterDataSet();
        if (!Parameters().IsEmpty()) {
            // An open master without master fields, on text that has ":", makes the table drop its
            // parameters and go on in key mode below.
            if (master && master->Active() && MasterFields().isEmpty() && CommandText().contains(QLatin1Char(':'))) {
                Parameters().Clear();
            } else {
                // Parameter mode needs exactly one parameter and an open master that is not in key
                // entry.
                if (Parameters().Count() != 1 || !master || !master->Active() || master->State() == dsSetKey)
                    return;
                const TQemField* mf = master->FindField(MasterFields().trimmed());
                if (!mf)
                    return;
                TQemParam& p = Parameters()[0];
                // The same value with rows present needs no re-read.
                if (!p.IsNull() && TableSql::valueText(p.Value) == mf->AsString() && !IsEmpty())
                    return;
                // Integral master values are bound as large integers, all others as text.
                p.SetValue(mf->IsIntegral() ? QVariant(mf->AsLargeInt()) : QVariant(mf->AsString()));
                RequeryLogged();
                return;
            }
        }
        // Key mode: the first key field follows the master's field.
        const QStringList keys = TableSql::splitFields(IndexFieldList(false));
        const TQemField* own = keys.isEmpty() ? nullptr : FindField(keys.first());
        const QString keyText = own ? own->AsString() : QString();
        // Takes the master field from the word after the first ":". Example: "where KdNr=:KdNr
        // order by" gives "KdNr".
        if (MasterFields().isEmpty() && CommandText().contains(QLatin1Char(':'))) {
            const QString after = CommandText().mid(CommandText().indexOf(QLatin1Char(':')) + 1, 50);
            SetMasterFields(after.section(QLatin1Char(' '), 0, 0));
        }
        const TQemField* mf = master && master->Active() ? master->FindField(MasterFields().trimmed()) : nullptr;
        // Follows only when the key differs from the master's value or the table is empty.
        if (mf && (mf->AsString() != keyText || IsEmpty()))
            GotoKeyValues({mf->Value()});
    } catch (...) {
        // A detail that cannot follow keeps its rows; the next change tries again.
    }
}

QString TQemTable::KeyValueToText(const QVariantList& values, int index, bool nullFlag, bool dateFlag)
{
    return Sql().keyValueToText(values, index, nullFlag, dateFlag);
}

QString TQemTable::fbegrenz(const QString& column, const QString& valueText)
{
    ensureMetadata();
    return Sql().fbegrenz(column, valueText);
}

QString TQemTable::FieldToSqlLiteral(TQemField* field, int dialect) const
{
    if (!field)
        return QStringLiteral("NULL");
    // A missing field gives NULL. A negative dialect means the current server type.
    return TableSql::fieldToSqlLiteral(field->DataType(), field->Value(), dialect < 0 ? QemState::CurrentServerType : dialect,
                                       QemState::ConvertDateLiterals);
}

// ---------------------------------------------------------------------------------------------
// Posting

QList<PostColumn> TQemTable::postColumns(bool fromMetadata) const
{
    QList<PostColumn> columns;
    // From metadata only the columns that also exist as fields are taken, in metadata order.
    // Otherwise every field is taken, in field order.
    if (fromMetadata && meta_.isLoaded()) {
        for (const TableColumnInfo& c : meta_.columns()) {
            if (const TQemField* f = FindField(c.name))
                columns.append(PostColumn{c.name, f->DataType(), f->OldValue(), f->Value()});
        }
        return columns;
    }
    for (int i = 0; i < FieldCount(); ++i) {
        const TQemField* f = Fields(i);
        columns.append(PostColumn{f->FieldName(), f->DataType(), f->OldValue(), f->Value()});
    }
    return columns;
}

void TQemTable::DoBeforePost()
{
    // In ConversionMode the base step alone runs, with no token, change log or key tracking.
    TQemDataSet::DoBeforePost();
    if (ConversionMode)
        return;
    insertToken_.clear();
    if (firstIsAutoInc() && FieldCount() > 0 && !Fields(0)->IsNull())
        highestKey_ = std::max(highestKey_, Fields(0)->AsInteger());
    // The state is saved for DoAfterPost, because posting changes State().
    savedState_ = State();
    postErrorFlag_ = false;
    if (SERVER_TYPE == stMySql && State() == dsInsert) {
        try {
            if (TQemField* dummy = FindField(QStringLiteral("Qem_dummy"))) {
                // The sequence is shared by every table in the process.
                static int sequence = 0;
                // The tick count alone repeats within a millisecond; the sequence keeps tokens apart.
                const QString token = QString::number(QemState::CurrentUserID) + QLatin1Char('_')
                    + QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")) + QLatin1Char('_')
                    + QString::number(tickCount()) + QLatin1Char('.') + QString::number(++sequence);
                dummy->SetAsString(token);
                insertToken_ = token;
            }
        } catch (...) {
            insertToken_.clear();
        }
    }
    applyChangeLog();
}

void TQemTable::applyChangeLog()
{
    // NoQem_CHANGE_LOG switches the log off, and a table without the field has none.
    if (NoQem_CHANGE_LOG)
        return;
    TQemField* log = FindField(QStringLiteral("Qem_CHANGE_LOG"));
    if (!log)
        return;
    try {
        const QDateTime now = QDateTime::currentDateTime();
        const QString station = changelog::stationText(QemState::LogStation, QemState::LogStationSuffix);
        const QString created = changelog::creationEntry(now, QemState::LogUser, station);
        // An insert gets just the creation entry.
        if (State() == dsInsert) {
            log->SetAsString(created);
            return;
        }
        const QString old = log->AsString();
        // A log that equals the creation entry written now gets no change entry unless
        // ALLQem_CHANGE_LOG is set.
        if (old == created && !ALLQem_CHANGE_LOG)
            return;
        // Changes are collected from the old and new values of all fields.
        const QString changes = changelog::collectChanges(postColumns(false));
        if (!changes.isEmpty())
            log->SetAsString(changelog::appendChange(old, changes, now, QemState::LogUser, station));
    } catch (...) {
    }
}

bool TQemTable::isLockError(const QString& message)
{
    // The last text belongs to RowLockedMessage and is matched with case, so that message is
    // itself treated as a lock error.
    return message.contains(QLatin1String("Lock wait timeout"), Qt::CaseInsensitive)
        || message.contains(QLatin1String("Deadlock found"), Qt::CaseInsensitive)
        || message.contains(QLatin1String("database is locked"), Qt::CaseInsensitive)
        || message.contains(QLatin1String("anderen Benutzer bearbeitet"));
}

void TQemTable::setLockWait()
{
    TQemConnection* conn = Connection();
    // The wait is at least one second. It is set once per connection session and value.
    const int seconds = std::max(1, LockWaitSeconds);
    const QString session = conn ? conn->QtConnectionName() + QLatin1Char('|') + QString::number(seconds) : QString();
    if (!conn || (SERVER_TYPE != stMySql && SERVER_TYPE != stSQLite) || session == lockWaitFor_)
        return;
    try {
        // SQLite waits for a writing session as long as its busy time-out, MariaDB for a row lock.
        conn->ExecSQL(SERVER_TYPE == stMySql ? QStringLiteral("SET SESSION innodb_lock_wait_timeout=%1").arg(seconds)
                                             : QStringLiteral("PRAGMA busy_timeout=%1").arg(seconds * 1000));
        // Stored only after success, so a failed setting is tried again on the next post.
        lockWaitFor_ = session;
    } catch (const EQemDatabaseError& e) {
        logSql(QStringLiteral("SQLFehler: ") + e.message());
    }
}

void TQemTable::InternalPost()
{
    // During Post_self the fallback statement replaces the base post.
    if (selfPost_) {
        runFallback(State() == dsInsert);
        return;
    }
    setLockWait();
    // Only lock errors are retried, 500 ms apart, with LockRetries retries after the first try.
    // For example, 3 gives 4 tries. Any other error is rethrown at once.
    for (int attempt = 0;; ++attempt) {
        try {
            TQemDataSet::InternalPost();
            return;
        } catch (const EQemDatabaseError& e) {
            if (!isLockError(e.message()))
                throw;
            if (attempt >= LockRetries) {
                logSql(QStringLiteral("SQLFehler: ") + e.message());
                throw EQemDatabaseError(RowLockedMessage(BaseName()));
            }
            QThread::msleep(500);
        }
    }
}

TDataAction TQemTable::PostError(const EQemDatabaseError& error)
{
    // A row held by another user is not written by a second statement that would wait again;
    // a fallback that failed itself is not sent twice.
    if (isLockError(error.message()) || BaseName().trimmed().isEmpty() || selfPost_)
        return TQemDataSet::PostError(error);
    // The fallback either writes the row or throws, so returning daHandled means the row was
    // saved.
    runFallback(State() == dsInsert);
    return daHandled;
}

void TQemTable::Post_self()
{
    // selfPost_ holds for this Post only and is reset even if it throws.
    Restore<bool> self(selfPost_, true);
    Post();
}

void TQemTable::runFallback(bool insert)
{
    // DoAfterPost reads the flag. It is cleared again when there is nothing to write.
    postErrorFlag_ = true;
    ensureMetadata();
    const TableSql sql = Sql();
    const QList<PostColumn> columns = postColumns(true);
    // On insert the autoincrement first column is left out, except in ConversionMode, where given
    // keys are kept.
    const QString statement = insert ? sql.fallbackInsert(columns, firstIsAutoInc() && !ConversionMode)
                                     : sql.fallbackUpdate(columns);
    if (statement.isEmpty()) {
        postErrorFlag_ = false;
        return;
    }
    try {
        Connection()->ExecSQL(statement);
    } catch (const EQemDatabaseError& e) {
        // A lock error becomes the row-locked message and is not logged.
        if (isLockError(e.message()))
            throw EQemDatabaseError(RowLockedMessage(BaseName()));
        logSql(QStringLiteral("SQLFehler: ") + e.message());
        logSql(statement);
        // Nothing was written: the row stays in editing and the caller learns it, so that no
        // one takes a document flag or an address number for saved that the server refused.
        throw;
    }
}

void TQemTable::DoAfterPost()
{
    const bool insert = savedState_ == dsInsert;
    try {
        if (!ConversionMode && firstIsAutoInc() && FieldCount() > 0) {
            const qint64 key = Fields(0)->IsNull() ? 0 : Fields(0)->AsLargeInt();
            // A known key on anything but a fallback insert only raises highestKey_, and a
            // fallback update re-reads with positioning. A zero key or a fallback insert needs the
            // new key looked up.
            if (key != 0 && !(insert && postErrorFlag_)) {
                highestKey_ = std::max<qint64>(highestKey_, key);
                if (postErrorFlag_)
                    Refresh(true, true);
            } else {
                retrieveNewKey();
            }
        } else if (!ConversionMode && postErrorFlag_) {
            Refresh(true, false);
            if (insert)
                Last();
        }
    } catch (const EQemDatabaseError& e) {
        logSql(QStringLiteral("SQLFehler: ") + e.message());
    }
    // The token served only the lookup in retrieveNewKey.
    insertToken_.clear();
    TQemDataSet::DoAfterPost();
}

void TQemTable::retrieveNewKey()
{
    QuietScope quiet(*this);
    TQemConnection* conn = Connection();
    const TableSql sql = Sql();
    const QString first = firstColumnName();
    QString answer;
    // On MySQL with a token the new row is found by it, and the last insert id is asked only if
    // that query fails.
    if (SERVER_TYPE == stMySql && !insertToken_.isEmpty()) {
        try {
            answer = conn->QueryValue(sql.insertTokenQuery(insertToken_)).toString();
        } catch (const EQemDatabaseError&) {
            answer = conn->QueryValue(sql.lastInsertIdQuery()).toString();
        }
    } else {
        answer = conn->QueryValue(sql.lastInsertIdQuery()).toString();
    }
    // An empty or "0" answer falls back to the highest key of the first column.
    if (answer.isEmpty() || answer == QLatin1String("0"))
        answer = conn->QueryValue(sql.highestKeyQuery(first)).toString();
    // Without any answer the rows are re-read sorted by the first column descending, so the
    // highest key comes first.
    if (answer.isEmpty()) {
        SetCommandText(TableSql::withoutWhere(CommandText()) + QStringLiteral(" order by ") + first + QStringLiteral(" Desc"));
        RequeryLogged();
        return;
    }
    // When the current row already shows the key, only highestKey_ is updated.
    if (firstColumnText() == answer && Fields(0)->AsLargeInt() > 0) {
        highestKey_ = std::max(highestKey_, Fields(0)->AsInteger());
        return;
    }
    const QString saved = CommandText();
    RequeryLogged();
    // A filter that hides every row is switched off.
    if (Filtered() && IsEmpty())
        SetFiltered(false);
    // A key that is not among the rows gets a read narrowed to it, and the text is set back
    // afterwards.
    if (!Locate(first, answer)) {
        SetCommandText(sql.narrowedToKey(saved, first, answer));
        RequeryLogged();
        SetCommandText(saved);
    }
    if (FieldCount() > 0)
        highestKey_ = std::max(highestKey_, Fields(0)->AsInteger());
}

void TQemTable::InternalDelete()
{
    // Only joined text needs its own DELETE.
    if (!CommandText().toLower().contains(QLatin1String(" join "))) {
        TQemDataSet::InternalDelete();
        return;
    }
    const QString first = firstColumnName();
    const QString key = firstColumnText();
    // The key as a literal of its column: a text key written bare would be read as SQL and
    // could name other rows than this one.
    QString where = first + QLatin1Char('=') + FieldToSqlLiteral(Fields(0), SERVER_TYPE);
    // On MySQL a row whose key is empty or "0" is matched by its Qem_dummy token instead, when the
    // token has at least 9 characters.
    if (SERVER_TYPE == stMySql && (key.isEmpty() || key == QLatin1String("0"))) {
        const TQemField* dummy = FindField(QStringLiteral("Qem_dummy"));
        if (dummy && dummy->AsString().size() >= 9)
            where = QStringLiteral("Qem_dummy='") + SqlDialect(stMySql).escapeString(dummy->AsString()) + QLatin1Char('\'');
    }
    QString statement = QStringLiteral("DELETE FROM ") + BaseName() + QStringLiteral(" WHERE ") + where;
    if (SERVER_TYPE == stMySql)
        statement = SqlDialect(stMySql).bracketsToNative(statement);
    // Remembers the next row, or the previous one at the end, to return near the deleted row.
    Next();
    if (Eof())
        Prior();
    const QString next = firstColumnText();
    // Runs the statement, re-reads the rows and locates the remembered neighbour.
    Connection()->ExecSQL(statement);
    RequeryLogged();
    if (!next.isEmpty())
        Locate(first, next);
}

// ---------------------------------------------------------------------------------------------
// Table statements

void TQemTable::AddIndex(const QString& name, const QString& fields, int options, const QString& descFields)
{
    (void)options;
    (void)descFields;
    refreshDialect();
    // A connection string containing "SQLOLEDB" selects the SQL Server form of the statement.
    const bool sqlServer = Connection() && Connection()->ConnectionString().contains(QLatin1String("SQLOLEDB"));
    Connection()->ExecSQL(Sql().addIndexStatement(name, fields, sqlServer));
    // Reloads the metadata so the new index is known.
    IndexUpdate();
}

void TQemTable::DeleteIndex(const QString& name)
{
    Close();
    refreshDialect();
    ensureMetadata();
    const TableIndexInfo* index = meta_.findIndex(name);
    // A non-primary index found in the metadata is dropped by its stored name. Otherwise the name
    // comes from storedIndexName.
    const QString stored = index && !index->primary ? index->name : Sql().storedIndexName(name);
    Connection()->ExecSQL(Sql().deleteIndexStatement(stored));
    IndexUpdate();
}

void TQemTable::DeleteTable()
{
    Close();
    refreshDialect();
    try {
        // If the drop fails it is tried once more with the owner from GetOwner on MS SQL, and with
        // an empty owner elsewhere.
        Connection()->ExecSQL(Sql().deleteTableStatement());
    } catch (const EQemDatabaseError&) {
        const QString owner = SERVER_TYPE == stMsSql ? GetOwner(BaseName()) : QString();
        Connection()->ExecSQL(Sql().deleteTableStatement(owner));
    }
    metadataCache().remove(cacheKey(Connection(), BaseName()));
    meta_.clear();
}

void TQemTable::EmptyTable()
{
    refreshDialect();
    Connection()->ExecSQL(Sql().emptyTableStatement());
    if (Active())
        RequeryLogged();
}

bool TQemTable::Exists()
{
    refreshDialect();
    const QVariant answer = Connection()->QueryValue(Sql().existsStatement());
    // On MySQL any non-null answer means the table exists. Other servers must answer "1".
    if (SERVER_TYPE == stMySql)
        return answer.isValid() && !answer.isNull();
    return answer.toString() == QLatin1String("1");
}

void TQemTable::RenameTable(const QString& newName)
{
    Close();
    refreshDialect();
    // Only the cache entry of the old name is removed.
    Connection()->ExecSQL(Sql().renameTableStatement(TableSql::baseName(newName)));
    metadataCache().remove(cacheKey(Connection(), BaseName()));
    meta_.clear();
}

QString TQemTable::GetOwner(const QString& name)
{
    refreshDialect();
    if (SERVER_TYPE != stMsSql || !Connection())
        return name;
    QString plain = name;
    // "[Kunden]" becomes "Kunden". An owner found gives "[owner].[Kunden]", and without one the
    // name comes back unchanged.
    if (plain.startsWith(QLatin1Char('[')) && plain.endsWith(QLatin1Char(']')))
        plain = plain.mid(1, plain.size() - 2);
    const QString owner = Connection()->QueryValue(TableSql::ownerQuery(plain)).toString().trimmed();
    return owner.isEmpty() ? name : QLatin1Char('[') + owner + QStringLiteral("].[") + plain + QLatin1Char(']');
}

void TQemTable::CreateTable()
{
    refreshDialect();
    const QString statement = Sql().createTableStatement(FieldDefs, !IndexDefsToCreate.isEmpty(), FBDEConvert);
    try {
        Connection()->ExecSQL(statement);
    } catch (const EQemDatabaseError& e) {
        logSql(statement);
        logSql(e.message());
        // MySQL rethrows. Other servers retry once without the "[dbo]." prefix.
        if (SERVER_TYPE == stMySql)
            throw;
        QString retry = statement;
        retry.replace(QStringLiteral("CREATE TABLE [dbo].["), QStringLiteral("CREATE TABLE ["));
        Connection()->ExecSQL(retry);
    }
    metadataCache().remove(cacheKey(Connection(), BaseName()));
    // Without index definitions a DEFAULT index is made on the first field.
    if (IndexDefsToCreate.isEmpty() && !FieldDefs.isEmpty())
        AddIndex(QStringLiteral("DEFAULT"), FieldDefs.first().name);
    for (const SqlIndexDef& index : std::as_const(IndexDefsToCreate))
        AddIndex(index.name, index.fields);
    // The definitions are consumed, and the metadata reloads to include the new table and its
    // indexes.
    Close();
    FieldDefs.clear();
    IndexDefsToCreate.clear();
    IndexUpdate();
}
