#include "shell/ui/tools.h"

#include "platform/dataaccess/apperror.h"
#include "platform/lookup/keysequence.h"
#include "shell/ui/frmmain.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <memory>
#include <optional>

namespace Tools {

namespace {

// The file dialog of the main window when there is one; otherwise a dialog
// for this call only, which is told the last file chosen.
QFileDialog* mainWindowFileDialog()
{
    const auto windows = QApplication::topLevelWidgets();
    for (QWidget* w : windows)
        if (auto* main = qobject_cast<frmMain*>(w))
            return main->CommonDialog1();
    return nullptr;
}

// The main window's file dialog belongs to the window that asks for a file
// while it is up, and goes back to the main window afterwards (which keeps
// it, with its last file, for the next call).
class LentDialog
{
public:
    LentDialog(QFileDialog* dialog, QWidget* owner)
        : m_dialog(dialog), m_home(dialog->parentWidget())
    {
        // Never to itself: the dialog may still be the modal window on top
        // while it closes.
        if (owner && owner != m_home && owner != m_dialog && !m_dialog->isAncestorOf(owner))
            m_dialog->setParent(owner, m_dialog->windowFlags());
    }
    ~LentDialog()
    {
        if (m_dialog->parentWidget() != m_home)
            m_dialog->setParent(m_home, m_dialog->windowFlags());
    }
    LentDialog(const LentDialog&) = delete;
    LentDialog& operator=(const LentDialog&) = delete;

private:
    QFileDialog* m_dialog;
    QWidget* m_home;
};

QString& lastFileWithoutMainWindow()
{
    static QString last;
    return last;
}

} // namespace

QWidget* dialogOwner()
{
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    return QApplication::activeWindow();
}

int MostraMensagem(const QString& campo, const QString& mensagem, int tipo)
{
    QMessageBox::Icon icon = QMessageBox::Information;
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    QMessageBox::StandardButton defaultButton = QMessageBox::Ok;
    QString text = mensagem;
    switch (tipo) {
    case 1:
        icon = QMessageBox::Warning;
        text = QStringLiteral("Campo obrigatório") + QStringLiteral(" [") + campo +
               QStringLiteral("].");
        break;
    case 2:
        break;
    case 3:
        buttons = QMessageBox::Ok | QMessageBox::Cancel;
        defaultButton = QMessageBox::Cancel;
        break;
    case 4:
        buttons = QMessageBox::Yes | QMessageBox::No;
        defaultButton = QMessageBox::Yes;
        break;
    default:
        return 0;
    }

    QMessageBox box(icon, MessageTitle, text, buttons, dialogOwner());
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(defaultButton);
    if (tipo == 3)
        box.setEscapeButton(QMessageBox::Cancel);
    box.exec();
    const QMessageBox::StandardButton pressed = box.standardButton(box.clickedButton());
    switch (tipo) {
    case 3:
        return pressed == QMessageBox::Ok ? 1 : 2;
    case 4:
        return pressed == QMessageBox::Yes ? 6 : 7;
    default:
        return 0;
    }
}

QStringList nameFilters(const QString& filtro)
{
    const QStringList parts = filtro.split(u'|');
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString description = parts[i].trimmed();
        const QString patterns = parts[i + 1].trimmed().replace(u';', u' ');
        // The dialog reads the patterns from the last parentheses.
        const QString own = QStringLiteral("(") + patterns + QStringLiteral(")");
        filters.append(description.endsWith(own) ? description
                                                 : description + QStringLiteral(" ") + own);
    }
    if (filters.isEmpty() && !filtro.trimmed().isEmpty())
        filters.append(filtro.trimmed());
    return filters;
}

QString EscolheFicheiro(const QString& filtro, QString* tipo)
{
    try {
        QWidget* owner = dialogOwner();
        QFileDialog* dialog = mainWindowFileDialog();
        std::unique_ptr<QFileDialog> own;
        std::optional<LentDialog> lent;
        if (dialog) {
            lent.emplace(dialog, owner);
        } else {
            own = std::make_unique<QFileDialog>(owner);
            dialog = own.get();
            if (!lastFileWithoutMainWindow().isEmpty())
                dialog->selectFile(lastFileWithoutMainWindow());
        }
        // A name may be typed that does not exist yet (the export's target);
        // nothing is confirmed and no extension is added.
        dialog->setAcceptMode(QFileDialog::AcceptOpen);
        dialog->setFileMode(QFileDialog::AnyFile);
        dialog->setOption(QFileDialog::DontConfirmOverwrite, true);
        dialog->setOption(QFileDialog::ReadOnly, false);
        dialog->setDefaultSuffix(QString());
        dialog->setNameFilters(nameFilters(filtro));
        const QStringList previous = dialog->selectedFiles();
        if (!previous.isEmpty() && !QFileInfo(previous.first()).isDir())
            dialog->selectFile(previous.first());
        if (dialog->exec() != QDialog::Accepted)
            return QString();
        const QStringList files = dialog->selectedFiles();
        if (files.isEmpty() || files.first().isEmpty())
            return QString();
        const QString chosen = QDir::toNativeSeparators(files.first());
        if (tipo) {
            // The dialog's filter names its patterns in its last parentheses.
            const QString filter = dialog->selectedNameFilter();
            const qsizetype open = filter.lastIndexOf(u'(');
            *tipo = open < 0 ? QString() : filter.mid(open + 1).chopped(1).section(u' ', 0, 0);
        }
        if (own)
            lastFileWithoutMainWindow() = chosen;
        return chosen;
    } catch (...) {
        return QString();
    }
}

void EnviaTeclas(const QString& teclas)
{
    postKeySequence(parseKeySequence(teclas));
}

QString errorReportText(const AppError& error)
{
    return QStringLiteral("Erro de execução '%1':\n\n%2")
        .arg(error.number())
        .arg(error.description());
}

void showErrorReport(const AppError& error, QWidget* parent)
{
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Tovalune"), errorReportText(error),
                    QMessageBox::Ok, parent ? parent : dialogOwner());
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

} // namespace Tools
