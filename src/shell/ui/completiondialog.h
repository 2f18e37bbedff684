#pragma once

#include <QDialog>

class AppError;
class ConfigLigacao;
enum class CompletionChoice;
class QLineEdit;
class QPushButton;
class QRadioButton;

// Completes an incomplete configuration: a SQL Server (server, database,
// login; no password here) or the embedded demonstration database.
class CompletionDialog : public QDialog
{
    Q_OBJECT

public:
    explicit CompletionDialog(QWidget* parent = nullptr);

    bool sqlServerChosen() const;
    QString server() const;
    QString database() const;
    QString user() const;

    // Fills the SQL Server fields from settings tried before.
    void setSqlServer(const QString& server, const QString& database, const QString& user);

    // The completion prompt for ConfigLigacao: Settings when SQL Server details
    // were given (and written into config), Embedded for the embedded
    // database, Cancel for "Cancelar", Esc or closing the dialog. After a failed
    // try (lastError) it shows the error first and offers the details again.
    static CompletionChoice ask(ConfigLigacao& config, const AppError* lastError);

private:
    void updateState();
    void fitTexts();

    QRadioButton* m_embedded;
    QRadioButton* m_sqlServer;
    QLineEdit* m_server;
    QLineEdit* m_database;
    QLineEdit* m_user;
    QPushButton* m_okButton = nullptr;
};
