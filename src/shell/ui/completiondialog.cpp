/*
 * Asks the user which database to use and writes SQL Server details into the configuration. ask()
 * is the entry point: it shows an earlier error, fills a new dialog from the settings, runs it
 * modally and turns the outcome into a CompletionChoice. While the dialog is open, updateState
 * follows each change of the radio button, server or database and decides which fields and whether
 * "Continuar" can be used. The accessors trim the text, so the values tested there are the same as
 * those stored.
 */
#include "shell/ui/completiondialog.h"

#include "platform/dataaccess/apperror.h"
#include "platform/dataaccess/configligacao.h"
#include "shell/ui/tools.h"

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
    // Set before the signals are connected, because updateState uses m_okButton, which is still
    // null here.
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
    // The letters after "&" are the Alt shortcuts and must stay distinct within the dialog: D, S,
    // V, B, U, C and N are taken.
    form->addRow(QStringLiteral("Ser&vidor:"), m_server);
    form->addRow(QStringLiteral("&Base de dados:"), m_database);
    form->addRow(QStringLiteral("&Utilizador:"), m_user);
    auto* note = new QLabel(
        QStringLiteral("A palavra-passe é pedida ao ligar e pode ficar guardada no cofre de "
                       "credenciais do sistema; nunca é gravada no ficheiro de configuração."),
        this);
    note->setWordWrap(true);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // Only the caption changes; the button keeps its role, so accepted and rejected still fire as
    // usual.
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("&Continuar"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Ca&ncelar"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // One radio button is enough to watch: the two share a parent and exclude each other, so
    // choosing either one toggles this one. The user field is not watched because it may stay
    // empty.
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
    // The signals report changes only, so the first state is set by hand: fields disabled,
    // "Continuar" enabled.
    updateState();
    // Comes last because it measures the title, the placeholders and the finished layout.
    fitTexts();
}

// Wide enough for the whole title (drawn by the window manager, in about the
// same font) and for every placeholder in its field.
void CompletionDialog::fitTexts()
{
    // The widest need of the three fields. With a 200 pixel placeholder, no margins and an average
    // character of 7 pixels, a field needs 200 + 4 * 7 = 228.
    int fieldWidth = 0;
    for (QLineEdit* edit : {m_server, m_database, m_user}) {
        const QMargins m = edit->textMargins() + edit->contentsMargins();
        // The frame and the cursor's room besides the text itself.
        const int needed = edit->fontMetrics().horizontalAdvance(edit->placeholderText()) +
                           m.left() + m.right() + 4 * edit->fontMetrics().averageCharWidth();
        fieldWidth = std::max(fieldWidth, needed);
    }
    // A second pass, since the maximum is known only after all three are measured. The database
    // field has no placeholder and simply takes the common width.
    for (QLineEdit* edit : {m_server, m_database, m_user})
        edit->setMinimumWidth(fieldWidth);
    // The title bar also holds the icon and three buttons.
    const int titleWidth =
        fontMetrics().horizontalAdvance(windowTitle()) + 12 * fontMetrics().height();
    // The size hint is read after the fields have their minimum widths, so that it can count them.
    setMinimumWidth(std::max(titleWidth, minimumSizeHint().width()));
}

void CompletionDialog::setSqlServer(const QString& server, const QString& database,
                                    const QString& user)
{
    // Has to come first: the toggle enables the fields through updateState, and a disabled field
    // would not take the focus set at the end.
    m_sqlServer->setChecked(true);
    m_server->setText(server);
    m_database->setText(database);
    m_user->setText(user);
    m_server->setFocus();
}

void CompletionDialog::updateState()
{
    // Text in the fields survives a switch to the embedded database and back, as they are only
    // disabled. A server "srv" with a database of blanks trims to an empty name and keeps
    // "Continuar" disabled.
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

CompletionChoice CompletionDialog::ask(ConfigLigacao& config, const AppError* lastError)
{
    // Null when there is no earlier error to show. The report comes before the dialog is built.
    if (lastError)
        Tools::showErrorReport(*lastError);
    // Each call starts with a new dialog, so earlier entries come back only through the settings
    // held in config.
    CompletionDialog dialog;
    // Any other value of setting 1, an empty one included, leaves the embedded database selected.
    if (config.setting(1).compare(QLatin1String("sqlserver"), Qt::CaseInsensitive) == 0)
        dialog.setSqlServer(config.setting(2), config.setting(3), config.setting(4));
    // On this return and the next one config is left untouched.
    if (dialog.exec() != QDialog::Accepted)
        return CompletionChoice::Cancel;
    if (!dialog.sqlServerChosen())
        return CompletionChoice::Embedded;
    // The same word that the comparison above looks for, so a further call after a failed try
    // offers these details again. Server and database are not empty here, because "Continuar" is
    // disabled otherwise; the user may be.
    config.setSetting(1, QStringLiteral("sqlserver"));
    config.setSetting(2, dialog.server());
    config.setSetting(3, dialog.database());
    config.setSetting(4, dialog.user());
    return CompletionChoice::Settings;
}
