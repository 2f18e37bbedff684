#pragma once

#include "platform/grid/gridmodel.h"

#include <QTreeView>
#include <memory>

class GridHeaderView;
class GridItemDelegate;

// The grid widget: a tree view over its own GridModel. Column widths and
// hidden columns follow the model (widths in twips), headings are drawn in
// the "Heading" style on as many lines as their captions need, group header
// rows span the row in the "GroupHeader" style. Groups start expanded.
//
// An amount column is never narrower than its widest value in the current
// result, so that no amount is cut or elided; the column's own width (the
// one set, in twips) stays as it was set. The grid keeps within its parent:
// a size that would run past the parent's right or bottom edge stops there,
// and scroll bars reach what does not fit.
//
// Keyboard: arrows, Page Up/Down, Home/End move between rows; Left/Right
// fold and unfold a group; Space toggles the row's tick box where the grid
// allows editing; Tab leaves the grid.
class GridView : public QTreeView
{
    Q_OBJECT

public:
    explicit GridView(QWidget* parent = nullptr);
    ~GridView() override;

    GridModel& gridModel() { return *m_model; }
    const GridModel& gridModel() const { return *m_model; }
    // What the grid shows, for the page layout and the export.
    const GridContent& content() const { return *m_model; }

    // Shorthands for the model's members.
    GridColumnCollection& columns() { return m_model->columns(); }
    GridStyleCollection& styles() { return m_model->styles(); }
    void setDataSource(std::shared_ptr<Recordset> recordset);
    qsizetype dataRowCount() const { return m_model->dataRowCount(); }
    QVariant cell(qsizetype row, int column) const { return m_model->cell(row, column); }
    void setCell(qsizetype row, int column, const QVariant& value)
    {
        m_model->setCell(row, column, value);
    }

    // Unfold or fold every group at once.
    void expandAllGroups();
    void collapseAllGroups();
    bool isGroupExpanded(int group) const;

    // Width in twips of the visible columns, as set on them.
    double visibleColumnsWidth() const;
    // Pixels a column needs for its widest value (0 for columns other than amounts).
    int contentWidth(int column) const;

    void doItemsLayout() override;

protected:
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                 const QModelIndex& index) const override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    int firstVisibleColumn() const;
    void drawGroupFocus(QPainter* painter, const QRect& band, const QPalette& palette,
                        const QColor& back) const;
    void keepWithinParent();
    void applyColumn(int column);
    void applyColumns();
    void applyAppearance();
    void onSectionResized(int logicalIndex, int oldSize, int newSize);

    GridModel* m_model;
    GridHeaderView* m_header;
    GridItemDelegate* m_delegate;
    bool m_expandPending = false;
    bool m_applyingColumns = false;
};
