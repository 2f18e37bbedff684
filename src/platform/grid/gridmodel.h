#pragma once

#include "platform/grid/gridcolumns.h"
#include "platform/grid/gridcontent.h"
#include "platform/grid/gridstyle.h"

#include <QAbstractItemModel>
#include <QColor>
#include <QFont>
#include <QLocale>
#include <algorithm>
#include <memory>
#include <numeric>
#include <vector>

class Recordset;

// Item model of a grid over an in-memory recordset (its data source).
//
// Values are read from the recordset only when asked for, so binding costs
// nothing per row. Ungrouped, the model is a flat list of the records. With a
// grouping key, the top level holds one group header row per distinct key
// value, ascending without regard to case (one value can be pinned last), and
// each header holds its records in data-source order; building the groups
// reads the key of every record once.
//
// Cells are also addressed by data-source row and column index (cell/setCell),
// independent of grouping. Columns are read-only except a tick-box column the
// user may toggle while the grid allows editing.
class GridModel : public QAbstractItemModel, public GridContent
{
    Q_OBJECT

public:
    enum Role
    {
        // The stored value read as the column's type (see GridContent::value).
        ValueRole = Qt::UserRole + 1,
        // true on every column of a group header row.
        GroupHeaderRole,
        // Row of the data source, -1 on a group header row.
        SourceRowRole,
    };

    explicit GridModel(QObject* parent = nullptr);
    ~GridModel() override;

    // Replaces the data source (null unbinds). A grid without columns gets
    // one per field. The model holds a share of the recordset until the next
    // data source; records added to it later show after the next bind or refresh().
    void setDataSource(std::shared_ptr<Recordset> recordset);
    const std::shared_ptr<Recordset>& dataSource() const { return m_recordset; }
    void refresh();

    GridColumnCollection& columns() { return m_columns; }
    const GridColumnCollection& columns() const { return m_columns; }
    GridStyleCollection& styles() { return m_styles; }
    const GridStyleCollection& styles() const { return m_styles; }

    // The font of the cells; styles change parts of it.
    QFont font() const { return m_font; }
    void setFont(const QFont& font);
    // Fills the area of the grid around the cells; invalid = platform colour.
    QColor backColor() const { return m_backColor; }
    void setBackColor(const QColor& color);
    // Separators of the number formats: the default locale when the model was
    // made (the one the program chose at start-up), unless set.
    QLocale locale() const { return m_locale; }
    void setLocale(const QLocale& locale);
    // Whether the user may change cells at all (tick-box columns only).
    bool isEditable() const { return m_editable; }
    void setEditable(bool editable);

    // One grouping level on a column key (the name of a field). A key that
    // the data source lacks leaves the rows ungrouped. An empty key clears.
    void setGroupingKey(const QString& key);
    void clearGrouping() { setGroupingKey({}); }
    QString groupingKey() const { return m_groupKey; }
    bool isGrouped() const { return m_groupField >= 0; }
    // The group of exactly this key value is shown after all others.
    void setLastGroupValue(const QString& value);
    QString lastGroupValue() const { return m_lastGroupValue; }

    // The order of group header rows: ascending without regard to case, ties
    // broken by case so that the order is total (the pinned value aside).
    static int compareGroupTexts(const QString& a, const QString& b);

    int groupCount() const { return int(m_groups.size()); }
    QString groupText(int group) const;
    qsizetype groupSize(int group) const;
    QModelIndex groupIndex(int group) const;

    // Cells by data-source row (from 0) and column index (from 0, hidden
    // columns included). Reading gives the value as GridContent::value does;
    // writing stores the value in the recordset.
    QVariant cell(qsizetype row, int column) const;
    void setCell(qsizetype row, int column, const QVariant& value);
    QString cellText(qsizetype row, int column) const;
    // The widest texts of an amount column (see GridContent::widestTexts), by
    // column index. The rows of each field's largest and most negative value
    // are found once per data source, so that this costs two formats after
    // the first call.
    QStringList widestColumnTexts(int column) const;
    // The font of a column's cells, after the styles.
    QFont cellFont(int column) const { return look(column).font; }
    // Data-source row of an index, -1 for a group header or an invalid index.
    qsizetype sourceRow(const QModelIndex& index) const;
    QModelIndex indexOfSourceRow(qsizetype row, int column = 0) const;

    // QAbstractItemModel
    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    bool hasChildren(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // GridContent
    QList<GridColumn> visibleColumns() const override;
    qsizetype dataRowCount() const override { return m_rowCount; }
    qsizetype displayRowCount() const override;
    bool isGroupHeader(qsizetype displayRow) const override;
    QString groupHeaderText(qsizetype displayRow) const override;
    QVariant value(qsizetype displayRow, int visibleColumn) const override;
    QString displayText(qsizetype displayRow, int visibleColumn) const override;
    QStringList widestTexts(int visibleColumn) const override;

    // The caption as shown: "\r\n" (or a lone "\r") becomes a line break.
    static QString displayCaption(const QString& caption);

signals:
    // A column's width or hidden state changed.
    void columnLayoutChanged(int column);
    // A style, the font or a colour changed: repaint.
    void appearanceChanged();

private:
    friend class GridColumnCollection;
    friend class GridModelColumn;
    // Records of one group. Results usually come ordered by the key, so a group
    // is one run of consecutive rows and costs two numbers; only a group whose
    // rows are scattered keeps their list.
    struct Group
    {
        QString text;
        qsizetype first = 0;
        qsizetype count = 0;
        std::vector<qsizetype> rows; // empty while the rows are first .. first + count - 1

        qsizetype rowAt(qsizetype i) const { return rows.empty() ? first + i : rows[size_t(i)]; }
        void append(qsizetype row)
        {
            if (rows.empty() && row == first + count) {
                ++count;
                return;
            }
            if (rows.empty()) {
                rows.resize(size_t(count));
                std::iota(rows.begin(), rows.end(), first);
            }
            rows.push_back(row);
            ++count;
        }
        // Position of a data-source row in the group, -1 when not in it.
        qsizetype positionOf(qsizetype row) const
        {
            if (rows.empty())
                return row >= first && row < first + count ? row - first : -1;
            const auto it = std::lower_bound(rows.begin(), rows.end(), row);
            return it != rows.end() && *it == row ? qsizetype(it - rows.begin()) : -1;
        }
    };

    // Rows of a currency field's largest value and of its most negative one
    // (-1 when there is none), worked out when first asked for.
    struct FieldExtremes
    {
        bool known = false;
        qsizetype largestRow = -1;
        qsizetype lowestRow = -1;
    };
    const FieldExtremes& extremes(int field) const;

    // What a column's cells (or the group header rows) look like, worked out
    // once from the grid font and the styles.
    struct Look
    {
        QFont font;
        Qt::Alignment alignment;
        QColor back;
        QColor fore;
    };

    void columnChanged(const GridModelColumn& column, bool layout);
    void columnsAboutToChange();
    void columnsChanged();
    void bindFields();
    GridColumnType fieldColumnType(const QString& key) const;
    void buildGroups();
    void touchAppearance();
    const Look& look(int column) const;
    QVariant groupHeaderData(int row, int column, int role) const;
    QVariant valueAt(qsizetype row, int column) const;
    QString textAt(qsizetype row, int column) const;
    // Display row -> (group, row in group); row in group is -1 for a header.
    std::pair<int, qsizetype> locate(qsizetype displayRow) const;
    qsizetype displaySourceRow(qsizetype displayRow) const;
    bool userCheckable(int column) const;
    int visibleToColumn(int visibleColumn) const;

    std::shared_ptr<Recordset> m_recordset;
    qsizetype m_rowCount = 0;
    GridColumnCollection m_columns;
    GridStyleCollection m_styles;
    std::vector<int> m_fieldOfColumn; // -1: the data source has no such field
    QFont m_font;
    QColor m_backColor;
    QLocale m_locale;
    bool m_editable = false;

    QString m_groupKey;
    QString m_lastGroupValue;
    int m_groupField = -1;
    std::vector<Group> m_groups;
    std::vector<qsizetype> m_groupDisplayStart; // display row of each group header

    mutable std::vector<FieldExtremes> m_extremes;
    mutable std::vector<Look> m_looks;
    mutable bool m_looksValid = false;
};
