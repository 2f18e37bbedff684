#include "griditemdelegate.h"

#include <QPainter>

void GridItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const
{
    const QVariant background = index.data(Qt::BackgroundRole);
    painter->fillRect(option.rect,
                      background.canConvert<QBrush>() ? background.value<QBrush>() : m_base);
    QStyledItemDelegate::paint(painter, option, index);
    painter->save();
    painter->setPen(QPen(m_lines, 0));
    painter->drawLine(option.rect.topRight(), option.rect.bottomRight());
    painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
    painter->restore();
}

QSize GridItemDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QSize hint = QStyledItemDelegate::sizeHint(option, index);
    hint.setHeight(m_rowHeight);
    return hint;
}
