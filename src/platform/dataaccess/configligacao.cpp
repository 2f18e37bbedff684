/*
 * Reads the connection settings out of an INI-style file, checks them, completes them on request
 * and writes them back among the user's own lines. setFile clears the object and sends the bytes
 * through splitLines, parse and takeKey, which leave the text in m_lines and the index of each
 * setting's line in m_keyLine; rendered later needs both to replace just the values. A problem met
 * while reading is stored, and requireComplete, save and a switched-on completar throw it or
 * refuse because of it. completar takes settings from the prompt or the embedded database and ends
 * in save or saveToUserFolder. The prompt and the notice handler are shared by the whole process,
 * while the other state belongs to the object.
 */
#include "platform/dataaccess/configligacao.h"

#include "platform/dataaccess/embeddeddatabase.h"
#include "platform/dataaccess/messagetext.h"
#include "platform/dataaccess/plainfile.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStringDecoder>

namespace {

const QString What = QStringLiteral("o ficheiro de configuração");

// Held in a function so that it is constructed on first use, whatever the order in which static
// objects start. It is empty until setCompletionPrompt fills it, and completar takes an empty one
// to mean that nobody can be asked.
CompletionPrompt& prompt()
{
    static CompletionPrompt p;
    return p;
}

NoticeHandler& noticeHandler()
{
    static NoticeHandler h;
    return h;
}

// One line of the file, taken apart.
struct LineParts
{
    enum Kind
    {
        // The order matters: requireComplete tests kind <= Comment to find lines that hold
        // nothing, so a new kind with content belongs after Comment.
        Blank,
        Comment,
        Section,
        Key,
        Garbage
    } kind = Blank;
    QString name;             // section or key, trimmed
    QString value;            // trimmed, without an inline comment
    // Both offsets count from the start of the untrimmed line, because rendered cuts the original
    // text at them.
    qsizetype valueStart = 0; // where the value (after its leading blanks) starts
    qsizetype valueEnd = 0;   // where its trailing blanks or inline comment start
};

bool startsComment(QStringView text)
{
    return text.startsWith(u';') || text.startsWith(u'#');
}

// Never fails: a line that fits no form comes back as Garbage and parse decides what to do with
// it. save also uses it, to test whether a value would survive being written and read again.
LineParts parseLine(const QString& line)
{
    LineParts p;
    const QString t = line.trimmed();
    if (t.isEmpty())
        return p;
    if (startsComment(t)) {
        p.kind = LineParts::Comment;
        return p;
    }
    if (t.startsWith(u'[')) {
        const qsizetype close = t.indexOf(u']');
        const QStringView rest =
            close < 0 ? QStringView() : QStringView(t).mid(close + 1).trimmed();
        // After the ']' only blanks or a comment may follow: "[Connection] ; note" is a section,
        // "[Connection] x" is Garbage.
        if (close < 0 || (!rest.isEmpty() && !startsComment(rest))) {
            p.kind = LineParts::Garbage;
            return p;
        }
        p.kind = LineParts::Section;
        p.name = t.mid(1, close - 1).trimmed();
        return p;
    }
    // Searches the untrimmed line, unlike the tests above, so that the offsets stay valid for
    // rendered. The first '=' separates, so a value may contain others.
    const qsizetype eq = line.indexOf(u'=');
    p.name = eq < 0 ? QString() : line.left(eq).trimmed();
    if (p.name.isEmpty()) {
        p.kind = LineParts::Garbage;
        return p;
    }
    p.kind = LineParts::Key;
    qsizetype start = eq + 1;
    while (start < line.size() && line[start].isSpace())
        ++start;
    // A ';' opening the value or after a blank starts a comment.
    qsizetype end = start;
    // "Server=a;b" keeps "a;b" as its value, because no blank precedes the ';'. "Engine=sqlite   ;
    // a note" stops at the ';', and the next loop moves end back over the blanks, giving
    // valueStart 7 and valueEnd 13.
    while (end < line.size() && !(line[end] == u';' && (end == start || line[end - 1].isSpace())))
        ++end;
    while (end > start && line[end - 1].isSpace())
        --end;
    // For "Engine=   ; note" the skipped blanks are given back: both offsets become 7, so a value
    // put in later lands right after the '=' with the blanks still before the comment.
    if (end == start)
        start = end = eq + 1; // no value: the blanks stay before a comment
    p.valueStart = start;
    p.valueEnd = end;
    p.value = line.mid(start, end - start);
    return p;
}

// "Engine", "Engine e Server", "Engine, Server e Database" (or "… ou …").
QString listed(const QStringList& items, const QString& last = QStringLiteral("e"))
{
    if (items.size() <= 1)
        return items.join(QString());
    return items.mid(0, items.size() - 1).join(QStringLiteral(", ")) + u' ' + last + u' ' +
           items.back();
}

// A save that failed, with the cause of the failure.
struct WriteFailure
{
    // Not derived from AppError, so a handler for AppError would miss it; save catches it and
    // throws this member on to its callers.
    AppError error;
    // Lets save tell a refused folder, where the fallback file may help, from other failures,
    // where it is not tried.
    MessageText::Reason::Cause cause;
};

} // namespace

// Numbers run from 1 to 4 while the arrays start at 0, hence the n - 1 throughout. The exception
// for other numbers also serves setting and setSetting as their range check.
const QString& ConfigLigacao::keyOf(int n)
{
    static const QString keys[4] = {QStringLiteral("Engine"), QStringLiteral("Server"),
                                    QStringLiteral("Database"), QStringLiteral("User")};
    if (n < 1 || n > 4)
        throw AppError(AppError::InvalidArgument,
                       QStringLiteral("Parâmetro de ligação %1 inexistente.").arg(n));
    return keys[n - 1];
}

AppError ConfigLigacao::fileError(const QString& what, int number) const
{
    // Both texts go into one arg call, so a "%2" inside a file name is not taken for a place
    // marker.
    return AppError(number, QStringLiteral("O ficheiro de configuração %1 %2.")
                                .arg(MessageText::quoted(QDir::toNativeSeparators(m_file)), what));
}

void ConfigLigacao::setFile(const QString& path)
{
    // Everything learnt from an earlier file is cleared first, so one object can read several
    // files in turn. The catalogue, fallback file, completion switch and connection check are
    // kept.
    m_file = path;
    for (QString& s : m_settings)
        s.clear();
    m_exists = false;
    m_problem.reset();
    m_lines.clear();
    m_crlf = false;
    m_bom = false;
    m_hasSection = false;
    m_sectionEnd = -1;
    for (int& line : m_keyLine)
        line = -1;
    m_unknownKeys.clear();
    m_encrypt.clear();
    m_trustServerCertificate.clear();

    if (PlainFile::kindOf(path) == PlainFile::Kind::Missing &&
        PlainFile::kindOf(path, false) == PlainFile::Kind::Missing)
        return;
    // Set before reading, so a file that exists but cannot be read still counts as existing, with
    // the reason in m_problem.
    m_exists = true;
    try {
        parse(PlainFile::readAll(path, What));
    } catch (const AppError& e) {
        m_problem = e;
    }
}

// Decodes the file into m_lines, noting its BOM and line ends; false, with
// the problem set, when it is not text.
bool ConfigLigacao::splitLines(const QByteArray& raw)
{
    QByteArray bytes = raw;
    // The mark is removed so that it does not stick to the first line and spoil its section or key
    // name; m_bom makes rendered put it back.
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        m_bom = true;
        bytes.remove(0, 3);
    }
    // Stateless makes a sequence cut off at the end of the file an error instead of something to
    // be continued by a later call.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    // A null byte is valid UTF-8, so the decoder would let it pass; it needs its own test.
    if (bytes.contains('\0') || decoder.hasError()) {
        m_problem = fileError(QStringLiteral("não é um ficheiro de configuração: não é texto "
                                             "(tem bytes nulos ou que não são UTF-8)"));
        return false;
    }
    // Splitting an empty text would give one empty line; an empty file must give none.
    if (!text.isEmpty())
        m_lines = text.split(u'\n');
    // "a\nb\n" splits into "a", "b" and "". The last piece is no line of the file, and rendered
    // ends its output with a line end anyway.
    if (text.endsWith(u'\n'))
        m_lines.removeLast();
    for (QString& line : m_lines) {
        if (line.endsWith(u'\r')) {
            line.chop(1);
            // One such line is enough: a file with mixed line ends is saved with "\r\n"
            // throughout.
            m_crlf = true;
        }
    }
    return true;
}

// Takes a key of the section, at index `line`; false, with the problem set,
// when one of the four settings comes twice.
bool ConfigLigacao::takeKey(const QString& name, const QString& value, int line)
{
    // Leaves n at 5 when the name is none of the four settings, which the tests below rely on.
    int n = 1;
    while (n <= 4 && name.compare(keyOf(n), Qt::CaseInsensitive) != 0)
        ++n;
    if (n > 4 && name.compare(EncryptKey, Qt::CaseInsensitive) == 0) {
        // No check for repetition here, unlike the four settings: the last one in the section
        // wins. The value itself is judged in requireComplete.
        m_encrypt = value.trimmed();
        return true;
    }
    if (n > 4 && name.compare(TrustServerCertificateKey, Qt::CaseInsensitive) == 0) {
        m_trustServerCertificate = value.trimmed();
        return true;
    }
    if (n > 4) {
        // An unknown key is no error; it is remembered so that requireComplete can point to a
        // likely typing mistake when a setting is missing.
        m_unknownKeys
            << QStringLiteral("%1 na linha %2").arg(MessageText::quoted(name)).arg(line + 1);
        return true;
    }
    // An index of 0 or more means the setting was already met. The indexes cover the whole file,
    // so a repetition in a second section of the same name is found too.
    if (m_keyLine[n - 1] >= 0) {
        m_problem = fileError(QStringLiteral("define %1 duas vezes (linhas %2 e %3)")
                                  .arg(keyOf(n))
                                  .arg(m_keyLine[n - 1] + 1)
                                  .arg(line + 1));
        return false;
    }
    m_keyLine[n - 1] = line;
    m_settings[n - 1] = value;
    return true;
}

void ConfigLigacao::parse(const QByteArray& raw)
{
    if (!splitLines(raw))
        return;
    bool inSection = false;
    bool anyKey = false;
    for (int i = 0; i < m_lines.size(); ++i) {
        const LineParts p = parseLine(m_lines[i]);
        switch (p.kind) {
        case LineParts::Blank:
        case LineParts::Comment:
            break;
        case LineParts::Garbage:
            // The line number goes in first, so a place marker inside the quoted line is not
            // replaced by it. Garbage makes the file unusable in whichever section it stands.
            m_problem = fileError(QStringLiteral("não é um ficheiro de configuração: a linha %1 "
                                                 "não é uma secção, um comentário nem uma "
                                                 "definição Chave=valor (%2)")
                                      .arg(i + 1)
                                      .arg(MessageText::quoted(m_lines[i].trimmed())));
            return;
        case LineParts::Section:
            // Recomputed at every header, so the section may appear more than once, and keys under
            // other headers are passed over.
            inSection = p.name.compare(Section, Qt::CaseInsensitive) == 0;
            if (inSection) {
                m_hasSection = true;
                m_sectionEnd = i;
            }
            break;
        case LineParts::Key:
            anyKey = true;
            if (!inSection)
                break;
            // Moves with each key but not with comments or blanks, so rendered adds new settings
            // right below the last key and not after trailing notes.
            m_sectionEnd = i;
            if (!takeKey(p.name, p.value, i))
                return;
            break;
        }
    }
    // Keys without our section suggest a file of another kind, which must not be completed or
    // overwritten. A file with no keys passes, since it may still be filled in.
    if (anyKey && !m_hasSection)
        m_problem = fileError(QStringLiteral("não tem a secção [%1], onde ficam %2")
                                  .arg(Section, listed({keyOf(1), keyOf(2), keyOf(3), keyOf(4)})));
}

QString ConfigLigacao::setting(int n) const
{
    keyOf(n);
    return m_settings[n - 1];
}

void ConfigLigacao::setSetting(int n, const QString& value)
{
    keyOf(n);
    // One line per value: a line break cannot smuggle in another key.
    QString v = value;
    // Replaced one for one: "a\r\nb" becomes "a  b". The trim that follows matches what parseLine
    // does to a value; without it, save would refuse any value with outer blanks.
    v.replace(u'\r', u' ').replace(u'\n', u' ');
    m_settings[n - 1] = v.trimmed();
}

bool ConfigLigacao::isBlank() const
{
    // The user name does not count, as it is optional. The problem is tested too, because settings
    // read before a faulty line was reached stay in the array.
    return !m_problem && m_settings[0].isEmpty() && m_settings[1].isEmpty() &&
           m_settings[2].isEmpty();
}

void ConfigLigacao::requireComplete() const
{
    if (m_problem)
        throw *m_problem;
    // Settings held in memory are not enough: until save has succeeded, a file that was missing
    // still fails here.
    if (!m_exists)
        throw fileError(QStringLiteral("não existe"), AppError::FileError);
    QStringList missing;
    for (int n = 1; n <= 3; ++n)
        if (m_settings[n - 1].isEmpty())
            missing << keyOf(n);
    if (!missing.isEmpty()) {
        // Chooses the wording: "está vazio" needs a file without the section and with nothing but
        // blanks and comments; an empty section already counts as incomplete.
        bool empty = !m_hasSection;
        for (const QString& line : m_lines)
            empty = empty && parseLine(line).kind <= LineParts::Comment;
        QString what =
            QStringLiteral("%1: %2 %3 na secção [%4]")
                .arg(empty ? QStringLiteral("está vazio") : QStringLiteral("está incompleto"),
                     missing.size() == 1 ? QStringLiteral("falta") : QStringLiteral("faltam"),
                     listed(missing), Section);
        // With "Sever=host" the message says that Server is missing and names "Sever" with its
        // line. When settings 1 to 3 are present, unknown keys are not mentioned.
        if (!m_unknownKeys.isEmpty())
            what += QStringLiteral(" (%1 %2: erro de escrita?)")
                        .arg(m_unknownKeys.size() == 1 ? QStringLiteral("chave desconhecida")
                                                       : QStringLiteral("chaves desconhecidas"),
                             listed(m_unknownKeys));
        throw fileError(what);
    }
    // Lower case is for the comparison only; the setting keeps the spelling it was given.
    const QString engine = m_settings[0].toLower();
    if (engine != QLatin1String("sqlserver") && engine != QLatin1String("sqlite"))
        throw fileError(QStringLiteral("indica em %1 um motor desconhecido: %2 (use sqlserver ou "
                                       "sqlite)")
                            .arg(keyOf(1), MessageText::quoted(m_settings[0])));
    auto requireOneOf = [this](const QString& key, const QString& value,
                               const QStringList& allowed) {
        // An empty value passes, as both security settings are optional.
        if (!value.isEmpty() && !allowed.contains(value.toLower()))
            throw fileError(
                QStringLiteral("indica em %1 um valor desconhecido: %2 (use %3)")
                    .arg(key, MessageText::quoted(value), listed(allowed, QStringLiteral("ou"))));
    };
    requireOneOf(EncryptKey, m_encrypt,
                 {QStringLiteral("yes"), QStringLiteral("no"), QStringLiteral("strict")});
    requireOneOf(TrustServerCertificateKey, m_trustServerCertificate,
                 {QStringLiteral("yes"), QStringLiteral("no")});
}

void ConfigLigacao::setCompletionPrompt(CompletionPrompt p)
{
    prompt() = std::move(p);
}

void ConfigLigacao::setNoticeHandler(NoticeHandler handler)
{
    noticeHandler() = std::move(handler);
}

QString ConfigLigacao::embeddedDatabasePath()
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    // The generic location is not tied to an application, so the program's own folder is added
    // here.
    return QDir::toNativeSeparators(base + QStringLiteral("/Tovalune/Tovalune.sqlite"));
}

void ConfigLigacao::useEmbeddedDatabase()
{
    const QString target = embeddedDatabasePath();
    // Built before the settings change: if the build throws, settings 1 to 4 are still as they
    // were.
    EmbeddedDatabase::build(m_catalogue, target);
    useSqliteFile(target);
}

void ConfigLigacao::useSqliteFile(const QString& database)
{
    setSetting(1, QStringLiteral("sqlite"));
    // A file has no server, but requireComplete demands settings 1 to 3, so a fixed text stands in
    // this place.
    setSetting(2, QStringLiteral("(local)"));
    setSetting(3, database);
    setSetting(4, QString());
}

void ConfigLigacao::completar()
{
    // Off by default, which makes the call do nothing. Whether the file is blank is not tested
    // here; that is for the caller to ask through isBlank.
    if (!m_completionSwitch)
        return;
    // Before anything is asked or built: what cannot be saved is said at once.
    if (m_problem)
        throw *m_problem;
    PlainFile::requireReplaceable(m_file, What);
    const bool forceEmbedded = qEnvironmentVariable("TOVALUNE_EMBEDDED") == QLatin1String("1");
    if (!prompt() || forceEmbedded) {
        useEmbeddedDatabase();
        saveToUserFolder();
        return;
    }
    std::optional<AppError> lastError;
    for (;;) {
        // The prompt writes its answers straight into this object. The error pointer is null the
        // first time and refers to a local variable, so it is valid only during the call.
        switch (prompt()(*this, lastError ? &*lastError : nullptr)) {
        case CompletionChoice::Cancel:
            throw AppError(AppError::Cancelled,
                           QStringLiteral("A configuração da ligação não foi concluída; o "
                                          "programa termina sem gravar nada."));
        case CompletionChoice::Embedded:
            useEmbeddedDatabase();
            saveToUserFolder();
            return;
        case CompletionChoice::Settings:
            try {
                if (m_connectionCheck)
                    m_connectionCheck(*this);
            } catch (const AppError& e) {
                // The refused settings stay in the object, so the next prompt can start from them;
                // nothing has been written yet.
                lastError = e;
                continue;
            }
            // Outside the try, so a failed save goes to the caller instead of asking again.
            // Without a connection check the settings are saved untried.
            save();
            return;
        }
    }
}

QByteArray ConfigLigacao::rendered() const
{
    // Works on a copy, so m_lines and the stored indexes keep describing the file as it was read.
    // Existing values are replaced first and new lines inserted afterwards, since inserting
    // earlier would shift the indexes.
    QStringList lines = m_lines;
    QStringList added;
    for (int n = 1; n <= 4; ++n) {
        const int at = m_keyLine[n - 1];
        if (at < 0) {
            added << keyOf(n) + u'=' + m_settings[n - 1];
            continue;
        }
        // Only the value changes: the key's spelling, the blanks and an
        // inline comment stay as they were.
        const LineParts p = parseLine(lines[at]);
        QString rest = lines[at].mid(p.valueEnd);
        // In "Engine=; note" the rest begins at the ';'. Without the blank the result would be
        // "Engine=sqlite; note", whose ';' would be read as part of the value.
        if (!rest.isEmpty() && !rest[0].isSpace())
            rest.prepend(u' ');
        lines[at] = lines[at].left(p.valueStart) + m_settings[n - 1] + rest;
    }
    if (m_hasSection) {
        // Adding i keeps the new keys in the order of their numbers.
        for (int i = 0; i < added.size(); ++i)
            lines.insert(m_sectionEnd + 1 + i, added[i]);
    } else {
        if (!lines.isEmpty() && !lines.back().trimmed().isEmpty())
            lines << QString();
        lines << u'[' + Section + u']';
        lines += added;
    }
    const QString newline = m_crlf ? QStringLiteral("\r\n") : QStringLiteral("\n");
    QByteArray out = m_bom ? QByteArray("\xEF\xBB\xBF") : QByteArray();
    out += (lines.join(newline) + newline).toUtf8();
    return out;
}

void ConfigLigacao::writeTo(const QString& path, const QByteArray& content) const
{
    // What this throws is not a WriteFailure, so it passes through the handlers in save and the
    // fallback file is not tried.
    PlainFile::requireReplaceable(path, What);
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder)) {
        const MessageText::Reason reason = MessageText::lastSystemReason();
        throw WriteFailure{MessageText::fileError(QStringLiteral("Não foi possível criar a pasta"),
                                                  folder, reason),
                           reason.cause};
    }
    const QString action = QStringLiteral("Não foi possível gravar %1").arg(What);
    // QSaveFile writes to a temporary file and replaces the target only in commit, so a failure
    // leaves the old file whole.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) {
        const MessageText::Reason reason = MessageText::fileReason(f);
        throw WriteFailure{MessageText::fileError(action, path, reason), reason.cause};
    }
    // A short write skips the commit, and the temporary file is then discarded with the object.
    if (f.write(content) != content.size() || !f.commit()) {
        const MessageText::Reason reason = MessageText::fileReason(f);
        throw WriteFailure{MessageText::fileError(action, path, reason), reason.cause};
    }
}

void ConfigLigacao::saveToUserFolder()
{
    // Without a per-user place the file is that user's already.
    if (m_fallbackFile.isEmpty()) {
        save();
        return;
    }
    const QString shared = m_file;
    // Switched before the test so that the message names the user's file. A configuration already
    // there is not overwritten.
    m_file = m_fallbackFile;
    if (PlainFile::kindOf(m_file, false) != PlainFile::Kind::Missing)
        throw fileError(QStringLiteral("já existe; a configuração da base de dados de "
                                       "demonstração deste utilizador não foi gravada"),
                        AppError::FileError);
    // Cleared so that save has nowhere else to go: a failure is thrown at once instead of trying
    // the same path again.
    m_fallbackFile.clear();
    save();
    if (noticeHandler())
        noticeHandler()(
            QStringLiteral("A base de dados de demonstração é deste utilizador: a configuração "
                           "que a indica foi gravada na pasta de configuração dele, %1, e não "
                           "em %2, que outros utilizadores também leem.")
                .arg(MessageText::quoted(QDir::toNativeSeparators(m_file)),
                     MessageText::quoted(QDir::toNativeSeparators(shared))));
}

void ConfigLigacao::save()
{
    if (m_file.isEmpty())
        throw AppError(AppError::FileError,
                       QStringLiteral("Não foi indicado o ficheiro de configuração."));
    if (m_problem)
        throw AppError(m_problem->number(),
                       m_problem->description() + QStringLiteral(" Não foi alterado."));
    for (int n = 1; n <= 4; ++n) {
        // Writes the value as a line and reads it back: "a ;b" returns as "a" and is refused,
        // while "a;b" survives. This runs before any file is touched.
        LineParts p = parseLine(keyOf(n) + u'=' + m_settings[n - 1]);
        if (p.value != m_settings[n - 1])
            throw AppError(AppError::InvalidArgument,
                           QStringLiteral("O valor de %1 não pode ser gravado: um ';' no início "
                                          "ou depois de um espaço começaria um comentário (%2).")
                               .arg(keyOf(n), MessageText::quoted(m_settings[n - 1])));
    }
    const QByteArray content = rendered();
    try {
        writeTo(m_file, content);
        m_exists = true;
        return;
    } catch (const WriteFailure& failure) {
        // Only a refused place leads to the fallback file, and only if nothing exists there yet.
        // Other causes, such as a failed write, are reported for the original path.
        const bool refused = failure.cause == MessageText::Reason::PermissionDenied ||
                             failure.cause == MessageText::Reason::ReadOnlyFileSystem;
        if (!refused || m_fallbackFile.isEmpty() ||
            PlainFile::kindOf(m_fallbackFile, false) != PlainFile::Kind::Missing)
            throw failure.error;
    }
    try {
        writeTo(m_fallbackFile, content);
    } catch (const WriteFailure& failure) {
        throw failure.error;
    }
    // Taken before m_file changes, because the notice names the folder that refused. From then on
    // file() and later saves use the fallback file.
    const QString folder = QDir::toNativeSeparators(QFileInfo(m_file).absolutePath());
    m_file = m_fallbackFile;
    m_exists = true;
    if (noticeHandler())
        noticeHandler()(QStringLiteral("Não é possível gravar na pasta %1. A configuração foi "
                                       "gravada na pasta de configuração deste utilizador: %2.")
                            .arg(MessageText::quoted(folder),
                                 MessageText::quoted(QDir::toNativeSeparators(m_file))));
}
