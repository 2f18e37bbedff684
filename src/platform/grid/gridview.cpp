#include "platform/grid/gridview.h"

#include "platform/grid/gridheaderview.h"
#include "platform/grid/griditemdelegate.h"
#include "platform/units/twips.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <algorithm>

GridView::GridView(QWidget* parent)
    : QTreeView(parent), m_model(new GridModel(this)), m_header(new GridHeaderView(*m_model, this)),
      m_delegate(new GridItemDelegate(this))
{
    setHeader(m_header);
    m_header->setStretchLastSection(false);
    m_header->setSectionsMovable(false);
    m_header->setSectionsClickable(false);
    m_header->setMinimumSectionSize(1);
    m_header->setSectionResizeMode(QHeaderView::Interactive);
    setItemDelegate(m_delegate);
    setModel(m_model);
    setUniformRowHeights(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAllColumnsShowFocus(true);
    setSortingEnabled(false);
    setExpandsOnDoubleClick(true);
    setIndentation(12);

    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        m_expandPending = m_model->isGrouped();
        setRootIsDecorated(m_model->isGrouped());
        applyColumns();
        applyAppearance();
    });
    connect(m_model, &GridModel::columnLayoutChanged, this, &GridView::applyColumn);
    connect(m_model, &GridModel::appearanceChanged, this, &GridView::applyAppearance);
    connect(m_header, &QHeaderView::sectionResized, this, &GridView::onSectionResized);
    setRootIsDecorated(false);
    applyAppearance();
}

GridView::~GridView() = default;

void GridView::setDataSource(std::shared_ptr<Recordset> recordset)
{
    m_model->setDataSource(std::move(recordset));
}

void GridView::applyColumn(int column)
{
    if (column < 0 || column >= m_model->columns().count())
        return;
    const GridModelColumn& c = m_model->columns().at(column);
    m_applyingColumns = true;
    m_header->setSectionHidden(column, c.isHidden());
    if (!c.isHidden())
        m_header->resizeSection(column, std::max(Twips::toPixels(c.width()), contentWidth(column)));
    m_applyingColumns = false;
    // The fold indicators and the indent of group rows go in the first
    // column shown, not in a hidden key column.
    int first = 0;
    while (first < m_model->columns().count() && m_model->columns().at(first).isHidden())
        ++first;
    if (first < m_model->columns().count() && treePosition() != first)
        setTreePosition(first);
    m_header->refresh();
}

int GridView::contentWidth(int column) const
{
    const QStringList texts = m_model->widestColumnTexts(column);
    if (texts.isEmpty())
        return 0;
    const QFontMetrics metrics(m_model->cellFont(column));
    int widest = 0;
    for (const QString& text : texts)
        widest = std::max(widest, metrics.horizontalAdvance(text));
    // The item delegate's text margins on both sides, the grid line and a
    // pixel to spare for rounding.
    const int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
    return widest + 2 * margin + 2;
}

void GridView::applyColumns()
{
    for (int c = 0; c < m_model->columns().count(); ++c)
        applyColumn(c);
}

void GridView::applyAppearance()
{
    const GridModel& m = *m_model;
    // Only real changes: a font or palette change lays every row out again.
    if (font() != m.font() || font().resolveMask() != m.font().resolveMask())
        setFont(m.font());

    // The view's base colour is the grid's background around the cells;
    // the cells keep the platform's base unless a style colours them.
    const QPalette app = QGuiApplication::palette();
    QPalette p = palette();
    p.setColor(QPalette::Base, m.backColor().isValid() ? m.backColor() : app.color(QPalette::Base));
    if (viewport()->palette() != p)
        viewport()->setPalette(p);
    viewport()->setAutoFillBackground(true);

    const GridStyle& normal = m.styles().item(QString::fromLatin1(GridStyleCollection::Normal));
    const QColor base =
        normal.backColor().isValid() ? normal.backColor() : app.color(QPalette::Base);
    const QColor lines = normal.borderColor().isValid() ? normal.borderColor()
                                                        : app.color(QPalette::Button).darker(115);
    m_delegate->setCellColors(base, lines);

    const QFont cellFont = normal.font(m.font());
    const QFont groupFont =
        m.styles().item(QString::fromLatin1(GridStyleCollection::GroupHeader)).font(m.font());
    const int height =
        qMax(qMax(QFontMetrics(cellFont).height(), QFontMetrics(groupFont).height()) + 4,
             style()->pixelMetric(QStyle::PM_IndicatorHeight) + 2);
    // Laying out the rows costs a pass over them: only when their height
    // changes, and deferred so that a run of settings costs one layout.
    if (height != m_delegate->rowHeight()) {
        m_delegate->setRowHeight(height);
        scheduleDelayedItemsLayout();
    }
    // The fonts decide how wide the amounts are.
    applyColumns();
    m_header->refresh();
    viewport()->update();
}

void GridView::onSectionResized(int logicalIndex, int, int newSize)
{
    // Only the user's resizing changes the column's width; the grid's own
    // sizing keeps the width in twips exactly as it was set.
    if (m_applyingColumns || !m_header->userResizing())
        return;
    if (logicalIndex < 0 || logicalIndex >= m_model->columns().count())
        return;
    m_applyingColumns = true;
    m_model->columns().at(logicalIndex).setWidth(Twips::fromPixels(newSize));
    m_applyingColumns = false;
    // An amount column does not go narrower than its widest value.
    if (newSize < contentWidth(logicalIndex))
        applyColumn(logicalIndex);
}

void GridView::resizeEvent(QResizeEvent* event)
{
    QTreeView::resizeEvent(event);
    keepWithinParent();
}

void GridView::moveEvent(QMoveEvent* event)
{
    QTreeView::moveEvent(event);
    keepWithinParent();
}

// Whatever of a grid lies past its parent's edge cannot be seen, its scroll
// bars included: the grid stops at the edge instead. A grid placed wholly
// outside its parent is left as it is.
void GridView::keepWithinParent()
{
    const QWidget* parent = parentWidget();
    if (!parent || isWindow())
        return;
    const int roomWidth = parent->width() - x();
    const int roomHeight = parent->height() - y();
    if (roomWidth <= 0 || roomHeight <= 0)
        return;
    const QSize fitted(std::min(width(), roomWidth), std::min(height(), roomHeight));
    if (fitted != size())
        resize(fitted);
}

void GridView::doItemsLayout()
{
    if (!m_expandPending) {
        QTreeView::doItemsLayout();
        return;
    }
    // New groups open expanded: one layout of every row, not two.
    m_expandPending = false;
    QTreeView::expandAll();
    m_header->doItemsLayout();
}

void GridView::expandAllGroups()
{
    m_expandPending = false;
    QTreeView::expandAll();
}

void GridView::collapseAllGroups()
{
    m_expandPending = false;
    QTreeView::collapseAll();
}

bool GridView::isGroupExpanded(int group) const
{
    const QModelIndex i = m_model->groupIndex(group);
    if (!i.isValid())
        return false;
    return m_expandPending || isExpanded(i);
}

double GridView::visibleColumnsWidth() const
{
    double total = 0;
    for (int c = 0; c < m_model->columns().count(); ++c)
        if (!m_model->columns().at(c).isHidden())
            total += m_model->columns().at(c).width();
    return total;
}

void GridView::drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                       const QModelIndex& index) const
{
    if (!index.data(GridModel::GroupHeaderRole).toBool()) {
        QTreeView::drawRow(painter, option, index);
        return;
    }

    // A group header spans every column: one band in the "GroupHeader" style.
    const GridStyle& style =
        m_model->styles().item(QString::fromLatin1(GridStyleCollection::GroupHeader));
    const QPalette& pal = option.palette;
    const int left = -m_header->offset();
    const int right = qMin(m_header->length() - m_header->offset(), viewport()->width()) - 1;
    const QRect band(QPoint(left, option.rect.top()), QPoint(right, option.rect.bottom()));
    const bool selected = selectionModel() && selectionModel()->isSelected(index);

    painter->save();
    QColor back = style.backColor().isValid() ? style.backColor() : pal.color(QPalette::Button);
    QColor fore = style.foreColor().isValid() ? style.foreColor() : pal.color(QPalette::ButtonText);
    if (selected) {
        back = pal.color(QPalette::Highlight);
        fore = pal.color(QPalette::HighlightedText);
    }
    painter->fillRect(band, back);
    painter->setPen(
        QPen(style.borderColor().isValid() ? style.borderColor() : pal.color(QPalette::Dark), 0));
    painter->drawLine(band.bottomLeft(), band.bottomRight());

    // The fold indicator sits at the start of the first visible column.
    const int first = firstVisibleColumn();
    int textLeft = band.left();
    if (first >= 0) {
        const int x = m_header->sectionViewportPosition(first);
        const QRect branch(x, option.rect.top(), indentation(), option.rect.height());
        drawBranches(painter, branch, index);
        textLeft = branch.right() + 1;
    }

    Qt::Alignment align = style.alignment() ? style.alignment() : Qt::AlignLeft;
    if (!(align & Qt::AlignVertical_Mask))
        align |= Qt::AlignVCenter;
    int flags = int(align);
    if (style.wordWrap().value_or(false))
        flags |= Qt::TextWordWrap;
    painter->setFont(style.font(m_model->font()));
    painter->setPen(fore);
    painter->drawText(
        QRect(QPoint(textLeft + 3, band.top()), QPoint(band.right() - 3, band.bottom())), flags,
        m_model->groupText(index.row()));
    if (hasFocus() && currentIndex().isValid() && currentIndex().row() == index.row() &&
        !currentIndex().parent().isValid())
        drawGroupFocus(painter, band, pal, back);
    painter->restore();
}

// Logical index of the leftmost column shown; -1 when none is.
int GridView::firstVisibleColumn() const
{
    for (int v = 0; v < m_header->count(); ++v)
        if (!m_header->isSectionHidden(m_header->logicalIndex(v)))
            return m_header->logicalIndex(v);
    return -1;
}

void GridView::drawGroupFocus(QPainter* painter, const QRect& band, const QPalette& palette,
                              const QColor& back) const
{
    QStyleOptionFocusRect focus;
    focus.rect = band.adjusted(1, 1, -1, -1);
    focus.palette = palette;
    focus.state = QStyle::State_HasFocus;
    focus.backgroundColor = back;
    QTreeView::style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, this);
}

void GridView::keyPressEvent(QKeyEvent* event)
{
    if ((event->key() == Qt::Key_Space || event->key() == Qt::Key_Select) &&
        event->modifiers() == Qt::NoModifier) {
        // Space ticks the row's tick box whichever cell of the row is current.
        const QModelIndex current = currentIndex();
        if (current.isValid() && m_model->sourceRow(current) >= 0) {
            QModelIndex target;
            if (current.flags() & Qt::ItemIsUserCheckable) {
                target = current;
            } else {
                for (int c = 0; c < m_model->columnCount() && !target.isValid(); ++c) {
                    const QModelIndex i = current.siblingAtColumn(c);
                    if (!isColumnHidden(c) && (i.flags() & Qt::ItemIsUserCheckable))
                        target = i;
                }
            }
            if (target.isValid()) {
                const bool ticked = target.data(Qt::CheckStateRole).toInt() == Qt::Checked;
                m_model->setData(target, ticked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
                event->accept();
                return;
            }
        }
    }
    QTreeView::keyPressEvent(event);
}
