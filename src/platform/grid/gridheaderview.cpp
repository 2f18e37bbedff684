/*
 * Draws the grid's headings in the model's Heading style and makes the header tall enough for its
 * captions. The same font and text flags serve both measuring and painting, so a caption wraps on
 * screen as it was measured. Changes of style or caption take effect through refresh(), which
 * gathers repeated requests into one update. The mouse handlers keep a flag raised while the user
 * may be resizing a section.
 */
#include "platform/grid/gridheaderview.h"

#include "platform/grid/gridmodel.h"

#include <QMouseEvent>
#include <QPainter>
#include <climits>

namespace {
constexpr int TextMargin = 3; // pixels left and right of a caption
constexpr int LineMargin = 2; // pixels above and below
} // namespace

GridHeaderView::GridHeaderView(GridModel& model, QWidget* parent)
    : QHeaderView(Qt::Horizontal, parent), m_model(model)
{
}

QFont GridHeaderView::headingFont() const
{
    return m_model.styles()
        .item(QString::fromLatin1(GridStyleCollection::Heading))
        .font(m_model.font());
}

int GridHeaderView::textFlags() const
{
    const GridStyle& heading =
        m_model.styles().item(QString::fromLatin1(GridStyleCollection::Heading));
    // A style with no alignment means left, and one that sets only the horizontal part is centred
    // vertically.
    Qt::Alignment a = heading.alignment() ? heading.alignment() : Qt::AlignLeft;
    if (!(a & Qt::AlignVertical_Mask))
        a |= Qt::AlignVCenter;
    int flags = int(a);
    if (heading.wordWrap().value_or(false))
        flags |= Qt::TextWordWrap;
    return flags;
}

int GridHeaderView::captionHeight(int logicalIndex, int width) const
{
    const QString text = m_model.headerData(logicalIndex, Qt::Horizontal).toString();
    const QFontMetrics fm(headingFont());
    // A section narrower than its margins would give a negative width to wrap in.
    const int w = qMax(1, width - 2 * TextMargin);
    // The height is practically unlimited, so wrapped lines are all counted; half of INT_MAX
    // leaves room for the rectangle arithmetic.
    const int h = fm.boundingRect(QRect(0, 0, w, INT_MAX / 2), textFlags(), text).height();
    // An empty caption still takes one line.
    return qMax(h, fm.height()) + 2 * LineMargin;
}

QSize GridHeaderView::sizeHint() const
{
    QSize hint = QHeaderView::sizeHint();
    // Starting from one line keeps a height even when no section is visible.
    int height = QFontMetrics(headingFont()).height() + 2 * LineMargin;
    for (int i = 0; i < count(); ++i)
        if (!isSectionHidden(i))
            height = qMax(height, captionHeight(i, sectionSize(i)));
    hint.setHeight(height);
    return hint;
}

QSize GridHeaderView::sectionSizeFromContents(int logicalIndex) const
{
    const QString text = m_model.headerData(logicalIndex, Qt::Horizontal).toString();
    const QFontMetrics fm(headingFont());
    // Without wrapping, the width is that of the longest line as written, with the caption's own
    // line breaks kept. The height below still follows the section's present width.
    const QRect r = fm.boundingRect(QRect(0, 0, INT_MAX / 2, INT_MAX / 2),
                                    textFlags() & ~Qt::TextWordWrap, text);
    return QSize(r.width() + 2 * TextMargin,
                 captionHeight(logicalIndex, sectionSize(logicalIndex)));
}

void GridHeaderView::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    if (!rect.isValid())
        return;
    const GridStyle& heading =
        m_model.styles().item(QString::fromLatin1(GridStyleCollection::Heading));

    // The platform's section first (bevel, pressed state), then the style's
    // colours over it.
    QStyleOptionHeader opt;
    initStyleOption(&opt);
    opt.rect = rect;
    opt.section = logicalIndex;
    // The caption is drawn further down in the heading's font and colour, not by the platform
    // style.
    opt.text.clear();
    style()->drawControl(QStyle::CE_HeaderSection, &opt, painter, this);

    painter->save();
    // Without a background colour the platform's section stays visible. With one, the fill hides
    // its edges, so lines are drawn on the right and bottom; neighbouring sections then share
    // single lines.
    if (heading.backColor().isValid()) {
        painter->fillRect(rect, heading.backColor());
        const QColor line = heading.borderColor().isValid() ? heading.borderColor()
                                                            : palette().color(QPalette::Dark);
        // A pen of width 0 is one pixel wide at any scale.
        painter->setPen(QPen(line, 0));
        painter->drawLine(rect.topRight(), rect.bottomRight());
        painter->drawLine(rect.bottomLeft(), rect.bottomRight());
    }
    painter->setFont(headingFont());
    painter->setPen(heading.foreColor().isValid() ? heading.foreColor()
                                                  : palette().color(QPalette::ButtonText));
    const QRect textRect = rect.adjusted(TextMargin, LineMargin, -TextMargin, -LineMargin);
    // Keeps a caption too long for its section out of the neighbouring ones.
    painter->setClipRect(rect);
    painter->drawText(textRect, textFlags(),
                      m_model.headerData(logicalIndex, Qt::Horizontal).toString());
    painter->restore();
}

void GridHeaderView::refresh()
{
    // Once the current settings are done: the tree view answers a geometry
    // change by laying its rows out, which costs a pass over them.
    if (m_refreshPending)
        return;
    m_refreshPending = true;
    // Several calls before control returns to the event loop lead to one update. With this object
    // as context, Qt drops the call if the header is destroyed first.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before the signals, so that a refresh() they cause is queued and not lost.
            m_refreshPending = false;
            updateGeometry();
            emit geometriesChanged();
            viewport()->update();
        },
        Qt::QueuedConnection);
}

void GridHeaderView::mousePressEvent(QMouseEvent* event)
{
    // Raised before the base class handles the press and left up during the drag, so size changes
    // made by the user can be told from those made by code.
    m_userResizing = true;
    QHeaderView::mousePressEvent(event);
}

void GridHeaderView::mouseReleaseEvent(QMouseEvent* event)
{
    // The base class finishes first, so a resize it makes on release still counts as the user's.
    QHeaderView::mouseReleaseEvent(event);
    m_userResizing = false;
}

void GridHeaderView::mouseDoubleClickEvent(QMouseEvent* event)
{
    // A double click on a section's edge may resize it within the base call, so the flag is raised
    // around that call alone.
    m_userResizing = true;
    QHeaderView::mouseDoubleClickEvent(event);
    m_userResizing = false;
}
