#pragma once

#include "platform/dataaccess/apperror.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class ConfigLigacao;

// What the user chose when asked how to complete an incomplete configuration.
enum class CompletionChoice
{
    Embedded, // the embedded demonstration database
    Settings, // connection settings, written into the ConfigLigacao; tried before saving
    Cancel,   // give up: nothing is written and the program ends
};

// Asks the user how to complete the configuration. lastError is the failure
// of the settings given the previous time (shown before asking again), or null.
using CompletionPrompt =
    std::function<CompletionChoice(ConfigLigacao& config, const AppError* lastError)>;
// Tries the settings given in the completion step; throws AppError when they
// do not connect (a failed login), so that nothing is saved.
using ConnectionCheck = std::function<void(const ConfigLigacao& config)>;
// Tells the user something they should know but that stops nothing.
using NoticeHandler = std::function<void(const QString& text)>;

// The connection settings in the configuration file (an INI file of ours):
//
//   [Connection]
//   Engine=sqlite | sqlserver     setting 1
//   Server=host[,port]            setting 2 ("(local)" for sqlite)
//   Database=name or file path    setting 3
//   User=login                    setting 4 (empty: integrated login)
//
// Lines starting with ';' or '#' are comments, and so is whatever follows a
// ';' that starts a value or follows a blank ("Engine=sqlite   ; a note").
// Other sections and keys are the user's: they are kept when the file is
// saved, and so are comments. No password is ever read from or written to it.
//
// Reading never writes and never throws: what makes a file unusable is kept
// (problem()). The file is only ever replaced by a complete new one
// (QSaveFile), never written through a symbolic link, and nothing but a
// regular file is opened.
class ConfigLigacao
{
public:
    void setFile(const QString& path); // reads the file; a missing one holds nothing
    QString file() const { return m_file; }

    QString setting(int n) const; // 1..4
    void setSetting(int n, const QString& value);
    // Settings 1-4 for an SQLite file: engine sqlite, server (local), the
    // file's path, no user.
    void useSqliteFile(const QString& database);

    // The file exists (as anything: a folder or a device exists too).
    bool fileExists() const { return m_exists; }
    // Why the file cannot be used at all: not a regular file, unreadable, not
    // text or not a configuration. Such a file is never completed or saved over.
    const std::optional<AppError>& problem() const { return m_problem; }
    // The file may be completed: it does not exist, or holds none of
    // settings 1-3 (an empty file, or one of comments and empty keys).
    bool isBlank() const;
    // Throws AppError naming the file and what is missing or wrong unless
    // settings 1-3 are all there and the engine is one we know.
    void requireComplete() const;

    void setCatalogueFile(const QString& path) { m_catalogue = path; }
    QString catalogueFile() const { return m_catalogue; }
    void setCompletionSwitch(bool on) { m_completionSwitch = on; }
    // Where to save instead when the file's folder cannot be written (the
    // program's folder of an installed program); the user is told.
    // A configuration naming this user's demonstration database is always
    // saved there: the file's own folder is shared by the program's users.
    void setFallbackFile(const QString& path) { m_fallbackFile = path; }
    void setConnectionCheck(ConnectionCheck check) { m_connectionCheck = std::move(check); }

    // Completion step: asks through the prompt when one is installed and the
    // environment does not say TOVALUNE_EMBEDDED=1, otherwise builds the
    // embedded demonstration database. Settings given by the user are tried
    // (connection check) before they are saved; a failure asks again. Then
    // saves the file. "Cancelar" throws AppError Cancelled with nothing written.
    void completar();
    // Builds the demonstration database from the catalogue in the per-user
    // data folder and points settings 1-4 at it.
    void useEmbeddedDatabase();
    // Saves to the fallback file when there is one (the user is told), else
    // to the file: for settings naming one user's files.
    void saveToUserFolder();
    // Writes the settings into the file, keeping everything else it holds;
    // throws AppError (and writes nothing) for a file that is not a regular
    // one or not a configuration.
    void save();

    static void setCompletionPrompt(CompletionPrompt prompt);
    static void setNoticeHandler(NoticeHandler handler);
    static QString embeddedDatabasePath();

    static inline const QString Section = QStringLiteral("Connection");
    static const QString& keyOf(int n);

    // The optional security settings of a SQL Server connection, as written
    // (empty when absent): Encrypt (yes, no, strict) and
    // TrustServerCertificate (yes, no). Checked by requireComplete().
    QString encrypt() const { return m_encrypt; }
    QString trustServerCertificate() const { return m_trustServerCertificate; }
    static inline const QString EncryptKey = QStringLiteral("Encrypt");
    static inline const QString TrustServerCertificateKey =
        QStringLiteral("TrustServerCertificate");

private:
    struct Line;
    void parse(const QByteArray& bytes);
    bool splitLines(const QByteArray& raw);
    bool takeKey(const QString& name, const QString& value, int line);
    QByteArray rendered() const;
    AppError fileError(const QString& what, int number = AppError::BadFileFormat) const;
    void writeTo(const QString& path, const QByteArray& content) const;

    QString m_file;
    QString m_catalogue;
    QString m_fallbackFile;
    QString m_settings[4];
    bool m_completionSwitch = false;
    ConnectionCheck m_connectionCheck;

    // The file as read, for saving it back with only the settings changed.
    bool m_exists = false;
    std::optional<AppError> m_problem;
    QStringList m_lines;
    bool m_crlf = false;
    bool m_bom = false;
    bool m_hasSection = false;
    int m_sectionEnd = -1; // the last line of the [Connection] section
    int m_keyLine[4] = {-1, -1, -1, -1};
    QStringList m_unknownKeys; // in the section: "\"Sever\" na linha 3"
    QString m_encrypt;
    QString m_trustServerCertificate;
};
