/*
 * Supplies the password for opening a database and settles what the credential store keeps
 * afterwards. The function from provider() looks in the store and, when interactive, falls back on
 * a PasswordPrompt; it notes in the shared State which entry it used or which password is to be
 * kept. The caller then reports the outcome: loginSucceeded() writes the noted password, while
 * loginFailed() drops it and may remove the stored entry.
 */
#include "shell/ui/passwordprompt.h"

#include "platform/dataaccess/apperror.h"
#include "shell/core/credentialstore.h"
#include "shell/ui/tools.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

PasswordPrompt::PasswordPrompt(const QString& server, const QString& database, const QString& user,
                               QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Tovalune - Palavra-passe"));
    // Both names go into one arg() call; chained calls would replace a "%2" inside the server name
    // by the database.
    auto* intro =
        new QLabel(QStringLiteral("Ligação a %1, base de dados %2.").arg(server, database), this);
    // QLabel guesses the format by default and would render a name that looks like markup as rich
    // text.
    intro->setTextFormat(Qt::PlainText);
    auto* userLabel = new QLabel(user, this);
    userLabel->setTextFormat(Qt::PlainText);
    m_password = new QLineEdit(this);
    m_password->setObjectName(QStringLiteral("password"));
    m_password->setEchoMode(QLineEdit::Password);
    m_remember = new QCheckBox(QStringLiteral("&Lembrar no cofre de credenciais do sistema"), this);
    m_remember->setObjectName(QStringLiteral("remember"));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Utilizador:"), userLabel);
    // addRow makes the field the label's buddy, so Alt+P moves the focus to it.
    form->addRow(QStringLiteral("&Palavra-passe:"), m_password);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("&Ligar"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Ca&ncelar"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addLayout(form);
    layout->addWidget(m_remember);
    layout->addWidget(buttons);
    m_password->setFocus();
}

QString PasswordPrompt::password() const
{
    return m_password->text();
}

bool PasswordPrompt::remember() const
{
    return m_remember->isChecked();
}

// Held by LoginPasswords and by its providers alike, so it lasts until the last of them is gone.
struct LoginPasswords::State
{
    bool interactive = false;
    QString storedEntryUsed; // the store's entry given to the server
    QString entryToRemember;
    QString passwordToRemember;
};

LoginPasswords::LoginPasswords(bool interactive) : m_state(std::make_shared<State>())
{
    m_state->interactive = interactive;
}

LoginPasswords::~LoginPasswords()
{
    // A provider can keep State alive after this object, so the text is overwritten here and not
    // left to State's end.
    m_state->passwordToRemember.fill(u'\0');
}

PasswordProvider LoginPasswords::provider()
{
    return [state = m_state](const QString& server, const QString& database,
                             const QString& user) -> std::optional<QString> {
        const QString entry = CredentialStore::entryName(server, database, user);
        if (std::optional<QString> stored = CredentialStore::read(entry)) {
            state->storedEntryUsed = entry;
            return stored;
        }
        if (!state->interactive)
            return std::nullopt;
        PasswordPrompt prompt(server, database, user);
        // A cancel gives no password at all; accepting an empty field gives an empty text instead.
        if (prompt.exec() != QDialog::Accepted)
            return std::nullopt;
        if (prompt.remember()) {
            state->entryToRemember = entry;
            state->passwordToRemember = prompt.password();
        }
        return prompt.password();
    };
}

void LoginPasswords::loginSucceeded()
{
    // A failed write is only announced: the login stands, and the noted password is dropped either
    // way.
    if (!m_state->entryToRemember.isEmpty() &&
        !CredentialStore::write(m_state->entryToRemember, m_state->passwordToRemember))
        Tools::MostraMensagem(QString(),
                              QStringLiteral("Não foi possível guardar a palavra-passe no cofre de "
                                             "credenciais do sistema."),
                              2);
    m_state->passwordToRemember.fill(u'\0');
    m_state->passwordToRemember.clear();
    m_state->entryToRemember.clear();
}

void LoginPasswords::loginFailed(const AppError& error)
{
    m_state->passwordToRemember.fill(u'\0');
    m_state->passwordToRemember.clear();
    m_state->entryToRemember.clear();
    // An error that isLoginFailure does not recognise leaves the entry stored for the next start.
    if (!m_state->storedEntryUsed.isEmpty() &&
        CredentialStore::isLoginFailure(error.number(), error.description()))
        CredentialStore::remove(m_state->storedEntryUsed);
}
