#include "shell/ui/completiondialog.h"

#include "platform/dataaccess/configligacao.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

CompletionDialog::CompletionDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Tovalune - Ligação à base de dados"));
    auto* intro = new QLabel(
        QStringLiteral("A configuração da ligação está incompleta. Escolha a base de dados:"),
        this);
    intro->setWordWrap(true);
    m_embedded =
        new QRadioButton(QStringLiteral("Base de dados de &demonstração (incorporada)"), this);
    m_embedded->setObjectName(QStringLiteral("embedded"));
    m_sqlServer = new QRadioButton(QStringLiteral("&SQL Server"), this);
    m_sqlServer->setObjectName(QStringLiteral("sqlServer"));
    m_embedded->setChecked(true);

    m_server = new QLineEdit(this);
    m_server->setObjectName(QStringLiteral("server"));
    m_server->setPlaceholderText(QStringLiteral("servidor\\instância ou servidor,porta"));
    m_database = new QLineEdit(this);
    m_database->setObjectName(QStringLiteral("database"));
    m_user = new QLineEdit(this);
    m_user->setObjectName(QStringLiteral("user"));
    m_user->setPlaceholderText(QStringLiteral("vazio: autenticação integrada"));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Ser&vidor:"), m_server);
    form->addRow(QStringLiteral("&Base de dados:"), m_database);
    form->addRow(QStringLiteral("&Utilizador:"), m_user);
    auto* note = new QLabel(
        QStringLiteral("A palavra-passe é pedida ao ligar e pode ficar guardada no cofre de "
                       "credenciais do sistema; nunca é gravada no ficheiro de configuração."),
        this);
    note->setWordWrap(true);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("&Continuar"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Ca&ncelar"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_sqlServer, &QRadioButton::toggled, this, &CompletionDialog::updateState);
    connect(m_server, &QLineEdit::textChanged, this, &CompletionDialog::updateState);
    connect(m_database, &QLineEdit::textChanged, this, &CompletionDialog::updateState);
    m_okButton = buttons->button(QDialogButtonBox::Ok);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addWidget(m_embedded);
    layout->addWidget(m_sqlServer);
    layout->addLayout(form);
    layout->addWidget(note);
    layout->addWidget(buttons);
    updateState();
}

void CompletionDialog::updateState()
{
    const bool sql = m_sqlServer->isChecked();
    m_server->setEnabled(sql);
    m_database->setEnabled(sql);
    m_user->setEnabled(sql);
    m_okButton->setEnabled(!sql || (!server().isEmpty() && !database().isEmpty()));
}

bool CompletionDialog::sqlServerChosen() const
{
    return m_sqlServer->isChecked();
}

QString CompletionDialog::server() const
{
    return m_server->text().trimmed();
}

QString CompletionDialog::database() const
{
    return m_database->text().trimmed();
}

QString CompletionDialog::user() const
{
    return m_user->text().trimmed();
}

bool CompletionDialog::ask(ConfigLigacao& config)
{
    CompletionDialog dialog;
    if (dialog.exec() != QDialog::Accepted || !dialog.sqlServerChosen())
        return false;
    config.setSetting(1, QStringLiteral("sqlserver"));
    config.setSetting(2, dialog.server());
    config.setSetting(3, dialog.database());
    config.setSetting(4, dialog.user());
    return true;
}
