/*
 * Turns package-file bytes into a list of play entries plus a list of issues, and can write the
 * file back with chosen names taken out. parse() first cleans the bytes: it cuts them at a NUL,
 * strips a UTF-8 byte order mark, decodes them as GBK or UTF-8 and checks the round trip. Lexer
 * then splits the text into tokens, and PackageParser walks those tokens, appending each
 * well-formed entry and one message per problem. Token offsets are character positions in the
 * decoded text, and removeNames() uses them to mark the characters to drop before re-encoding with
 * the same codec and byte order mark.
 */
#include "scripts/PackageFile.h"

#include "base/TextEncoding.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextCodec>

namespace {

// The UTF-8 byte order mark. parse() strips it, and removeNames() puts it back in front.
const QByteArray kBom("\xEF\xBB\xBF");

// Every message goes through Qt translation under the "PackageFile" context.
QString tr(const char* text) { return QCoreApplication::translate("PackageFile", text); }

// Other is a number, or any single character the table syntax has no use for. Error carries its
// message in value. End closes every token list.
enum class Kind { Name, String, Punct, Other, Error, End };

struct Token {
    Kind kind = Kind::End;
    QString value; // name, decoded string, punctuation character or what went wrong
    // Character offsets into the decoded text, with end one past the last character. The quotes or
    // brackets of a string literal lie inside this span.
    int start = 0;
    int end = 0;
    int line = 1;
    bool lineStart = false; // first token on its line
};

// These are the six ASCII blanks; other Unicode spaces become stray Other tokens.
bool isSpace(QChar c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }
bool isNameStart(QChar c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
// Lua's digits are ASCII only; QChar::isDigit() also says yes to the digits of
// other scripts, which are no part of a number or a name.
bool isDigit(QChar c) { return c >= '0' && c <= '9'; }
bool isNameChar(QChar c) { return isNameStart(c) || isDigit(c); }

// Lua 5.1 lexical rules, as far as a table of strings needs them.
class Lexer
{
public:
    Lexer(const QString& text, QStringList& issues) : m_s(text), m_issues(issues) {}

    // The list always ends with an End token, which lets the parser index forward until End
    // without checking the size.
    QVector<Token> all()
    {
        QVector<Token> out;
        for (;;) {
            Token t = next();
            out << t;
            if (t.kind == Kind::End) return out;
        }
    }

private:
    // Reading past the end gives a null QChar, which matches no test, so lookahead such as at(m_i
    // + 1) never reads out of range.
    QChar at(int i) const { return i < m_s.size() ? m_s[i] : QChar(); }

    // Lines are counted only here. Every '\n' the lexer passes goes through advance(), which keeps
    // line numbers and lineStart right.
    void advance()
    {
        if (at(m_i) == '\n') {
            ++m_line;
            m_sawNewline = true;
        }
        ++m_i;
    }

    // "[[", "[=[", ...: the level (count of '='), or -1 when not a long bracket.
    int longBracketLevel(int i) const
    {
        if (at(i) != '[') return -1;
        int level = 0;
        ++i;
        while (at(i) == '=') {
            ++level;
            ++i;
        }
        return at(i) == '[' ? level : -1;
    }

    // Skips a long bracket starting at m_i; false when it is never closed.
    bool skipLong(int level, QString* body)
    {
        // Steps over the opening bracket: two '[' plus level '='.
        m_i += level + 2;
        // Together with the next line, this leaves a leading "\r\n", "\n" or lone "\r" out of the
        // body.
        if (at(m_i) == '\r') advance();
        if (at(m_i) == '\n') advance(); // a first line end is not part of the text
        while (m_i < m_s.size()) {
            if (at(m_i) == ']') {
                int j = m_i + 1;
                int eq = 0;
                while (at(j) == '=') {
                    ++eq;
                    ++j;
                }
                // Only a closing bracket with the same count of '=' ends the string. At level 1,
                // "]]" and "]==]" stay in the body.
                if (eq == level && at(j) == ']') {
                    m_i = j + 1;
                    return true;
                }
            }
            // body is null for comments, which are skipped without keeping their text.
            if (body) *body += at(m_i);
            advance();
        }
        // Reaching the end leaves m_i at the text's size, so the caller's next token is End.
        return false;
    }

    void skipSpaceAndComments()
    {
        for (;;) {
            while (m_i < m_s.size() && isSpace(at(m_i))) advance();
            // Anything other than "--" ends the skipping. The loop repeats so that blanks and
            // comments can alternate freely.
            if (at(m_i) != '-' || at(m_i + 1) != '-') return;
            const int line = m_line;
            m_i += 2;
            // "--[[" or "--[=[" starts a long comment. Any other "--" runs to the end of the line,
            // and the blank loop then counts that line's '\n'.
            const int level = longBracketLevel(m_i);
            if (level >= 0) {
                // An unclosed long comment is reported once and swallows the rest of the text.
                if (!skipLong(level, nullptr)) m_issues << tr("line %1: a comment that is never closed").arg(line);
                continue;
            }
            while (m_i < m_s.size() && at(m_i) != '\n') ++m_i;
        }
    }

    Token next()
    {
        // The flag is reset here, so only newlines skipped before this token set lineStart. The
        // very first token of the text also counts as starting a line.
        m_sawNewline = m_line == 1 && m_i == 0;
        skipSpaceAndComments();
        Token t;
        t.start = m_i;
        t.line = m_line;
        t.lineStart = m_sawNewline;
        if (m_i >= m_s.size()) {
            t.kind = Kind::End;
            t.end = m_i;
            return t;
        }
        const QChar c = at(m_i);
        if (c == '"' || c == '\'') {
            readQuoted(t, c);
        } else if (longBracketLevel(m_i) >= 0) {
            t.kind = Kind::String;
            // A long-bracket string keeps its body exactly as written, with no escapes.
            if (!skipLong(longBracketLevel(m_i), &t.value)) {
                t.kind = Kind::Error;
                t.value = tr("a string that is never closed");
            }
        } else if (isNameStart(c)) {
            t.kind = Kind::Name;
            while (isNameChar(at(m_i))) t.value += at(m_i++);
        } else if (QStringLiteral("{}[]=,;").contains(c)) {
            t.kind = Kind::Punct;
            t.value = c;
            ++m_i;
        } else if (isDigit(c) || (c == '.' && isDigit(at(m_i + 1)))) {
            t.kind = Kind::Other;
            while (isNameChar(at(m_i)) || at(m_i) == '.') ++m_i;
            t.value = m_s.mid(t.start, m_i - t.start);
        } else {
            t.kind = Kind::Other;
            t.value = c;
            ++m_i;
        }
        t.end = m_i;
        return t;
    }

    // Decodes a quoted string with Lua escapes; the token ends just after the matching quote.
    void readQuoted(Token& t, QChar quote)
    {
        t.kind = Kind::String;
        ++m_i;
        while (m_i < m_s.size()) {
            const QChar c = at(m_i);
            if (c == quote) {
                ++m_i;
                return;
            }
            // A raw line end inside the quotes ends the string as unclosed and is not consumed.
            if (c == '\n') break;
            if (c != '\\') {
                t.value += c;
                ++m_i;
                continue;
            }
            const QChar e = at(++m_i);
            if (isDigit(e)) {
                int code = 0;
                // Up to three decimal digits form one character code. For example, "\1234" gives
                // code 123 followed by a plain '4'.
                for (int k = 0; k < 3 && isDigit(at(m_i)); ++k) code = code * 10 + at(m_i++).digitValue();
                // A code above 255, such as "\300", turns the whole token into an error.
                if (code > 255) break;
                t.value += QChar(code);
                continue;
            }
            static const QString from = "abfnrtv";
            static const QString to = "\a\b\f\n\r\t\v";
            const int k = from.indexOf(e);
            // Any other escaped character stands for itself. This covers \\, \", \' and an escaped
            // line end, which advance() then counts.
            t.value += k >= 0 ? to[k] : e;
            advance();
        }
        // Reached at the end of the text, at a raw line end or after an oversized code. The
        // partial value is replaced by the message.
        t.kind = Kind::Error;
        t.value = tr("a string that is never closed");
    }

    // Both are borrowed: the text and the issue list belong to the PackageFile being parsed, which
    // outlives the lexer.
    const QString& m_s;
    QStringList& m_issues;
    int m_i = 0;
    int m_line = 1;
    bool m_sawNewline = true;
};

// Gives a token as messages quote it. Names, punctuation and other text go in double quotes,
// strings get a lead-in, and errors appear as their own message.
QString describe(const Token& t)
{
    switch (t.kind) {
    case Kind::Name: return "\"" + t.value + "\"";
    case Kind::String: return tr("the text \"%1\"").arg(t.value);
    case Kind::Punct: return "\"" + t.value + "\"";
    case Kind::Other: return "\"" + t.value + "\"";
    case Kind::Error: return t.value;
    case Kind::End: return tr("the end of the file");
    }
    return QString();
}

} // namespace

// Reads `gOppoConfig = { Play = {"a", ...}, ... }` from the token list.
class PackageParser
{
public:
    PackageParser(PackageFile& file, const QVector<Token>& tokens) : m_f(file), m_t(tokens) {}

    void run()
    {
        int k = 0;
        // The End token stops the search, and isPunct checks bounds for the two tokens after a
        // name.
        for (; m_t[k].kind != Kind::End; ++k) {
            if (isName(k, "gOppoConfig") && isPunct(k + 1, '=') && isPunct(k + 2, '{')) break;
        }
        if (m_t[k].kind == Kind::End) {
            m_f.m_issues << tr("there is no \"gOppoConfig = {\" table");
            return;
        }
        m_f.m_hasTable = true;
        // Only the first stray token before the table is named. Comments never count, because the
        // lexer drops them.
        if (k > 0)
            m_f.m_issues << tr("line %1: %2 before the gOppoConfig table").arg(m_t[0].line).arg(describe(m_t[0]));
        m_i = k + 3;
        // An unclosed table has already been reported, so nothing after it is checked.
        if (!table()) return;
        // A single ';' after the closing brace is accepted.
        if (isPunct(m_i, ';')) ++m_i;
        if (m_t[m_i].kind != Kind::End)
            m_f.m_issues << tr("line %1: %2 after the gOppoConfig table").arg(m_t[m_i].line).arg(describe(m_t[m_i]));
    }

private:
    bool isPunct(int i, char c) const
    {
        return i < m_t.size() && m_t[i].kind == Kind::Punct && m_t[i].value == QLatin1Char(c);
    }
    bool isName(int i, const char* name) const
    {
        return i < m_t.size() && m_t[i].kind == Kind::Name && m_t[i].value == QLatin1String(name);
    }
    bool isSeparator(int i) const { return isPunct(i, ',') || isPunct(i, ';'); }
    // An entry starts with "Name =" or ["String"] =. recover() uses this test to pick up again on
    // a new line.
    bool entryStartsAt(int i) const
    {
        if (m_t[i].kind == Kind::Name) return isPunct(i + 1, '=');
        return isPunct(i, '[') && i + 3 < m_t.size() && m_t[i + 1].kind == Kind::String && isPunct(i + 2, ']') &&
               isPunct(i + 3, '=');
    }

    void problem(const Token& t, const QString& what) { m_f.m_issues << tr("line %1: %2").arg(t.line).arg(what); }

    // The body of the table after its "{"; false when it is never closed.
    bool table()
    {
        for (;;) {
            if (isPunct(m_i, '}')) {
                ++m_i;
                return true;
            }
            if (m_t[m_i].kind == Kind::End) {
                m_f.m_issues << tr("the gOppoConfig table is never closed");
                return false;
            }
            const int depth = entry();
            if (depth >= 0) {
                recover(depth);
                continue;
            }
            // One separator after an entry is consumed, and a trailing one just before "}" is
            // accepted.
            if (isSeparator(m_i)) {
                ++m_i;
            } else if (!isPunct(m_i, '}') && m_t[m_i].kind != Kind::End) {
                problem(m_t[m_i], tr("\",\" or \";\" missing before %1").arg(describe(m_t[m_i])));
            }
        }
    }

    // One "Play = {...}"; -1 when it was read, else the brace depth at the error.
    int entry()
    {
        PackageFile::Entry e;
        const Token& first = m_t[m_i];
        e.line = first.line;
        if (first.kind == Kind::Name) {
            e.play = first.value;
            ++m_i;
        } else if (entryStartsAt(m_i)) {
            e.play = m_t[m_i + 1].value;
            m_i += 3;
        } else {
            problem(first, tr("%1 where a play name was expected").arg(describe(first)));
            // Depth 0: the error came before the list's opening brace.
            return 0;
        }
        if (!isPunct(m_i, '=')) {
            problem(m_t[m_i], tr("\"=\" missing after %1").arg(e.play));
            return 0;
        }
        ++m_i;
        if (!isPunct(m_i, '{')) {
            problem(m_t[m_i], tr("the value of %1 is not a list of script names").arg(e.play));
            return 0;
        }
        ++m_i;
        for (;;) {
            if (isPunct(m_i, '}')) {
                ++m_i;
                // An entry reaches the file only once its list closes, so a broken entry adds none
                // of its names.
                m_f.m_entries << e;
                return -1;
            }
            if (m_t[m_i].kind != Kind::String) {
                problem(m_t[m_i], tr("%1 in the list of %2, where only script names in quotes may be")
                                      .arg(describe(m_t[m_i]), e.play));
                // Depth 1: reading was inside the list, so recover() must pass its closing brace
                // before a separator counts.
                return 1;
            }
            PackageFile::Name n;
            n.value = m_t[m_i].value;
            n.start = m_t[m_i].start;
            n.end = m_t[m_i].end;
            ++m_i;
            // The separator's span is stored so removeNames() can take it out together with the
            // name. A trailing separator is allowed, so {'k',} reads one name.
            if (isSeparator(m_i)) {
                n.separatorStart = m_t[m_i].start;
                n.separatorEnd = m_t[m_i].end;
                ++m_i;
            } else if (!isPunct(m_i, '}')) {
                e.names << n;
                problem(m_t[m_i], tr("\",\" missing after \"%1\"").arg(n.value));
                return 1;
            }
            e.names << n;
        }
    }

    // Skips the rest of a broken entry: to the separator after it, the
    // table's closing brace, or a line that starts a new entry.
    void recover(int depth)
    {
        const int from = m_i;
        for (; m_t[m_i].kind != Kind::End; ++m_i) {
            // m_i > from means the starting token is always passed before recovery can pick up on
            // a new entry.
            if (m_i > from && m_t[m_i].lineStart && entryStartsAt(m_i)) return;
            if (isPunct(m_i, '{')) {
                ++depth;
            } else if (isPunct(m_i, '}')) {
                // The table's own "}" is left for table() to consume.
                if (depth == 0) return;
                --depth;
            } else if (depth == 0 && isSeparator(m_i)) {
                // Take `P = {"a" 5, "b"}, Q = {...}`: entry() stops at 5 with depth 1. The ','
                // inside the list is passed, "}" brings the depth to 0, and the ',' after it is
                // consumed, so Q is read next.
                ++m_i;
                return;
            }
        }
    }

    PackageFile& m_f;
    const QVector<Token>& m_t;
    int m_i = 0;
};

PackageFile PackageFile::read(const QString& path)
{
    QFile f(path);
    // A file that cannot be opened yields a default PackageFile whose opened() is false. An empty
    // file still counts as opened.
    if (!f.open(QIODevice::ReadOnly)) return PackageFile();
    return parse(f.readAll());
}

PackageFile PackageFile::parse(const QByteArray& raw)
{
    PackageFile file;
    file.m_opened = true;
    // Cleaning works on a copy. The NUL cut comes first and the byte order mark second, so
    // encoding detection sees only the text.
    QByteArray bytes = raw;
    // Every reader stops at the first NUL byte, whatever the encoding.
    const int nul = bytes.indexOf('\0');
    if (nul >= 0) {
        file.m_issues << tr("a NUL byte at offset %1 (the rest of the file is not read)").arg(nul);
        bytes.truncate(nul);
    }
    // The mark is remembered so that a rewrite writes it back.
    if (bytes.startsWith(kBom)) {
        file.m_bom = kBom;
        bytes.remove(0, kBom.size());
    }
    // The text is decoded as GBK only when detectTextEncoding says so; anything else is decoded as
    // UTF-8.
    file.m_gbk = detectTextEncoding(bytes) == TextEncoding::Gbk;
    QTextCodec* codec = QTextCodec::codecForName(file.m_gbk ? "GBK" : "UTF-8");
    file.m_text = codec->toUnicode(bytes);
    // Rewriting re-encodes the text; it must give back exactly these bytes.
    if (codec->fromUnicode(file.m_text) != bytes)
        file.m_issues << tr("bytes that are not valid %1 text").arg(file.m_gbk ? "GBK" : "UTF-8");

    // The lexer records its issues in the same list before the parser adds its own.
    Lexer lexer(file.m_text, file.m_issues);
    const QVector<Token> tokens = lexer.all();
    PackageParser(file, tokens).run();
    return file;
}

QMap<QString, QStringList> PackageFile::selection() const
{
    QMap<QString, QStringList> out;
    for (const Entry& e : m_entries) {
        // Removing first lets a later entry replace an earlier one even when the later list is
        // empty. For example, `A = {"x"}, A = {}` leaves A out.
        out.remove(e.play);
        if (e.names.isEmpty()) continue;
        QStringList names;
        for (const Name& n : e.names) names << n.value;
        out.insert(e.play, names);
    }
    return out;
}

QStringList PackageFile::emptyPlays() const
{
    QStringList out;
    for (const Entry& e : m_entries) {
        // File order decides here too. `A = {}, A = {"x"}` lists nothing, while `A = {"x"}, A =
        // {}` lists A.
        out.removeAll(e.play);
        if (e.names.isEmpty()) out << e.play;
    }
    return out;
}

QByteArray PackageFile::removeNames(const QVector<const Name*>& drop) const
{
    // One flag per character of the decoded text. Dropped names are matched by address, so the
    // pointers must point into this object's entries, as without() builds them.
    QVector<bool> gone(m_text.size(), false);
    auto erase = [&](int from, int to) {
        // Ranges are clamped to the text.
        for (int i = qMax(0, from); i < qMin(to, gone.size()); ++i) gone[i] = true;
    };
    for (const Entry& e : m_entries) {
        const Name* lastKept = nullptr;
        for (const Name& n : e.names) {
            if (!drop.contains(&n)) {
                lastKept = &n;
                continue;
            }
            // A name with a separator goes together with that separator and the blanks after it.
            // Dropping a from {"a", "b"} gives {"b"}.
            if (n.separatorStart >= 0) {
                int to = n.separatorEnd;
                while (to < m_text.size() && (m_text[to] == ' ' || m_text[to] == '\t')) ++to;
                erase(n.start, to);
            } else if (lastKept) {
                // The last name goes with the separator in front of it; a line
                // end between them stays (the blank line goes below).
                if (m_text.midRef(lastKept->end, n.start - lastKept->end).contains('\n')) {
                    erase(lastKept->separatorStart, lastKept->separatorEnd);
                    erase(n.start, n.end);
                } else {
                    // On a single line, the separator and spacing go with the name. Dropping b
                    // from {"a", "b"} gives {"a"}.
                    erase(lastKept->end, n.end);
                }
            } else {
                // With no kept name before it, the last name goes on its own. Dropping both from
                // {"a", "b"} gives {}.
                erase(n.start, n.end);
            }
        }
    }
    // A line left with nothing but blanks after its names went goes entirely.
    for (int b = 0; b < m_text.size();) {
        // Each line is taken together with its '\n'; the last line may lack one.
        int e = m_text.indexOf('\n', b);
        e = e < 0 ? m_text.size() : e + 1;
        bool touched = false;
        bool blankRest = true;
        for (int i = b; i < e; ++i) {
            if (gone[i]) touched = true;
            else if (!isSpace(m_text[i])) blankRest = false;
        }
        // A line such as `    "b",` with b dropped is touched and otherwise blank, so it goes
        // along with its line end. Lines that were blank already stay.
        if (touched && blankRest) erase(b, e);
        b = e;
    }
    QString out;
    out.reserve(m_text.size());
    for (int i = 0; i < m_text.size(); ++i)
        if (!gone[i]) out += m_text[i];
    // The kept text is re-encoded with the codec it was read with and placed behind the original
    // byte order mark.
    QTextCodec* codec = QTextCodec::codecForName(m_gbk ? "GBK" : "UTF-8");
    return m_bom + codec->fromUnicode(out);
}
