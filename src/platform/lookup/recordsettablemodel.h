#pragma once

#include "platform/dataaccess/recordset.h"

#include <QAbstractTableModel>
#include <memory>

// A read-only table over a recordset: one row per record, one column per
// field, headed by the field name.
class RecordsetTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit RecordsetTableModel(std::shared_ptr<const Recordset> recordset,
                                 QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    QString textAt(int row, int column) const;

private:
    std::shared_ptr<const Recordset> m_rs;
};
