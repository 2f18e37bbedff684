/*
 * Runs the statement into a recordset, keeps a width for each field, and shows the rows in a modal
 * dialog whose chosen code it returns. Widths can be set only after preparar, because the columns
 * come from the open recordset; mostrar prepares the list itself if that was not done.
 */
#include "platform/lookup/listapesquisa.h"

#include "platform/dataaccess/apperror.h"
#include "platform/dataaccess/basedados.h"
#include "platform/dataaccess/recordset.h"
#include "platform/lookup/lookupdialog.h"
#include "platform/lookup/recordsettablemodel.h"
#include "platform/units/twips.h"

ListaPesquisa::ListaPesquisa() = default;
ListaPesquisa::~ListaPesquisa() = default;

void ListaPesquisa::preparar()
{
    if (!m_bd)
        throw AppError(AppError::ObjectClosed,
                       QStringLiteral("A lista de pesquisa não tem ligação à base de dados."));
    m_rows = std::make_shared<Recordset>(m_bd->AbrirRecordset(SqlText(m_sql)));
    // Preparing again discards the widths set before.
    m_widths = QList<double>(m_rows->fieldCount(), 0.0);
}

int ListaPesquisa::columnCount() const
{
    return m_rows ? m_rows->fieldCount() : 0;
}

void ListaPesquisa::setColumnWidth(int column, double twips)
{
    if (column < 1 || column > columnCount())
        throw AppError(AppError::ItemNotFound,
                       QStringLiteral("A coluna %1 da lista não existe.").arg(column));
    m_widths[column - 1] = twips;
}

QString ListaPesquisa::mostrar(QWidget* parent)
{
    if (!m_rows)
        preparar();
    QList<int> pixels;
    // A 0 tells the dialog to keep the table's default width.
    for (double w : m_widths)
        pixels.append(w > 0 ? Twips::toPixels(w) : 0);
    // Declared before the dialog, so it is destroyed after the dialog that uses it.
    RecordsetTableModel model(m_rows);
    LookupDialog dialog(&model, pixels, parent);
    dialog.setWindowTitle(m_titulo);
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    return dialog.chosenCode();
}
