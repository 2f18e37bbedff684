/*
 * Presents a shared recordset to Qt's views, fetching each cell when it is asked for. It announces
 * no changes, so the records should stay the same while a view is attached.
 */
#include "platform/lookup/recordsettablemodel.h"

RecordsetTableModel::RecordsetTableModel(std::shared_ptr<const Recordset> recordset,
                                         QObject* parent)
    : QAbstractTableModel(parent), m_rs(std::move(recordset))
{
}

int RecordsetTableModel::rowCount(const QModelIndex& parent) const
{
    // Cells have no children, so a valid parent has no rows; neither has a missing recordset.
    return parent.isValid() || !m_rs ? 0 : int(m_rs->RecordCount());
}

int RecordsetTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() || !m_rs ? 0 : m_rs->fieldCount();
}

QString RecordsetTableModel::textAt(int row, int column) const
{
    // Nothing is checked here: callers need a recordset and a position inside it. A null field
    // becomes the empty text.
    const QVariant v = m_rs->valueAt(row, column);
    return v.isNull() ? QString() : v.toString();
}

QVariant RecordsetTableModel::data(const QModelIndex& index, int role) const
{
    // Rejects indexes of other models or out of range before textAt relies on them.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
        return textAt(index.row(), index.column());
    return {};
}

QVariant RecordsetTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return section >= 0 && section < columnCount() ? m_rs->field(section).name : QVariant();
    // Row headings count from 1.
    return section + 1;
}
