#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

// Widget-free description of what a grid shows, read by the page layout and
// by the spreadsheet export. The grid's model implements it.

enum class GridColumnType { Text, Currency, Date, Boolean };

struct GridColumn
{
    QString key;      // name of the recordset field the column shows
    QString caption;  // "\r\n" splits the heading into two lines
    GridColumnType type = GridColumnType::Text;
    double width = 0;  // twips
    int dataWidth = 0;
    QString format;  // "###,###.#0", "dd-mm-yyyy", or empty for text
    bool hidden = false;
};

// The rows of a grid in display order with every group expanded: in a grouped
// grid each group's header row comes before the group's rows.
class GridContent
{
public:
    virtual ~GridContent() = default;

    // Columns that are not hidden, left to right.
    virtual QList<GridColumn> visibleColumns() const = 0;
    // Rows of the data source (the grid's row count).
    virtual qsizetype dataRowCount() const = 0;
    // Display rows, group headers included, all groups expanded.
    virtual qsizetype displayRowCount() const = 0;
    virtual bool isGroupHeader(qsizetype displayRow) const = 0;
    virtual QString groupHeaderText(qsizetype displayRow) const = 0;
    // Stored value of a cell of a data row: QString, Currency, QDateTime
    // (naive, Qt::UTC), bool, or a null QVariant. Null for header rows.
    virtual QVariant value(qsizetype displayRow, int visibleColumn) const = 0;
    // The cell as the grid shows it, after the column's format.
    virtual QString displayText(qsizetype displayRow, int visibleColumn) const = 0;
    // Whether displayText is always GridFormat::formatValue of the cell's
    // value with its column's type and format in the default locale: the
    // page layout then formats copied values in the threads painting pages.
    virtual bool displaysFormattedValues() const { return false; }

    // The widest texts an amount column shows: those of its largest value
    // and of its most negative one (no other amount formats to more digits
    // or signs). Empty for other columns. This reads every row of the
    // column; a content that can do better overrides it.
    virtual QStringList widestTexts(int visibleColumn) const;
};
