#include "platform/dataaccess/basedados.h"

#include "platform/dataaccess/apperror.h"
#include "platform/dataaccess/connectionstring.h"
#include "platform/dataaccess/messagetext.h"
#include "platform/dataaccess/naivedatetime.h"
#include "platform/dataaccess/plainfile.h"
#include "platform/dataaccess/sqlitequery.h"

#include <QAtomicInt>
#include <QDir>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlResult>
#include <QVariant>

#include <sqlite3.h>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>

#ifdef Q_OS_WIN
#include <windows.h>
#endif
#include <sql.h>

namespace {

// Qt keeps connections in a process-wide registry by name, so each object needs a name of its own;
// a second one under the same name would replace the first.
QAtomicInt connectionCounter;

// sqlite: the error of Qt's SQLite driver, whose English texts are worded anew.
AppError fromSqlError(const QSqlError& e, bool sqlite)
{
    bool ok = false;
    int number = e.nativeErrorCode().toInt(&ok);
    if (!ok)
        number = AppError::ConnectionFailed;
    QString text = e.databaseText();
    QString driver = e.driverText();
    if (sqlite) {
        if (!text.isEmpty())
            text = SqliteText::engineText(ok ? number : 0, text);
        driver = SqliteText::driverText(driver);
    }
    if (!driver.isEmpty() && !text.contains(driver))
        text = text.isEmpty() ? driver : driver + QStringLiteral(": ") + text;
    if (text.isEmpty())
        text = QStringLiteral("Erro desconhecido da base de dados.");
    return AppError(number, text);
}

// What to install when the ODBC driver manager cannot load the driver.
QString driverToInstall(const QString& driver)
{
#ifdef Q_OS_WIN
    if (driver == QLatin1String("ODBC Driver 18 for SQL Server"))
        return QStringLiteral("o \"ODBC Driver 18 for SQL Server\" da Microsoft");
#else
    if (driver == QLatin1String("FreeTDS"))
        return QStringLiteral("o pacote tdsodbc");
#endif
    return QStringLiteral("o controlador ODBC %1").arg(MessageText::quoted(driver));
}

// A failed ODBC login; a driver that is not installed (unixODBC: "Can't open
// lib", SQLSTATE IM002 when it is not registered; Windows: IM002) says what
// to install, the driver manager's own text after it.
AppError odbcOpenError(const QSqlError& e)
{
    const AppError error = fromSqlError(e, false);
    const QString all = e.nativeErrorCode() + u' ' + e.databaseText() + u' ' + e.driverText();
    if (!all.contains(QLatin1String("IM002")) &&
        !all.contains(QLatin1String("Can't open lib"), Qt::CaseInsensitive) &&
        !all.contains(QLatin1String("Data source name not found"), Qt::CaseInsensitive))
        return error;
    const QString driver = BaseDados::odbcDriverName();
    return AppError(
        error.number(),
        QStringLiteral("O controlador ODBC %1 para SQL Server não está instalado: "
                       "instale %2. (%3)")
            .arg(MessageText::quoted(driver), driverToInstall(driver), error.description()));
}

// Day number of an SQLite date value: ISO text ("yyyy-mm-dd..."), or a Julian
// day number. The time of day does not count.
bool dayNumber(sqlite3_value* v, qint64& out)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_TEXT: {
        const auto* t = reinterpret_cast<const char*>(sqlite3_value_text(v));
        const int n = sqlite3_value_bytes(v);
        auto digits = [&](int pos, int len, int& r) {
            if (pos + len > n)
                return false;
            r = 0;
            for (int i = pos; i < pos + len; ++i) {
                if (t[i] < '0' || t[i] > '9')
                    return false;
                r = r * 10 + (t[i] - '0');
            }
            return true;
        };
        int y, m, d;
        if (n < 10 || t[4] != '-' || t[7] != '-' || !digits(0, 4, y) || !digits(5, 2, m) ||
            !digits(8, 2, d) || m < 1 || m > 12 || d < 1 || d > 31)
            return false;
        out = NaiveDateTime::daysFromCivil(y, m, d);
        return true;
    }
    case SQLITE_INTEGER:
    case SQLITE_FLOAT: {
        // Julian day; day boundaries fall at .5
        const double jd = sqlite3_value_double(v);
        out = qint64(std::floor(jd + 0.5)) - 2440588;
        return true;
    }
    default:
        return false;
    }
}

// datediff_day(start, end): calendar-day boundaries from start to end, as SQL
// Server's datediff(day, start, end); null when either is null or not a date.
void datediffDay(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    // The argument count needs no check because the function is registered with exactly two. From
    // 2024-02-28 to 2024-03-01 the result is 2, and it is negative when the end comes before the
    // start.
    qint64 a, b;
    if (!dayNumber(argv[0], a) || !dayNumber(argv[1], b)) {
        sqlite3_result_null(ctx);
        return;
    }
    sqlite3_result_int64(ctx, b - a);
}

} // namespace

BaseDados::BaseDados()
    : m_connectionName(QStringLiteral("tovalune-%1").arg(connectionCounter.fetchAndAddRelaxed(1)))
{
}

BaseDados::~BaseDados()
{
    Fechar();
}

QString BaseDados::odbcDriverName()
{
    const QString env = qEnvironmentVariable("TOVALUNE_ODBC_DRIVER");
    if (!env.isEmpty())
        return env;
#ifdef Q_OS_WIN
    return QStringLiteral("ODBC Driver 18 for SQL Server");
#else
    return QStringLiteral("FreeTDS");
#endif
}

QString BaseDados::odbcConnectionText(const QString& server, const QString& database,
                                      const QString& user, const QString& encrypt,
                                      const QString& trustServerCertificate)
{
    // Every value braced, '}' doubled: nothing in a setting can add a keyword.
    QString text;
    auto add = [&text](const QString& key, const QString& value) {
        text += key + QStringLiteral("={") + QString(value).replace(u'}', QStringLiteral("}}")) +
                QStringLiteral("};");
    };
    QString host = server;
    QString port;
    // "host,port" as SQL Server clients write it.
    if (const qsizetype comma = server.lastIndexOf(u','); comma > 0) {
        host = server.left(comma).trimmed();
        port = server.mid(comma + 1).trimmed();
    }
    add(QStringLiteral("DRIVER"), odbcDriverName());
    add(QStringLiteral("SERVER"), host);
    if (!port.isEmpty())
        add(QStringLiteral("PORT"), port);
    add(QStringLiteral("DATABASE"), database);
    add(QStringLiteral("ApplicationIntent"), QStringLiteral("ReadOnly"));
    if (odbcDriverName() == QLatin1String("FreeTDS")) {
        add(QStringLiteral("TDS_Version"), QStringLiteral("7.4"));
        add(QStringLiteral("ClientCharset"), QStringLiteral("UTF-8"));
        if (!encrypt.isEmpty())
            add(QStringLiteral("Encryption"), encrypt.compare(u"no", Qt::CaseInsensitive) == 0
                                                  ? QStringLiteral("off")
                                                  : QStringLiteral("require"));
    } else {
        if (!encrypt.isEmpty())
            add(QStringLiteral("Encrypt"), encrypt.toLower());
        if (!trustServerCertificate.isEmpty())
            add(QStringLiteral("TrustServerCertificate"), trustServerCertificate.toLower());
    }
    if (user.isEmpty())
        add(QStringLiteral("Trusted_Connection"), QStringLiteral("Yes"));
    return text;
}

void BaseDados::Ligar(const QString& connectionString)
{
    Fechar();
    const ConnectionString cs = ConnectionString::parse(connectionString);
    const QString engine = cs.value(ConnectionString::Engine).trimmed().toLower();
    const QString database = cs.value(ConnectionString::Database);
    if (engine == QLatin1String("sqlite")) {
        openSqlite(database);
        m_engine = engine;
        registerSqliteFunctions();
        return;
    }
    if (engine == QLatin1String("sqlserver")) {
        openSqlServer(cs.value(ConnectionString::Server), database,
                      cs.value(ConnectionString::User), cs.value(ConnectionString::Encrypt),
                      cs.value(ConnectionString::TrustServerCertificate));
        m_engine = engine;
        return;
    }
    throw AppError(AppError::InvalidArgument,
                   QStringLiteral("Motor de base de dados desconhecido: %1.")
                       .arg(MessageText::quoted(engine)));
}

// Opens the file read-only; nothing stays registered when it fails.
void BaseDados::openSqlite(const QString& database)
{
    const PlainFile::Kind kind = PlainFile::kindOf(database);
    if (kind == PlainFile::Kind::Missing)
        throw AppError(AppError::FileError,
                       QStringLiteral("A base de dados %1 não existe.")
                           .arg(MessageText::quoted(QDir::toNativeSeparators(database))));
    // SQLite would wait on a FIFO for ever and read a device as a file.
    if (kind != PlainFile::Kind::Regular)
        throw PlainFile::notRegular(database, QStringLiteral("a base de dados"), kind);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
    db.setDatabaseName(database);
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
    if (!db.open()) {
        const AppError e = fromSqlError(db.lastError(), true);
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_connectionName);
        throw e;
    }
}

// Logs in through ODBC, asking for the password of a named user; nothing
// stays registered when it fails.
void BaseDados::openSqlServer(const QString& server, const QString& database, const QString& user,
                              const QString& encrypt, const QString& trustServerCertificate)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), m_connectionName);
    db.setDatabaseName(odbcConnectionText(server, database, user, encrypt, trustServerCertificate));
    db.setConnectOptions(QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=%1;SQL_ATTR_CONNECTION_TIMEOUT=%1")
                             .arg(m_loginTimeout));
    if (!user.isEmpty()) {
        std::optional<QString> password;
        if (m_passwordProvider)
            password = m_passwordProvider(server, database, user);
        if (!password) {
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(m_connectionName);
            throw AppError(AppError::ConnectionFailed,
                           QStringLiteral("Não foi indicada a palavra-passe do utilizador %1.")
                               .arg(MessageText::value(user)));
        }
        db.setUserName(user);
        db.setPassword(*password);
    }
    const bool ok = db.open();
    db.setPassword(QString()); // nothing keeps it after the login
    if (!ok) {
        const AppError e = odbcOpenError(db.lastError());
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_connectionName);
        throw e;
    }
}

void BaseDados::registerSqliteFunctions()
{
    auto* h = static_cast<sqlite3*>(sqliteHandle());
    if (!h)
        throw AppError(AppError::ConnectionFailed,
                       QStringLiteral("O controlador SQLite não expõe a sua ligação."));
    const int rc =
        sqlite3_create_function_v2(h, "datediff_day", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC,
                                   nullptr, &datediffDay, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        throw AppError(rc, SqliteText::engineText(rc, QString::fromUtf8(sqlite3_errmsg(h))));
    installProgressHandler();
}

bool BaseDados::isOpen() const
{
    // The false argument keeps Qt from opening the connection as a side effect of the question.
    return !m_engine.isEmpty() && QSqlDatabase::database(m_connectionName, false).isOpen();
}

const SqlDialect& BaseDados::dialect() const
{
    // Every engine name but "sqlite" gets the SQL Server dialect, including the empty name of a
    // closed connection.
    return m_engine == QLatin1String("sqlite") ? SqlDialect::sqlite() : SqlDialect::sqlServer();
}

Recordset BaseDados::Executar(const SqlText& sql)
{
    return run(sql);
}

Recordset BaseDados::AbrirRecordset(const SqlText& sql)
{
    return run(sql);
}

Recordset BaseDados::run(const SqlText& sql)
{
    Recordset all;
    stream(sql, 0, [&all](Recordset& rows) {
        all = std::move(rows);
        return true;
    });
    all.MoveFirst();
    return all;
}

qint64 BaseDados::stream(const SqlText& sql, qsizetype batchRows,
                         const std::function<bool(Recordset&)>& batch)
{
    if (!isOpen())
        throw AppError(AppError::ObjectClosed,
                       QStringLiteral("A ligação à base de dados não está aberta."));
    QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
    QSqlQuery query(db);
    query.setForwardOnly(true);
    // Decimal amounts arrive as text and convert exactly.
    query.setNumericalPrecisionPolicy(QSql::HighPrecision);
    m_rowsRead = 0;
    m_stopped = false;
    if (!execute(query, sql.render(dialect())))
        throwStatementError(fromSqlError(query.lastError(), m_engine == QLatin1String("sqlite")));

    const QSqlRecord record = query.record();
    auto empty = [&record] {
        Recordset rs;
        for (int i = 0; i < record.count(); ++i) {
            QString name = record.fieldName(i);
            // A repeated column name keeps only its first occurrence addressable.
            if (rs.fieldIndex(name) >= 0)
                name += QStringLiteral("#%1").arg(i);
            rs.appendField(name, FieldType::Variant);
        }
        rs.Open();
        return rs;
    };
    if (m_engine == QLatin1String("sqlserver") && m_monitor)
        return fetchWatched(query, batchRows, batch, empty);
    const int n = record.count();
    Recordset rs = empty();
    qint64 rows = 0;
    while (query.next()) {
        const qsizetype row = rs.appendRow();
        for (int i = 0; i < n; ++i)
            rs.setValueAt(row, i, query.value(i));
        m_rowsRead = ++rows;
        if (m_monitor && ((rows - 1) & 255) == 0 && !m_monitor->progress(rows))
            cancelFetch(query);
        if (batchRows > 0 && rs.RecordCount() >= batchRows) {
            rs.MoveFirst();
            if (!batch(rs)) {
                stopFetch(query);
                return rows;
            }
            rs = empty();
        }
    }
    if (query.lastError().isValid())
        throwStatementError(fromSqlError(query.lastError(), m_engine == QLatin1String("sqlite")));
    if (m_monitor && !m_monitor->progress(rows))
        cancelFetch(query);
    if (rs.RecordCount() > 0 || batchRows <= 0) {
        rs.MoveFirst();
        batch(rs);
    }
    return rows;
}

namespace {

// The ODBC statement handle behind a query, or null.
SQLHANDLE statementHandle(const QSqlQuery& query)
{
    if (!query.result())
        return nullptr;
    const QVariant handle = query.result()->handle();
    if (!handle.isValid() || handle.metaType() != QMetaType::fromType<void*>())
        return nullptr;
    return *static_cast<SQLHANDLE const*>(handle.constData());
}

} // namespace

bool BaseDados::execute(QSqlQuery& query, const QString& text)
{
    if (m_engine != QLatin1String("sqlserver") || !m_monitor)
        return query.exec(text);
    // Prepared first, so that the statement's handle is known before it runs.
    if (!query.prepare(text))
        return false;
    const SQLHANDLE statement = statementHandle(query);
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    bool ok = false;
    std::thread worker([&] {
        const bool result = query.exec();
        const std::lock_guard lock(mutex);
        ok = result;
        done = true;
        finished.notify_one();
    });
    bool cancelled = false;
    auto cancel = [&] {
        if (!cancelled && statement)
            SQLCancel(statement);
        cancelled = true;
    };
    try {
        std::unique_lock lock(mutex);
        while (!finished.wait_for(lock, std::chrono::milliseconds(50), [&] { return done; })) {
            lock.unlock();
            if (!cancelled && !m_monitor->progress(0))
                cancel();
            lock.lock();
        }
    } catch (...) {
        cancel();
        worker.join();
        query.finish();
        throw;
    }
    worker.join();
    if (cancelled) {
        query.finish();
        throw cancelledError();
    }
    return ok;
}

namespace {

// A result's rows fetched on a thread of their own, handed to the thread that
// started it a batch at a time. The fetching thread waits for each count of
// rows to be reported, so that the monitor hears of them as the plain loop
// tells it, and for the batch before to be taken, so that at most one batch
// waits.
class WatchedFetch
{
public:
    // What the fetching thread has for the other: a batch, else a count of
    // rows to report, else the end. A batch waiting goes first: every count
    // before its last row has been reported (the fetching thread waits for
    // that), the one after it has not, as in the plain loop.
    struct News
    {
        std::optional<qint64> rows;
        std::optional<Recordset> batch;
        bool done = false;
    };

    WatchedFetch(QSqlQuery& query, qsizetype batchRows, const std::function<Recordset()>& empty)
        : m_query(query), m_batchRows(batchRows), m_empty(empty),
          m_statement(statementHandle(query)), m_fields(query.record().count()),
          m_worker([this] { fetchRows(); })
    {
    }
    ~WatchedFetch() { halt(); }

    // Waits up to 50 ms for news; none is a chance to ask the monitor.
    News wait()
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait_for(lock, std::chrono::milliseconds(50),
                           [&] { return m_ready || m_done || m_fetched > m_reported; });
        News news;
        if (m_ready) {
            news.batch = std::move(m_ready);
            m_ready.reset();
            m_changed.notify_all();
        } else if (m_fetched > m_reported) {
            news.rows = m_fetched;
        } else {
            news.done = m_done;
        }
        return news;
    }

    void reported(qint64 rows)
    {
        const std::lock_guard lock(m_mutex);
        m_reported = rows;
        m_changed.notify_all();
    }

    // Ends the fetching thread, and the statement if it is still running.
    void halt()
    {
        if (!m_worker.joinable())
            return;
        {
            const std::lock_guard lock(m_mutex);
            m_stop = true;
            m_changed.notify_all();
        }
        if (m_statement)
            SQLCancel(m_statement);
        m_worker.join();
        m_query.finish();
    }

    // After the end: the rows fetched; rethrows the fetching thread's failure.
    qint64 finish()
    {
        m_worker.join();
        if (m_failure)
            std::rethrow_exception(m_failure);
        return m_fetched;
    }

private:
    void fetchRows()
    {
        try {
            Recordset rs = m_empty();
            qint64 rows = 0;
            while (m_query.next()) {
                const qsizetype row = rs.appendRow();
                for (int i = 0; i < m_fields; ++i)
                    rs.setValueAt(row, i, m_query.value(i));
                ++rows;
                if (((rows - 1) & 255) == 0 && !publish(rows, true))
                    return;
                if (m_batchRows > 0 && rs.RecordCount() >= m_batchRows) {
                    if (!handOver(rs, false))
                        return;
                    rs = m_empty();
                }
            }
            publish(rows, false);
            handOver(rs, true);
        } catch (...) {
            const std::lock_guard lock(m_mutex);
            m_failure = std::current_exception();
            m_done = true;
            m_changed.notify_all();
        }
    }

    bool publish(qint64 rows, bool wait)
    {
        std::unique_lock lock(m_mutex);
        m_fetched = rows;
        m_changed.notify_all();
        if (wait)
            m_changed.wait(lock, [&] { return m_reported >= rows || m_stop; });
        return !m_stop;
    }

    // The rows of a fetch that failed are not handed over.
    bool handOver(Recordset& rs, bool last)
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return !m_ready || m_stop; });
        if (!m_stop && (rs.RecordCount() > 0 || m_batchRows <= 0) &&
            !m_query.lastError().isValid())
            m_ready = std::move(rs);
        m_done = last;
        m_changed.notify_all();
        return !m_stop;
    }

    QSqlQuery& m_query;
    const qsizetype m_batchRows;
    const std::function<Recordset()>& m_empty;
    const SQLHANDLE m_statement;
    const int m_fields;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::optional<Recordset> m_ready;
    qint64 m_fetched = 0;  // rows fetched, as last told
    qint64 m_reported = 0; // rows the monitor has been told of
    bool m_done = false;
    bool m_stop = false;
    std::exception_ptr m_failure;
    std::thread m_worker; // last: starts once the rest is in place
};

} // namespace

// A fetch may wait on the server as long as an execution does (a driver may
// return from the execution at once and leave the work to the first fetch):
// the rows are fetched on a thread of their own while this one asks the
// monitor and hands the batches over.
qint64 BaseDados::fetchWatched(QSqlQuery& query, qsizetype batchRows,
                               const std::function<bool(Recordset&)>& batch,
                               const std::function<Recordset()>& empty)
{
    WatchedFetch fetch(query, batchRows, empty);
    try {
        for (;;) {
            WatchedFetch::News news = fetch.wait();
            if (news.rows) {
                m_rowsRead = *news.rows;
                if (!m_monitor->progress(*news.rows))
                    throw cancelledError();
                fetch.reported(*news.rows);
            } else if (news.batch) {
                news.batch->MoveFirst();
                if (!batch(*news.batch)) {
                    fetch.halt();
                    return m_rowsRead;
                }
            } else if (news.done) {
                break;
            } else if (!m_monitor->progress(m_rowsRead)) {
                throw cancelledError();
            }
        }
    } catch (...) {
        fetch.halt();
        throw;
    }
    const qint64 fetched = fetch.finish();
    if (query.lastError().isValid())
        throwStatementError(fromSqlError(query.lastError(), false));
    m_rowsRead = fetched;
    if (!m_monitor->progress(fetched))
        cancelFetch(query);
    return fetched;
}

// Stops a statement between two rows. On ODBC the driver is told through the
// statement's cancel call, so that a server still sending rows stops; the
// cursor is then closed.
void BaseDados::stopFetch(QSqlQuery& query)
{
    if (m_engine == QLatin1String("sqlserver")) {
        if (const SQLHANDLE statement = statementHandle(query))
            SQLCancel(statement);
    }
    query.finish();
}

void BaseDados::cancelFetch(QSqlQuery& query)
{
    stopFetch(query);
    throw cancelledError();
}

void BaseDados::setQueryMonitor(QueryMonitor* monitor)
{
    m_monitor = monitor;
    // On SQL Server this does nothing, and the monitor is asked only as rows are read.
    installProgressHandler();
}

void BaseDados::reportRowsRead(qint64 rows)
{
    m_rowsRead = rows;
    if (m_monitor && !m_monitor->progress(rows)) {
        // Remembered so that the progress callback also stops the engine without asking the
        // monitor again.
        m_stopped = true;
        throw cancelledError();
    }
}

AppError BaseDados::cancelledError()
{
    return AppError(AppError::Cancelled, QStringLiteral("Consulta cancelada pelo utilizador."));
}

void BaseDados::throwStatementError(const AppError& error)
{
    // An interrupted SQLite statement comes back as an ordinary error; the flag is what tells it
    // from a real failure.
    if (m_stopped)
        throw cancelledError();
    throw error;
}

void* BaseDados::sqliteHandle() const
{
    if (m_engine != QLatin1String("sqlite"))
        return nullptr;
    const QVariant handle = QSqlDatabase::database(m_connectionName, false).driver()->handle();
    // The driver wraps its handle in a QVariant, so the type name is checked before the pointer is
    // read out of it.
    if (qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(handle.constData());
}

// The engine calls back every few thousand virtual-machine steps, also while
// it works through rows that it does not return; a monitor that says stop
// interrupts the statement, which then fails and is reported as cancelled.
void BaseDados::installProgressHandler()
{
    auto* h = static_cast<sqlite3*>(sqliteHandle());
    if (!h)
        return;
    if (m_monitor)
        sqlite3_progress_handler(h, 20000, &BaseDados::onSqliteProgress, this);
    else
        sqlite3_progress_handler(h, 0, nullptr, nullptr);
}

int BaseDados::onSqliteProgress(void* self)
{
    auto* bd = static_cast<BaseDados*>(self);
    // Once stopped, the monitor is not asked again. A nonzero result makes SQLite interrupt the
    // running statement.
    if (bd->m_monitor && !bd->m_stopped && !bd->m_monitor->progress(bd->m_rowsRead))
        bd->m_stopped = true;
    return bd->m_stopped ? 1 : 0;
}

QString BaseDados::databaseFile() const
{
    const QSqlDatabase db = ObterLigacao();
    return m_engine == QLatin1String("sqlite") ? db.databaseName() : QString();
}

QSqlDatabase BaseDados::ObterLigacao() const
{
    return QSqlDatabase::database(m_connectionName, false);
}

void BaseDados::Fechar()
{
    // Makes a second call harmless, as when the destructor runs after an explicit close.
    if (!QSqlDatabase::contains(m_connectionName))
        return;
    {
        // The inner block ends this copy's life before removeDatabase, which would otherwise find
        // the connection still in use.
        QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_connectionName);
    m_engine.clear();
}
