#pragma once

#include <QColor>
#include <QStyledItemDelegate>

// Draws a data cell of the grid: its own background (the view's base colour
// is the grid's background around the cells), the text or tick box, and the
// cell's grid lines. Rows are all one height.
class GridItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void setCellColors(const QColor& base, const QColor& lines)
    {
        m_base = base;
        m_lines = lines;
    }
    void setRowHeight(int pixels) { m_rowHeight = pixels; }
    int rowHeight() const { return m_rowHeight; }
    QColor cellBase() const { return m_base; }
    QColor lineColor() const { return m_lines; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

    // Where the tick box of a tick-only cell is drawn: centred in the cell.
    static QRect tickRect(const QStyleOptionViewItem& option, const QWidget* widget);

private:
    QColor m_base = Qt::white;
    QColor m_lines = Qt::lightGray;
    int m_rowHeight = 0;
};
