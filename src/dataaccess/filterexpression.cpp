/*
 * Parses and evaluates row filter texts such as "Datum >= #01.01.2024# AND [Name] LIKE 'M%'".
 * tokenize() splits the text into tokens, and the Parser builds a flat vector of Nodes linked by
 * index, with OR binding loosest, then AND, then NOT. bind() turns every field name into a column
 * index, and matches() walks the nodes from the root, asking the caller's function for column
 * values. A comparison tries booleans first, then dates, then numbers, then dates written as text,
 * then case-insensitive text, with a trailing * read as a prefix. Syntax errors, unknown fields
 * and too deep nesting throw FilterError.
 */
#include "dataaccess/filterexpression.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

enum class Tok { End, Ident, Number, Text, Date, LParen, RParen, Op, And, Or, Not, Is, Null, Like, True, False };

// pos is the 0-based index of the token's first character; syntaxError shows it 1-based.
struct Token {
    Tok kind = Tok::End;
    QString text;
    int pos = 0;
};

// Example: an error at index 0 reads "an Position 1".
QString syntaxError(int pos, const QString& what)
{
    return QStringLiteral("Fehler im Filterausdruck an Position %1: %2").arg(pos + 1).arg(what);
}

// The dot lets "Tabelle.Feld" stay one identifier; a dot followed by a digit is taken by the
// number branch before this test is reached.
bool isIdentChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('.');
}

std::vector<Token> tokenize(const QString& s)
{
    // Keywords are looked up in upper case, so "and" and "And" count as AND; a field named like a
    // keyword must be written in brackets, which always yield an identifier.
    static const QHash<QString, Tok> keywords = {
        {QStringLiteral("AND"), Tok::And},   {QStringLiteral("OR"), Tok::Or},
        {QStringLiteral("NOT"), Tok::Not},   {QStringLiteral("IS"), Tok::Is},
        {QStringLiteral("NULL"), Tok::Null}, {QStringLiteral("LIKE"), Tok::Like},
        {QStringLiteral("TRUE"), Tok::True}, {QStringLiteral("FALSE"), Tok::False},
    };
    std::vector<Token> out;
    int i = 0;
    const int n = s.size();
    while (i < n) {
        const QChar c = s[i];
        if (c.isSpace()) {
            ++i;
            continue;
        }
        Token t;
        t.pos = i;
        if (c == QLatin1Char('(') || c == QLatin1Char(')')) {
            t.kind = c == QLatin1Char('(') ? Tok::LParen : Tok::RParen;
            ++i;
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // A doubled quote stands for the quote itself.
            const QChar quote = c;
            ++i;
            bool closed = false;
            while (i < n) {
                if (s[i] == quote) {
                    // Example: 'O''Neil' gives the text O'Neil. Either quote mark can delimit a
                    // text, and the other mark inside it is kept as a plain character.
                    if (i + 1 < n && s[i + 1] == quote) {
                        t.text += quote;
                        i += 2;
                        continue;
                    }
                    ++i;
                    closed = true;
                    break;
                }
                t.text += s[i++];
            }
            if (!closed)
                throw FilterError(syntaxError(t.pos, QStringLiteral("Text ohne schließendes Anführungszeichen")));
            t.kind = Tok::Text;
        } else if (c == QLatin1Char('#')) {
            // A date runs to the next # with no escaping; the trimmed text is checked only later
            // by parseDate in operand().
            const int end = s.indexOf(QLatin1Char('#'), i + 1);
            if (end < 0)
                throw FilterError(syntaxError(t.pos, QStringLiteral("Datum ohne schließendes #")));
            t.kind = Tok::Date;
            t.text = s.mid(i + 1, end - i - 1).trimmed();
            i = end + 1;
        } else if (c == QLatin1Char('[')) {
            // Brackets allow spaces and keywords in a name: "[Rechnung Nr]" gives the identifier
            // "Rechnung Nr".
            const int end = s.indexOf(QLatin1Char(']'), i + 1);
            if (end < 0)
                throw FilterError(syntaxError(t.pos, QStringLiteral("Feldname ohne schließende Klammer")));
            t.kind = Tok::Ident;
            t.text = s.mid(i + 1, end - i - 1).trimmed();
            i = end + 1;
        } else if (c == QLatin1Char('<') || c == QLatin1Char('>') || c == QLatin1Char('=') || c == QLatin1Char('!')) {
            t.kind = Tok::Op;
            t.text = c;
            ++i;
            // Only "<=", ">=", "==", "!=" and "<>" are joined into two-character operators; any
            // other following character starts a new token.
            if (i < n && (s[i] == QLatin1Char('=') || (c == QLatin1Char('<') && s[i] == QLatin1Char('>'))))
                t.text += s[i++];
            // "!=" is rewritten to "<>", so evaluation only ever sees =, <>, <, >, <= and >=; a
            // lone "!" and "==" are refused just below.
            if (t.text == QLatin1String("!=") || t.text == QLatin1String("!"))
                t.text = t.text == QLatin1String("!=") ? QStringLiteral("<>") : t.text;
            if (t.text == QLatin1String("!") || t.text == QLatin1String("=="))
                throw FilterError(syntaxError(t.pos, QStringLiteral("unbekannter Operator \"%1\"").arg(t.text)));
        } else if (c.isDigit() || ((c == QLatin1Char('-') || c == QLatin1Char('+')) && i + 1 < n
                                   && (s[i + 1].isDigit() || s[i + 1] == QLatin1Char('.')))
                   || (c == QLatin1Char('.') && i + 1 < n && s[i + 1].isDigit())) {
            // A sign belongs to the number only when a digit or a dot follows it at once, so "-5"
            // is one token, while a "-" followed by a space ends in the unexpected-character
            // error.
            t.kind = Tok::Number;
            t.text += s[i++];
            while (i < n && (s[i].isDigit() || s[i] == QLatin1Char('.')))
                t.text += s[i++];
            // "12abc" is refused as a whole rather than split into a number and an identifier.
            if (i < n && isIdentChar(s[i]))
                throw FilterError(syntaxError(t.pos, QStringLiteral("ungültige Zahl")));
        } else if (isIdentChar(c)) {
            while (i < n && isIdentChar(s[i]))
                t.text += s[i++];
            t.kind = keywords.value(t.text.toUpper(), Tok::Ident);
        } else {
            throw FilterError(syntaxError(i, QStringLiteral("unerwartetes Zeichen \"%1\"").arg(c)));
        }
        out.push_back(t);
    }
    // The End token sits one past the last character, so an error at the end points just behind
    // the text.
    Token end;
    end.pos = n;
    out.push_back(end);
    return out;
}

// The formats are tried in order and the first valid reading wins, so day-first German forms come
// before ISO forms. Texts shorter than 6 characters or not starting with a digit are never dates,
// so "2024" or "12" stay numbers or text.
std::optional<QDateTime> parseDate(const QString& text)
{
    static const char* const formats[] = {"dd.MM.yyyy hh:mm:ss", "dd.MM.yyyy hh:mm", "dd.MM.yyyy",
                                          "d.M.yyyy", "dd.MM.yy", "yyyy-MM-ddThh:mm:ss.zzz",
                                          "yyyy-MM-ddThh:mm:ss", "yyyy-MM-dd hh:mm:ss.zzz",
                                          "yyyy-MM-dd hh:mm:ss", "yyyy-MM-dd", "yyyyMMdd"};
    const QString t = text.trimmed();
    if (t.size() < 6 || !t[0].isDigit())
        return std::nullopt;
    for (const char* f : formats) {
        const QString format = QString::fromLatin1(f);
        QDateTime dt = QDateTime::fromString(t, format);
        if (dt.isValid())
            return dt;
        const QDate d = QDate::fromString(t, format);
        if (d.isValid())
            return QDateTime(d, QTime(0, 0));
    }
    return std::nullopt;
}

std::optional<double> toNumber(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Double: case QMetaType::Float: case QMetaType::Short: case QMetaType::UShort:
    case QMetaType::Long: case QMetaType::ULong:
        return v.toDouble();
    case QMetaType::Bool:
        return v.toBool() ? 1.0 : 0.0;
    default: {
        bool ok = false;
        const double d = v.toString().trimmed().toDouble(&ok);
        if (ok)
            return d;
        return std::nullopt;
    }
    }
}

// Only date types and strings can be dates; a number never is.
std::optional<QDateTime> toDate(const QVariant& v)
{
    if (v.typeId() == QMetaType::QDate)
        return QDateTime(v.toDate(), QTime(0, 0));
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime();
    if (v.typeId() == QMetaType::QString)
        return parseDate(v.toString());
    return std::nullopt;
}

bool isTemporal(const QVariant& v)
{
    return v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime;
}

// Strings and byte arrays never count as numeric here even when they look like numbers. Example:
// "10" against the double 9 still compares as numbers, because the double side is numeric and
// toNumber reads "10".
bool isNumeric(const QVariant& v)
{
    return v.typeId() != QMetaType::QString && v.typeId() != QMetaType::QByteArray
           && !isTemporal(v) && toNumber(v).has_value();
}

// Numbers, including numeric strings such as "0", go by their value; the listed words and the
// empty string are read case-insensitively, and any other text has no truth value.
std::optional<bool> toTruth(const QVariant& v)
{
    if (v.isNull())
        return std::nullopt;
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    if (const auto d = toNumber(v))
        return *d != 0.0;
    const QString s = v.toString().trimmed().toUpper();
    if (s == QLatin1String("TRUE") || s == QLatin1String("WAHR") || s == QLatin1String("J"))
        return true;
    if (s == QLatin1String("FALSE") || s == QLatin1String("FALSCH") || s == QLatin1String("N") || s.isEmpty())
        return false;
    return std::nullopt;
}

// Only == and < of T are used, so the same code serves int, double and QDateTime. Any operator
// other than the first five is taken as ">=".
template <typename T>
bool applyOrder(const QString& op, const T& a, const T& b)
{
    if (op == QLatin1String("="))
        return a == b;
    if (op == QLatin1String("<>"))
        return !(a == b);
    if (op == QLatin1String("<"))
        return a < b;
    if (op == QLatin1String(">"))
        return b < a;
    if (op == QLatin1String("<="))
        return !(b < a);
    return !(a < b);  // ">="
}

// % and * stand for any run of characters, _ and ? for one character, and everything else is
// escaped. The pattern is anchored, so the whole value must match: 'M%' matches "Müller" but not
// "AM".
QRegularExpression likePattern(const QString& pattern)
{
    QString rx;
    for (const QChar c : pattern) {
        if (c == QLatin1Char('%') || c == QLatin1Char('*'))
            rx += QStringLiteral(".*");
        else if (c == QLatin1Char('_') || c == QLatin1Char('?'))
            rx += QLatin1Char('.');
        else
            rx += QRegularExpression::escape(QString(c));
    }
    return QRegularExpression(QRegularExpression::anchoredPattern(rx),
                              QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
}

}  // namespace

// Nodes refer to each other by index into nodes_ (left, terms, root_), so copying a
// FilterExpression copies the whole tree without fixing up pointers.
struct FilterExpression::Node {
    enum Kind { And, Or, Not, Compare, IsNull, Like, Truth } kind = Truth;
    int left = -1;                 // Not: the negated node
    std::vector<int> terms;        // And, Or: every term of the chain, flat, so long chains stay shallow
    // Operands: a field (field >= 0 after bind, name kept) or a literal.
    struct Operand {
        QString fieldName;         // non-empty: a field
        // Set by bind(); -1 until then.
        int column = -1;
        QVariant literal;          // Number: double, Text: QString, Date: QDateTime, Bool, Null
        bool dateLiteral = false;  // written as #...#
    };
    Operand a, b;
    QString op;                    // for Compare
    bool negated = false;          // IS NOT NULL, NOT LIKE
    QRegularExpression pattern;    // for Like
};

namespace {

// Recursive descent over the token vector, appending nodes to the caller's vector. A node's
// children are always added before the node itself, so every index a node holds is smaller than
// its own.
class Parser {
public:
    using Node = FilterExpression::Node;

    Parser(std::vector<Token> tokens, std::vector<Node>& nodes) : t_(std::move(tokens)), nodes_(nodes) {}

    int parseAll()
    {
        // The whole text must be used up: "a = 1 )" fails at the ")".
        const int root = orExpr();
        if (peek().kind != Tok::End)
            fail(QStringLiteral("unerwartetes \"%1\"").arg(describe(peek())));
        return root;
    }

private:
    const Token& peek() const { return t_[i_]; }
    Token take() { return t_[i_++]; }
    bool accept(Tok k)
    {
        if (peek().kind != k)
            return false;
        ++i_;
        return true;
    }
    [[noreturn]] void fail(const QString& what) const { throw FilterError(syntaxError(peek().pos, what)); }

    static QString describe(const Token& t)
    {
        return t.kind == Tok::End ? QStringLiteral("Ende") : t.text.isEmpty() ? QStringLiteral("Klammer") : t.text;
    }

    int add(Node n)
    {
        nodes_.push_back(std::move(n));
        return int(nodes_.size()) - 1;
    }

    // A chain "a OR b OR c" becomes one node with all its terms.
    template <typename Term>
    int chain(Node::Kind kind, Tok separator, Term term)
    {
        // A single term is returned as it is with no node; "a OR b OR c" becomes one Or node with
        // three terms.
        const int first = term();
        if (peek().kind != separator)
            return first;
        Node n;
        n.kind = kind;
        n.terms.push_back(first);
        while (accept(separator))
            n.terms.push_back(term());
        return add(std::move(n));
    }

    int orExpr()
    {
        // AND binds tighter than OR: "a OR b AND c" gives Or[a, And[b, c]].
        return chain(Node::Or, Tok::Or, [this] { return andExpr(); });
    }

    int andExpr()
    {
        return chain(Node::And, Tok::And, [this] { return notExpr(); });
    }

    // Parentheses and NOT nest by recursion; a bound keeps a pathological filter text from
    // exhausting the stack and turns it into an ordinary filter error.
    void enterNesting()
    {
        // depth_ counts the parentheses and NOTs open on the current path, so the 201st level
        // fails.
        if (++depth_ > maxNesting)
            fail(QStringLiteral("zu tief verschachtelt (mehr als %1 Ebenen)").arg(maxNesting));
    }

    int notExpr()
    {
        if (accept(Tok::Not)) {
            enterNesting();
            Node n;
            n.kind = Node::Not;
            // "NOT NOT a" nests by recursion, and each level counts toward maxNesting.
            n.left = notExpr();
            --depth_;
            return add(std::move(n));
        }
        return primary();
    }

    int primary()
    {
        if (accept(Tok::LParen)) {
            enterNesting();
            const int inner = orExpr();
            if (!accept(Tok::RParen))
                fail(QStringLiteral("\")\" erwartet"));
            --depth_;
            return inner;
        }
        Node n;
        // Every primary starts with an operand; if no operator, IS or LIKE follows, the operand
        // alone is tested for truth, as in "[Bezahlt]".
        n.a = operand();
        if (peek().kind == Tok::Op) {
            n.kind = Node::Compare;
            n.op = take().text;
            n.b = operand();
            return add(std::move(n));
        }
        if (accept(Tok::Is)) {
            n.kind = Node::IsNull;
            n.negated = accept(Tok::Not);
            if (!accept(Tok::Null))
                fail(QStringLiteral("NULL erwartet"));
            return add(std::move(n));
        }
        // peek() is NOT here, so at least the End token follows and i_ + 1 stays inside the
        // vector. A NOT without LIKE after it is left in place and later fails in parseAll as
        // unexpected.
        const bool notLike = peek().kind == Tok::Not && t_[i_ + 1].kind == Tok::Like;
        if (notLike)
            ++i_;
        if (accept(Tok::Like)) {
            // The pattern must be a text literal; a field after LIKE is refused.
            if (peek().kind != Tok::Text)
                fail(QStringLiteral("Text nach LIKE erwartet"));
            n.kind = Node::Like;
            n.negated = notLike;
            n.pattern = likePattern(take().text);
            return add(std::move(n));
        }
        n.kind = Node::Truth;
        return add(std::move(n));
    }

    Node::Operand operand()
    {
        Node::Operand o;
        const Token t = peek();
        switch (t.kind) {
        case Tok::Ident:
            o.fieldName = t.text;
            break;
        case Tok::Number: {
            bool ok = false;
            o.literal = t.text.toDouble(&ok);
            if (!ok)
                fail(QStringLiteral("ungültige Zahl \"%1\"").arg(t.text));
            break;
        }
        case Tok::Text:
            o.literal = t.text;
            break;
        case Tok::Date: {
            const auto d = parseDate(t.text);
            if (!d)
                fail(QStringLiteral("ungültiges Datum \"%1\"").arg(t.text));
            o.literal = *d;
            o.dateLiteral = true;
            break;
        }
        case Tok::True:
        case Tok::False:
            o.literal = t.kind == Tok::True;
            break;
        case Tok::Null:
            // NULL becomes an invalid QVariant; compareValues then reads "Feld = NULL" as IS NULL.
            o.literal = QVariant();
            break;
        default:
            fail(QStringLiteral("Feldname oder Wert erwartet statt \"%1\"").arg(describe(t)));
        }
        // The token is consumed only after it has become a valid operand, so an error message
        // points at the offending token.
        ++i_;
        return o;
    }

    // Depth of nested parentheses and NOTs allowed before the parse fails.
    static constexpr int maxNesting = 200;
    std::vector<Token> t_;
    std::vector<Node>& nodes_;
    size_t i_ = 0;
    int depth_ = 0;
};

using Operand = FilterExpression::Node::Operand;

// A field is read through the caller's function at its bound column; a literal is returned as it
// is.
QVariant valueOf(const Operand& o, const std::function<QVariant(int)>& valueAt)
{
    return o.fieldName.isEmpty() ? o.literal : valueAt(o.column);
}

bool compareValues(const QString& op, const QVariant& a, const QVariant& b, bool prefixAllowed)
{
    // An invalid QVariant, such as the NULL literal, counts as null just like a null value.
    const bool aNull = a.isNull() || !a.isValid();
    const bool bNull = b.isNull() || !b.isValid();
    if (aNull || bNull) {
        // "Feld = NULL" reads as IS NULL, "Feld <> NULL" as IS NOT NULL.
        if (op == QLatin1String("="))
            return aNull && bNull;
        if (op == QLatin1String("<>"))
            return aNull != bNull;
        // Ordering against null is always false: "Betrag < NULL" is false, whereas "Feld = NULL"
        // is true when the field is null.
        return false;
    }
    // Example: a field holding "J" compared = TRUE: toTruth gives true on both sides, so they are
    // equal. If either side has no truth value, only <> is true.
    if (a.typeId() == QMetaType::Bool || b.typeId() == QMetaType::Bool) {
        const auto ta = toTruth(a), tb = toTruth(b);
        if (ta && tb)
            return applyOrder(op, int(*ta), int(*tb));
        return op == QLatin1String("<>");
    }
    // A date field against the text '01.02.2024' compares as dates, since toDate parses the text.
    if (isTemporal(a) || isTemporal(b)) {
        const auto da = toDate(a), db = toDate(b);
        if (da && db)
            return applyOrder(op, *da, *db);
        return op == QLatin1String("<>");
    }
    // If one side cannot be read as a number, the comparison falls through to the text rules
    // below.
    if (isNumeric(a) || isNumeric(b)) {
        const auto na = toNumber(a), nb = toNumber(b);
        if (na && nb)
            return applyOrder(op, *na, *nb);
    }
    const QString sa = a.toString(), sb = b.toString();
    // A date stored as text compared with a date written as text.
    const auto da = parseDate(sa), db = parseDate(sb);
    if (da && db)
        return applyOrder(op, *da, *db);
    // Only a literal on the right may use the prefix form, and only with = or <>: Name = 'Mül*'
    // matches "Müller" in any case.
    if (prefixAllowed && sb.endsWith(QLatin1Char('*')) && (op == QLatin1String("=") || op == QLatin1String("<>"))) {
        const bool starts = sa.startsWith(sb.chopped(1), Qt::CaseInsensitive);
        return op == QLatin1String("=") ? starts : !starts;
    }
    // The signed result of the case-insensitive comparison is ordered against 0: "abc" < "abd"
    // gives a negative result, so it is true.
    return applyOrder(op, sa.compare(sb, Qt::CaseInsensitive), 0);
}

}  // namespace

// Defined here, where Node is complete, since the vector of nodes needs the full type to be
// copied, moved or destroyed.
FilterExpression::FilterExpression() = default;
FilterExpression::~FilterExpression() = default;
FilterExpression::FilterExpression(FilterExpression&&) noexcept = default;
FilterExpression& FilterExpression::operator=(FilterExpression&&) noexcept = default;
FilterExpression::FilterExpression(const FilterExpression&) = default;
FilterExpression& FilterExpression::operator=(const FilterExpression&) = default;

// An empty or blank text leaves root_ at -1, and such a filter matches every row. The parser fills
// e.nodes_ through its reference before the root is set.
FilterExpression FilterExpression::parse(const QString& text)
{
    FilterExpression e;
    if (text.trimmed().isEmpty())
        return e;
    Parser p(tokenize(text), e.nodes_);
    e.root_ = p.parseAll();
    return e;
}

bool FilterExpression::isEmpty() const
{
    return root_ < 0;
}

// Distinct names compared without case, each kept in the spelling of its first occurrence, in node
// order.
QStringList FilterExpression::fieldNames() const
{
    QStringList names;
    for (const Node& n : nodes_) {
        for (const Operand* o : {&n.a, &n.b}) {
            if (!o->fieldName.isEmpty() && !names.contains(o->fieldName, Qt::CaseInsensitive))
                names << o->fieldName;
        }
    }
    return names;
}

// Each field takes the first column whose name matches without case. Every field is resolved again
// on each call, so a filter can be bound anew to other columns. bound_ is set only once all fields
// are found; a throw leaves it as it was.
void FilterExpression::bind(const QStringList& columns)
{
    for (Node& n : nodes_) {
        for (Operand* o : {&n.a, &n.b}) {
            if (o->fieldName.isEmpty())
                continue;
            o->column = -1;
            for (int i = 0; i < columns.size(); ++i) {
                if (columns[i].compare(o->fieldName, Qt::CaseInsensitive) == 0) {
                    o->column = i;
                    break;
                }
            }
            if (o->column < 0)
                throw FilterError(QStringLiteral("Unbekanntes Feld im Filter: %1").arg(o->fieldName));
        }
    }
    bound_ = true;
}

bool FilterExpression::matches(const std::function<QVariant(int column)>& valueAt) const
{
    // The empty filter matches every row.
    if (root_ < 0)
        return true;
    // A filter that names fields matches nothing until bind() has run; a filter of literals only,
    // such as "1 = 1", works without it.
    if (!bound_ && !fieldNames().isEmpty())
        return false;
    // Recursion follows the nesting of parentheses and NOT only, which the parser bounds.
    std::function<bool(int)> eval = [&](int i) -> bool {
        const Node& n = nodes_[size_t(i)];
        switch (n.kind) {
        case Node::And:
            return std::all_of(n.terms.begin(), n.terms.end(), eval);
        case Node::Or:
            return std::any_of(n.terms.begin(), n.terms.end(), eval);
        case Node::Not:
            return !eval(n.left);
        case Node::IsNull: {
            const QVariant v = valueOf(n.a, valueAt);
            const bool isNull = v.isNull() || !v.isValid();
            return n.negated ? !isNull : isNull;
        }
        case Node::Like: {
            const QVariant v = valueOf(n.a, valueAt);
            // A null value matches neither LIKE nor NOT LIKE, because it returns before the
            // negation is applied.
            if (v.isNull())
                return false;
            const bool m = n.pattern.match(v.toString()).hasMatch();
            return n.negated ? !m : m;
        }
        case Node::Compare:
            // The prefix rule is allowed only when the right operand is a literal and not a field.
            return compareValues(n.op, valueOf(n.a, valueAt), valueOf(n.b, valueAt), n.b.fieldName.isEmpty());
        case Node::Truth: {
            const auto t = toTruth(valueOf(n.a, valueAt));
            // A value with no truth value, such as null or an unrecognized text, makes the test
            // false.
            return t.value_or(false);
        }
        }
        return false;
    };
    return eval(root_);
}
