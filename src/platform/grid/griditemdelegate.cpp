/*
 * Paints the grid's data cells and turns clicks on tick boxes into model changes. A cell with a
 * check state but no display text is handled here, with tickRect giving painting and hit testing
 * the same rectangle. For other cells the content and the events go to QStyledItemDelegate, while
 * the background and the grid lines still come from here.
 */
#include "platform/grid/griditemdelegate.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>

namespace {

// A cell that shows a tick box and no text.
bool tickOnly(const QModelIndex& index)
{
    return index.data(Qt::CheckStateRole).isValid() && index.data(Qt::DisplayRole).isNull();
}

} // namespace

QRect GridItemDelegate::tickRect(const QStyleOptionViewItem& option, const QWidget* widget)
{
    QStyle* style = widget ? widget->style() : QApplication::style();
    const QSize size(style->pixelMetric(QStyle::PM_IndicatorWidth, &option, widget),
                     style->pixelMetric(QStyle::PM_IndicatorHeight, &option, widget));
    // A 12 by 12 box in a 100 by 20 cell starts 44 pixels from the left and 4 from the top.
    return QStyle::alignedRect(option.direction, Qt::AlignCenter, size, option.rect);
}

void GridItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const
{
    const QVariant background = index.data(Qt::BackgroundRole);
    // Filled first because everything below is drawn over it. An index without a background role
    // gives an invalid variant, which falls back to m_base.
    painter->fillRect(option.rect,
                      background.canConvert<QBrush>() ? background.value<QBrush>() : m_base);
    if (tickOnly(index)) {
        QStyleOptionViewItem opt(option);
        initStyleOption(&opt, index);
        const QWidget* widget = opt.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        // The selection panel, then the box alone, centred.
        opt.features &= ~QStyleOptionViewItem::HasCheckIndicator;
        style->drawPrimitive(QStyle::PE_PanelItemViewItem, &opt, painter, widget);
        QStyleOptionViewItem box(opt);
        box.rect = tickRect(option, widget);
        box.state &= ~QStyle::State_HasFocus;
        // Only Checked sets State_On; a partial state would be drawn as unticked.
        box.state |= opt.checkState == Qt::Checked ? QStyle::State_On : QStyle::State_Off;
        style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &box, painter, widget);
    } else {
        QStyledItemDelegate::paint(painter, option, index);
    }
    painter->save();
    // Width 0 is a cosmetic pen, one device pixel at every painter scale. The lines come last so
    // that the selection panel can't cover them, and only on the right and bottom, so adjoining
    // cells share one line.
    painter->setPen(QPen(m_lines, 0));
    painter->drawLine(option.rect.topRight(), option.rect.bottomRight());
    painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
    painter->restore();
}

QSize GridItemDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QSize hint = QStyledItemDelegate::sizeHint(option, index);
    // The width still follows the content; the height is 0 until setRowHeight is called.
    hint.setHeight(m_rowHeight);
    return hint;
}

bool GridItemDelegate::editorEvent(QEvent* event, QAbstractItemModel* model,
                                   const QStyleOptionViewItem& option, const QModelIndex& index)
{
    if (!tickOnly(index))
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    const Qt::ItemFlags flags = model->flags(index);
    if (!(flags & Qt::ItemIsUserCheckable) || !(flags & Qt::ItemIsEnabled))
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton ||
            !tickRect(option, option.widget).contains(mouse->position().toPoint()))
            return false;
        // Toggle on release; swallow the press and the double click so the
        // row does not also fold or unfold.
        if (event->type() != QEvent::MouseButtonRelease)
            return true;
        break;
    }
    default:
        return false; // Space is handled by the view for the whole row
    }
    // The state is read from the model at release, so the toggle starts from the stored value.
    const bool ticked = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
    return model->setData(index, ticked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
}
