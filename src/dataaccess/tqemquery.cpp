/*
 * Runs free SQL text as a data set. The raw text lives in sql_ and is rewritten for the current
 * server (boolean words, ".db" suffixes, MySQL backticks, ISNULL) before each open or execute, and
 * the single table after FROM is taken from it for later writes. Open and SetActive go through the
 * base data set, while ExecSQL sends the text on its own QSqlQuery with bound parameters. On MySQL
 * a detail query follows its master by pasting the master's field values into the text as literals
 * and re-querying; other servers use the base link. When the base post fails, PostError writes the
 * row with an INSERT or UPDATE built from the table's metadata, and DoAfterPost re-queries to show
 * the server's state.
 */
#include "dataaccess/tqemquery.h"

#include "dataaccess/sqldialect.h"
#include "dataaccess/sqlerrorlog.h"
#include "dataaccess/tablesql.h"
#include "dataaccess/tqemconnection.h"
#include "dataaccess/tqemdatasource.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QSqlField>
#include <QSqlRecord>

#include <algorithm>

namespace {

// Matches without regard to case and without word boundaries, and changes the text in place.
void replaceAllCaseless(QString& text, const QString& what, const QString& with)
{
    text.replace(what, with, Qt::CaseInsensitive);
}

// Position right after the FROM keyword: " from " in the lower-cased text, else "from ".
int afterFrom(const QString& lower)
{
    // Example: "select * from Kunden" gives " from " at 8 and returns 14, the start of "Kunden".
    // The second search also finds "from " with nothing before it, such as at the very start
    // (returning 5). The result is -1 when neither is present.
    int at = lower.indexOf(QLatin1String(" from "));
    if (at >= 0)
        return at + 6;
    at = lower.indexOf(QLatin1String("from "));
    return at >= 0 ? at + 5 : -1;
}

QString stripDb(const QString& name)
{
    // "Kunden.db" and "Kunden.DB" both become "Kunden"; any other name is returned as given.
    return name.endsWith(QLatin1String(".db"), Qt::CaseInsensitive) ? name.left(name.size() - 3) : name;
}

quint64 tickCount()
{
    // The timer starts on the first call, so the values are milliseconds since that first call.
    static QElapsedTimer clock = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return quint64(clock.elapsed());
}

// Restores a flag on every way out.
class FlagScope {
public:
    // The destructor writes false rather than the earlier value, so the scope only fits where the
    // flag was false on entry, as MasterChanged checks before it creates one.
    explicit FlagScope(bool& flag) : flag_(flag) { flag_ = true; }
    ~FlagScope() { flag_ = false; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

private:
    bool& flag_;
};

}  // namespace

TQemQuery::TQemQuery(QObject* owner) : TQemDataSet(owner)
{
    SERVER_TYPE = -1;
}

TQemQuery::~TQemQuery() = default;

void TQemQuery::SetSQL(const QString& sql)
{
    // Closing first keeps an open result from standing for text it no longer has. sql_ keeps the
    // text as given, and the translation happens later at open or execute.
    if (Active())
        Close();
    sql_ = sql;
    SetCommandText(sql);
}

QString TQemQuery::TranslateBDEToADO(const QString& sql, int serverType)
{
    QString text = sql;
    // Boolean words become 1 and 0 for every server type. The German words are replaced before the
    // English ones.
    replaceAllCaseless(text, QStringLiteral("WAHR"), QStringLiteral("1"));
    replaceAllCaseless(text, QStringLiteral("FALSCH"), QStringLiteral("0"));
    replaceAllCaseless(text, QStringLiteral("TRUE"), QStringLiteral("1"));
    replaceAllCaseless(text, QStringLiteral("FALSE"), QStringLiteral("0"));
    // Drops a ".db" suffix that is followed by a blank or a carriage return, so "from Kunden.db
    // where" becomes "from Kunden where". A ".db" at the very end of the text stays.
    replaceAllCaseless(text, QStringLiteral(".db "), QStringLiteral(" "));
    replaceAllCaseless(text, QStringLiteral(".db\r"), QStringLiteral("\r"));
    // MySQL quotes names with backticks, so "[Kunden]" becomes "`Kunden`".
    if (serverType == stMySql) {
        text.replace(QLatin1Char('['), QLatin1Char('`'));
        text.replace(QLatin1Char(']'), QLatin1Char('`'));
    }
    // Only " ISNULL(" with a leading blank is renamed. An ISNULL at the start of the text or after
    // another character stays as it is.
    if (serverType == stMySql || serverType == stSQLite)
        replaceAllCaseless(text, QStringLiteral(" ISNULL("), QStringLiteral(" IFNULL("));
    return text;
}

QString TQemQuery::TableNameOf(const QString& sql)
{
    // Lower case is only used to find the offset. The name itself is cut from the original text,
    // so its case is kept.
    const int start = afterFrom(sql.toLower());
    if (start < 0)
        return {};
    // Looks at no more than 200 characters after FROM. Example: "select * from Kunden where x=1"
    // gives "Kunden where x=1", the first blank is at 6, and left(7).trimmed() is "Kunden". A
    // leading "(" is removed afterwards.
    QString name = sql.mid(start, 200).trimmed();
    // A line break after the name ends it as a blank does.
    static const QRegularExpression whitespace(QStringLiteral("\\s"));
    const int blank = name.indexOf(whitespace);
    // If no whitespace follows the name inside the window, as when the name ends the text, the
    // result is empty.
    if (blank < 0)
        return {};
    name = name.left(blank + 1).trimmed();
    name.remove(QLatin1Char('('));
    return name;
}

QString TQemQuery::UpdateTableName() const
{
    // The table our own write-back goes to: the single table after FROM (not a join).
    const QString text = CommandText().isEmpty() ? sql_ : CommandText();
    const QString lower = text.toLower();
    // A join has no single target table, so no name is returned.
    if (lower.contains(QLatin1String(" join ")))
        return {};
    const int start = afterFrom(lower);
    if (start < 0)
        return {};
    int pos = start;
    while (pos < text.size() && text.at(pos).isSpace())
        ++pos;
    int end = pos;
    // The name ends at a blank, comma, semicolon or ")". Example: "from [Kunden.db], Orte" stops
    // after "[Kunden.db]", the next non-blank is ",", and the result is empty because several
    // tables are named.
    while (end < text.size() && !text.at(end).isSpace() && text.at(end) != QLatin1Char(',')
           && text.at(end) != QLatin1Char(';') && text.at(end) != QLatin1Char(')'))
        ++end;
    int next = end;
    while (next < text.size() && text.at(next).isSpace())
        ++next;
    if (next < text.size() && text.at(next) == QLatin1Char(','))
        return {};  // several tables
    QString name = text.mid(pos, end - pos);
    // "[Kunden.db]" becomes "Kunden.db" and then "Kunden" through stripDb.
    name.remove(QLatin1Char('[')).remove(QLatin1Char(']')).remove(QLatin1Char('`')).remove(QLatin1Char('('));
    return stripDb(name);
}

void TQemQuery::Open()
{
    // A call on an open query does nothing, so translation and substitution happen only once per
    // open.
    if (Active())
        return;
    RefreshServerType();
    // sql_ itself is replaced by the translated text, so later calls see the server-specific form.
    sql_ = TranslateBDEToADO(sql_);
    // tableName_ is the target of the fallback write in PostError and of the metadata read in
    // metadataColumns.
    tableName_ = TableNameOf(sql_);
    // A non-zero maxRecords_ wins; 0 takes the connection's MaxRecords. Example: maxRecords_ 0
    // with a connection limit of 500 gives 500. A negative result is stored as 0.
    const int limit = maxRecords_ != 0 ? maxRecords_ : (Connection() ? Connection()->MaxRecords : 0);
    FetchLimit = limit > 0 ? limit : 0;
    QString command = sql_;
    TQemDataSet* master = MasterDataSet();
    // Only the command text gets the master's values. sql_ keeps its ":name" placeholders, so a
    // later MasterChanged can substitute fresh values.
    if (SERVER_TYPE == stMySql && master && master->Active() && !TQemParams::NamesInSql(sql_).isEmpty())
        command = SubstituteMasterValues(sql_);
    SetCommandText(command);
    // Marks a MySQL detail with master fields, so that CheckADOFirstError runs the master link
    // once after the first fetch.
    paramProblem_ = SERVER_TYPE == stMySql && !MasterFields().trimmed().isEmpty();
    TQemDataSet::Open();
}

void TQemQuery::SetActive(bool value)
{
    // Translates here only when opening a closed query. Open translates the same text again before
    // it opens.
    if (value && !Active()) {
        RefreshServerType();
        sql_ = TranslateBDEToADO(sql_);
    }
    if (value)
        Open();
    else
        Close();
}

void TQemQuery::Close()
{
    TQemDataSet::Close();
    // The change log field belongs to the field set that Close discards, so the pointer is dropped
    // with it.
    changeLogField_ = nullptr;
    Reattach();
}

void TQemQuery::DoBeforeOpen()
{
    TQemDataSet::DoBeforeOpen();
}

void TQemQuery::DoAfterOpen()
{
    // Runs before the base after-open step, so the change log field is already found when that
    // step runs.
    afterOpened();
    TQemDataSet::DoAfterOpen();
}

void TQemQuery::afterOpened()
{
    changeLogField_ = FindField(QStringLiteral("Qem_CHANGE_LOG"));
}

int TQemQuery::ExecSQL()
{
    RefreshServerType();
    // The statement always runs on its own QSqlQuery against the connection's database, not
    // through the data set's result.
    sql_ = TranslateBDEToADO(sql_);
    SetCommandText(sql_);
    TQemConnection* conn = Connection();
    // Without a connection the call throws an error naming the query before anything is sent.
    if (!conn)
        throw EQemDatabaseError(QStringLiteral("Der Abfrage %1 ist keine Verbindung zugewiesen.").arg(Name()));
    conn->NoteStatement(sql_);
    QSqlQuery q(conn->Database());
    bool ok;
    // Without parameters the text is executed directly. Otherwise it is prepared and each
    // parameter is bound by ":" plus its name.
    if (Parameters().IsEmpty()) {
        ok = q.exec(sql_);
    } else {
        ok = q.prepare(sql_);
        for (int i = 0; ok && i < Parameters().Count(); ++i) {
            QVariant v = Parameters()[i].Value;
            // Boolean parameters are bound as 1 or 0, the same form the translation gives boolean
            // words.
            if (v.typeId() == QMetaType::Bool)
                v = QVariant(v.toBool() ? 1 : 0);
            q.bindValue(QLatin1Char(':') + Parameters()[i].Name, v);
        }
        // A failed prepare skips both binding and execution, and the error comes from lastError
        // either way.
        ok = ok && q.exec();
    }
    if (!ok)
        throw EQemDatabaseError(TQemConnection::ErrorText(q.lastError()));
    // numRowsAffected is -1 when the driver cannot tell how many rows changed.
    return q.numRowsAffected();
}

// --- row limit

QString TQemQuery::TopSelectText(const QString& sql, int limit, int serverType)
{
    const QString text = sql.trimmed();
    // Text that does not start with "select" is returned trimmed but otherwise unchanged.
    if (!text.toLower().startsWith(QLatin1String("select")))
        return text;
    return SqlDialect(serverType).topSelect(text, limit);
}

void TQemQuery::SetTopSelect(int limit)
{
    // A limit of 0 takes the connection's MaxRecords only while it is connected. The result
    // replaces sql_ itself.
    if (limit == 0 && Connection() && Connection()->Connected())
        limit = Connection()->MaxRecords;
    sql_ = TopSelectText(sql_, limit, RefreshServerType());
}

void TQemQuery::SetTopSelect2()
{
    int limit = maxRecords_;
    if (limit == 0 && Connection() && Connection()->Connected())
        limit = Connection()->MaxRecords;
    // Unlike SetTopSelect this rewrites only the command text. The next Open sets the command from
    // sql_ again, without this limit.
    SetCommandText(TopSelectText(CommandText(), limit, RefreshServerType()));
}

void TQemQuery::SetMaxRecords(int value)
{
    maxRecords_ = value;
    // On a closed query the value is only stored, and Open applies it.
    if (!Active())
        return;
    SetTopSelect2();
    // Uses the same limit rule as Open, then re-reads the rows under the new limit.
    const int limit = maxRecords_ != 0 ? maxRecords_ : (Connection() ? Connection()->MaxRecords : 0);
    FetchLimit = limit > 0 ? limit : 0;
    Requery();
}

void TQemQuery::Refresh()
{
    if (!Active())
        return;
    // The record number is restored only when it was above 1.
    savedRecNo_ = RecNo();
    Requery();
    if (savedRecNo_ > 1)
        SetRecNo(savedRecNo_);
}

void TQemQuery::SetFilter(const QString& text)
{
    QString t = text;
    // Filter expressions keep TRUE and FALSE as words, where SQL text gets 1 and 0.
    replaceAllCaseless(t, QStringLiteral("FALSCH"), QStringLiteral("FALSE"));
    replaceAllCaseless(t, QStringLiteral("WAHR"), QStringLiteral("TRUE"));
    TQemDataSet::SetFilter(t);
}

void TQemQuery::CheckADOFirstError(bool flag)
{
    // Runs only on an open query, and only when asked or when Open left paramProblem_ set.
    // Clearing the flag makes the automatic case happen at most once per open.
    if (!Active() || !(flag || paramProblem_))
        return;
    paramProblem_ = false;
    TQemDataSet* master = MasterDataSet();
    // An empty detail whose master has rows is re-linked through MasterChanged.
    if (master && master->Active() && !master->IsEmpty() && IsEmpty())
        MasterChanged();
}

// --- master and detail on MySQL

QString TQemQuery::SubstituteMasterValues(const QString& sql) const
{
    TQemDataSet* master = MasterDataSet();
    if (!master || !master->Active())
        return sql;
    // Uses the ":name" placeholders of the text. When there are none, it uses the master fields
    // split at ";".
    QStringList names = TQemParams::NamesInSql(sql);
    if (names.isEmpty())
        for (const QString& n : MasterFields().split(QLatin1Char(';'), Qt::SkipEmptyParts))
            names << n.trimmed();
    // Longer names first, so that :Auftrag never eats the start of :AuftragNr.
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) { return a.size() > b.size(); });
    // Text values are quoted in MySQL form whatever SERVER_TYPE holds.
    const SqlDialect dialect(stMySql);
    QString text = sql;
    for (const QString& name : std::as_const(names)) {
        const TQemField* f = master->FindField(name);
        // A name without a matching master field leaves its placeholder in the text.
        if (!f)
            continue;
        QString value;
        // NULL is checked first, then integral types, booleans, other numbers (15 significant
        // digits, so 3.5 gives "3.5"), then dates, date-times and times in quoted ISO form, and
        // finally text.
        if (f->IsNull()) {
            value = QStringLiteral("NULL");
        } else if (f->IsIntegral()) {
            value = QString::number(f->AsLargeInt());
        } else if (f->DataType() == ftBoolean) {
            value = f->AsBoolean() ? QStringLiteral("1") : QStringLiteral("0");
        } else if (f->IsNumeric()) {
            value = QString::number(f->AsFloat(), 'g', 15);
        } else if (f->DataType() == ftDate) {
            value = QLatin1Char('\'') + f->AsDate().toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char('\'');
        } else if (f->DataType() == ftDateTime) {
            value = QLatin1Char('\'') + f->AsDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")) + QLatin1Char('\'');
        } else if (f->DataType() == ftTime) {
            value = QLatin1Char('\'') + f->AsTime().toString(QStringLiteral("hh:mm:ss")) + QLatin1Char('\'');
        } else {
            // Quotes and backslashes in the master's text must not end the literal.
            value = dialect.quoteString(f->AsString());
        }
        // The lookahead stops ":Auftrag" from matching inside ":AuftragNr" even when the names
        // come in another order. The name is escaped and matched without regard to case.
        const QRegularExpression placeholder(QLatin1Char(':') + QRegularExpression::escape(name)
                                                 + QStringLiteral("(?![A-Za-z0-9_])"),
                                             QRegularExpression::CaseInsensitiveOption);
        text.replace(placeholder, value);
    }
    return text;
}

void TQemQuery::MasterChanged()
{
    // Only MySQL uses value substitution. Every other server keeps the base class's master
    // handling.
    if (SERVER_TYPE != stMySql) {
        TQemDataSet::MasterChanged();
        return;
    }
    if (!Active() || masterReentry_)
        return;
    // Requery can set off another master change, and the flag turns that nested call away.
    FlagScope reentry(masterReentry_);
    TQemDataSet* master = MasterDataSet();
    if (!master || !master->Active())
        return;
    const QStringList names = TQemParams::NamesInSql(sql_);
    // A MySQL detail without master fields takes them from its placeholders, for example
    // "KdNr;Art".
    if (MasterFields().trimmed().isEmpty() && !names.isEmpty())
        SetMasterFields(names.join(QLatin1Char(';')));
    if (names.isEmpty() && MasterFields().trimmed().isEmpty())
        return;
    // Substitutes from sql_, which still holds the placeholders, and never from the command text.
    SetCommandText(SubstituteMasterValues(sql_));
    try {
        Requery();
    } catch (const EQemDatabaseError&) {
        Close();
        Open();
    }
}

// --- posting

void TQemQuery::DoBeforePost()
{
    // Resets per-post state, so a token or error flag from an earlier post cannot carry over.
    insertToken_.clear();
    savedRecNo_ = RecNo();
    postErrorFlag_ = false;
    // On MySQL inserts the Qem_dummy field gets a token of user id, local time and tick count,
    // which tags the new row.
    if (SERVER_TYPE == stMySql && State() == dsInsert) {
        try {
            if (TQemField* dummy = FindField(QStringLiteral("Qem_dummy"))) {
                insertToken_ = QString::number(QemState::CurrentUserID) + QLatin1Char('_')
                               + QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"))
                               + QLatin1Char('_') + QString::number(tickCount());
                dummy->SetAsString(insertToken_);
            }
        } catch (const EQemDatabaseError&) {
            insertToken_.clear();
        }
    }
    TQemDataSet::DoBeforePost();
}

void TQemQuery::DoAfterPost()
{
    // After a fallback write or on joined text, the rows are re-read to show what the server
    // holds.
    const bool join = sql_.toLower().contains(QLatin1String(" join "));
    if (postErrorFlag_ || join) {
        // An inserted row is sought with Last. An edited row goes back to the record number saved
        // before the post.
        const bool wasInsert = SavedPostState() == dsInsert;
        const int recNo = savedRecNo_;
        Requery();
        if (wasInsert)
            Last();
        else if (recNo > 0)
            SetRecNo(recNo);
    }
    TQemDataSet::DoAfterPost();
}

QStringList TQemQuery::metadataColumns(QList<bool>* autoInc) const
{
    QStringList names;
    if (!Connection())
        return names;
    // record() of an unknown table is empty, which yields no columns and so an empty fallback.
    const QSqlRecord record = Connection()->Database().record(stripDb(tableName_));
    for (int i = 0; i < record.count(); ++i) {
        names << record.fieldName(i);
        if (autoInc)
            autoInc->append(record.field(i).isAutoValue());
    }
    return names;
}

QString TQemQuery::buildFallbackStatement(bool insert) const
{
    QList<bool> autoInc;
    const QStringList columns = metadataColumns(&autoInc);
    QList<PostColumn> post;
    bool firstIncluded = false;
    for (int i = 0; i < columns.size(); ++i) {
        const TQemField* f = FindField(columns.at(i));
        if (!f)
            continue;
        // On updates the Qem_CHANGE_LOG column is left out of the statement.
        if (!insert && columns.at(i).compare(QLatin1String("Qem_CHANGE_LOG"), Qt::CaseInsensitive) == 0)
            continue;
        // Only notes whether metadata column 0 has a matching field, which the autoincrement skip
        // below needs.
        if (i == 0)
            firstIncluded = true;
        post.append(PostColumn{columns.at(i), f->DataType(), f->OldValue(), f->Value()});
    }
    TableSql sql;
    sql.serverType = SERVER_TYPE;
    sql.convertDateLiterals = QemState::ConvertDateLiterals;
    sql.tableName = tableName_;
    if (insert) {
        // On insert the first column is left out when it is both included and autoincrement, so
        // the server assigns the key.
        const bool skipFirst = firstIncluded && !autoInc.isEmpty() && autoInc.first();
        return sql.fallbackInsert(post, skipFirst);
    }
    return sql.fallbackUpdate(post);
}

TDataAction TQemQuery::PostError(const EQemDatabaseError& error)
{
    // Without a table name there is no fallback, and the base class decides.
    if (tableName_.trimmed().isEmpty())
        return TQemDataSet::PostError(error);
    postErrorFlag_ = true;
    // Controls are disabled for the fallback and re-enabled on every way out, including rethrown
    // errors.
    DisableControls();
    QString statement;
    try {
        statement = buildFallbackStatement(State() == dsInsert);
        // An empty statement means nothing was written, and the flag is cleared so that
        // DoAfterPost does not re-query.
        if (statement.isEmpty()) {
            postErrorFlag_ = false;
        } else {
            try {
                ExecStatement(statement);
            } catch (const EQemDatabaseError& e) {
                WriteSqlErrorLog(QStringLiteral("SQLFehler: ") + e.message());
                WriteSqlErrorLog(statement);
                // Nothing was written: the row stays in editing and the caller learns it.
                postErrorFlag_ = false;
                throw;
            }
        }
    } catch (...) {
        EnableControls();
        throw;
    }
    EnableControls();
    // Returns daHandled on success, and also when the fallback statement was empty.
    return daHandled;
}

void TQemQuery::InternalDelete()
{
    // Only joined text needs its own DELETE. Single-table text uses the base class.
    if (!sql_.toLower().contains(QLatin1String(" join "))) {
        TQemDataSet::InternalDelete();
        return;
    }
    if (FieldCount() == 0 || IsEmpty())
        return;
    // The row is deleted from the table after FROM and identified by the value of field 0.
    const QString table = stripDb(TableNameOf(sql_));
    const TQemField* first = Fields(0);
    const QString firstName = first->FieldName();  // fields are rebuilt by the re-query
    const SqlDialect dialect(SERVER_TYPE);
    // The key goes in as a literal of its type, so a text key cannot end the statement.
    const QString key = first->IsNumeric() ? first->AsString().replace(QLatin1Char(','), QLatin1Char('.'))
                                           : dialect.quoteString(first->AsString());
    QString statement = QStringLiteral("DELETE FROM [") + table + QStringLiteral("] WHERE [") + first->FieldName()
                        + QStringLiteral("]=") + (first->IsNull() ? QStringLiteral("NULL") : key);
    // Remembers field 0 of a neighbouring row, the following one or the one before at the end, so
    // the cursor lands near the deleted row.
    const int here = RecNo();
    QString remembered;
    if (here < RecordCount())
        remembered = RowValue(here, 0).toString();
    else if (here > 1)
        remembered = RowValue(here - 2, 0).toString();
    // Turns the bracketed names into the server's own quoting.
    statement = dialect.bracketsToNative(statement);
    ExecStatement(statement);
    Requery();
    // The field name was saved before the re-query, because the re-query rebuilds the fields.
    if (!remembered.isEmpty())
        Locate(firstName, QVariant(remembered));
}
