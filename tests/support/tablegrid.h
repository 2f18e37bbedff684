#pragma once

#include "platform/dataaccess/apperror.h"
#include "platform/dataaccess/currency.h"
#include "platform/grid/gridcontent.h"

#include <QDateTime>
#include <QList>
#include <QVariant>
#include <optional>
#include <vector>

// A grid content held as a plain table, for feeding the export: each row is
// either a group header or the values of the visible columns.
class TableGrid : public GridContent
{
public:
    struct Row
    {
        std::optional<QString> groupHeader;
        QVariantList values;
    };

    QList<GridColumn> columns;
    std::vector<Row> rows;
    // When set, reading this display row throws it, as a failing data source would.
    std::optional<qsizetype> failingRow;

    void addGroup(const QString& text) { rows.push_back({text, {}}); }
    void addRow(const QVariantList& values) { rows.push_back({std::nullopt, values}); }

    QList<GridColumn> visibleColumns() const override { return columns; }
    qsizetype dataRowCount() const override
    {
        qsizetype n = 0;
        for (const Row& row : rows)
            n += row.groupHeader ? 0 : 1;
        return n;
    }
    qsizetype displayRowCount() const override { return qsizetype(rows.size()); }
    bool isGroupHeader(qsizetype r) const override
    {
        return rows[size_t(r)].groupHeader.has_value();
    }
    QString groupHeaderText(qsizetype r) const override
    {
        return rows[size_t(r)].groupHeader.value_or(QString());
    }
    QVariant value(qsizetype r, int c) const override
    {
        if (failingRow && *failingRow == r)
            throw AppError(3021, QStringLiteral("Não há registo actual."));
        const Row& row = rows[size_t(r)];
        return row.groupHeader || c >= row.values.size() ? QVariant() : row.values[c];
    }
    QString displayText(qsizetype r, int c) const override { return value(r, c).toString(); }
};

// Rows generated on demand, so that grids of any size cost nothing to hold:
// every row is a text and an amount; with groupSize, a group header comes
// before every groupSize data rows.
class GeneratedGrid : public GridContent
{
public:
    explicit GeneratedGrid(qsizetype rows, qsizetype groupSize = 0)
        : m_rows(rows), m_groupSize(groupSize)
    {
    }

    QList<GridColumn> visibleColumns() const override
    {
        GridColumn id;
        id.key = id.caption = QStringLiteral("IdDoc");
        id.width = 1900;
        GridColumn bucket;
        bucket.key = QStringLiteral("V30");
        bucket.caption = QStringLiteral("Vencido \r\n<=30 dias");
        bucket.type = GridColumnType::Currency;
        bucket.width = 1550;
        bucket.format = QStringLiteral("###,###.#0");
        return {id, bucket};
    }
    qsizetype dataRowCount() const override { return m_rows; }
    qsizetype displayRowCount() const override
    {
        return m_rows + (m_groupSize ? (m_rows + m_groupSize - 1) / m_groupSize : 0);
    }
    bool isGroupHeader(qsizetype r) const override
    {
        return m_groupSize && r % (m_groupSize + 1) == 0;
    }
    QString groupHeaderText(qsizetype r) const override
    {
        return QStringLiteral("Grupo %1").arg(r / (m_groupSize + 1) + 1);
    }
    QVariant value(qsizetype r, int c) const override
    {
        if (isGroupHeader(r))
            return {};
        const qsizetype row =
            m_groupSize ? r / (m_groupSize + 1) * m_groupSize + r % (m_groupSize + 1) - 1 : r;
        if (c == 0)
            return QStringLiteral("D%1").arg(row + 1);
        return QVariant::fromValue(Currency::fromRaw(row * 100));
    }
    QString displayText(qsizetype r, int c) const override { return value(r, c).toString(); }

private:
    qsizetype m_rows;
    qsizetype m_groupSize;
};
