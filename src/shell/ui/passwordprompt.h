#pragma once

#include "platform/dataaccess/basedados.h"

#include <QDialog>
#include <memory>
#include <optional>

class AppError;
class QCheckBox;
class QLineEdit;

// Asks for the password of a SQL Server login, masked, with an offer to keep
// it in the system credential store.
class PasswordPrompt : public QDialog
{
    Q_OBJECT

public:
    PasswordPrompt(const QString& server, const QString& database, const QString& user,
                   QWidget* parent = nullptr);
    QString password() const;
    bool remember() const;

private:
    QLineEdit* m_password;
    QCheckBox* m_remember;
};

// Where start-up gets a login's password: the credential store first, then
// (with a display) the prompt. A password the user asked to remember is
// stored only once the login has worked; a stored one the server refused is
// forgotten, so that the next start asks again.
class LoginPasswords
{
public:
    explicit LoginPasswords(bool interactive);
    ~LoginPasswords();

    PasswordProvider provider();
    void loginSucceeded();
    void loginFailed(const AppError& error);

private:
    struct State;
    std::shared_ptr<State> m_state;
};
