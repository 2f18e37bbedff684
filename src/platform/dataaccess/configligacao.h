#pragma once

#include <QString>
#include <functional>

class ConfigLigacao;

// Asks the user how to complete an incomplete configuration (SQL Server
// details or the embedded database). Returns false when the user gives up;
// the embedded database is then used.
using CompletionPrompt = std::function<bool(ConfigLigacao& config)>;

// The connection settings in the configuration file (an INI file of ours):
//
//   [Connection]
//   Engine=sqlite | sqlserver     setting 1
//   Server=host[,port]            setting 2 ("(local)" for sqlite)
//   Database=name or file path    setting 3
//   User=login                    setting 4 (empty: integrated login)
//
// No password is ever read from or written to it.
class ConfigLigacao
{
public:
    void setFile(const QString& path);  // reads the file; a missing one holds nothing
    QString file() const { return m_file; }

    QString setting(int n) const;  // 1..4
    void setSetting(int n, const QString& value);

    void setCatalogueFile(const QString& path) { m_catalogue = path; }
    QString catalogueFile() const { return m_catalogue; }
    void setCompletionSwitch(bool on) { m_completionSwitch = on; }

    // Completion step: asks through the prompt when one is installed and the
    // environment does not say TOVALUNE_EMBEDDED=1, otherwise builds the
    // embedded demonstration database; then saves the file atomically.
    void completar();
    // Builds the demonstration database from the catalogue in the per-user
    // data folder and points settings 1-4 at it.
    void useEmbeddedDatabase();
    // Writes the settings to the file through QSaveFile; throws AppError.
    void save() const;

    static void setCompletionPrompt(CompletionPrompt prompt);
    static QString embeddedDatabasePath();

    static inline const QString Section = QStringLiteral("Connection");
    static const QString& keyOf(int n);

private:
    QString m_file;
    QString m_catalogue;
    QString m_settings[4];
    bool m_completionSwitch = false;
};
