#pragma once

#include <QDialog>

class ConfigLigacao;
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

    // The completion prompt for ConfigLigacao: true when SQL Server details
    // were given (and written into config), false for the embedded database.
    static bool ask(ConfigLigacao& config);

private:
    void updateState();

    QRadioButton* m_embedded;
    QRadioButton* m_sqlServer;
    QLineEdit* m_server;
    QLineEdit* m_database;
    QLineEdit* m_user;
    QPushButton* m_okButton = nullptr;
};
