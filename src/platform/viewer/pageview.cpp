/*
 * Paints a document's pages in a scrolling view and keeps zoom, scroll bars and current page in
 * step. Sizes flow one way: zoomFactor gives pageSize, which gives contentSize and pageRect, and
 * contentOffset then places the content in the viewport. A change of pages, mode or zoom runs
 * updateScrollBars before it scrolls, since a scroll bar clamps a value to its range. Scrolling
 * comes back through scrollContentsBy, which may move the current page unless m_settingPage is
 * set.
 */
#include "platform/viewer/pageview.h"

#include "platform/units/twips.h"

#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace {

constexpr int Spacing = 12; // pixels around and between pages
// Lower limit of the cache: with a single page in view paintEvent asks for 3 images, and 4 are
// kept.
constexpr size_t MinimumCache = 4;

} // namespace

PageView::PageView(QWidget* parent) : QAbstractScrollArea(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    // Always there, so fitting the width does not flicker the bar on and off.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // paintEvent fills the background itself.
    viewport()->setAutoFillBackground(false);
    horizontalScrollBar()->setSingleStep(20);
    verticalScrollBar()->setSingleStep(20);
}

void PageView::setPages(std::shared_ptr<const GridPageLayout> pages)
{
    m_pages = std::move(pages);
    // Images are looked up by page number and size, which the new pages may share with the old
    // ones.
    m_cache.clear();
    m_renderCount = 0;
    m_current = 0;
    updateScrollBars();
    horizontalScrollBar()->setValue(0);
    verticalScrollBar()->setValue(0);
    viewport()->update();
    // Sent even if page 0 was current before, so that listeners take up the new page count.
    emit currentPageChanged(m_current);
}

int PageView::pageCount() const
{
    return m_pages ? m_pages->pageCount() : 0;
}

void PageView::setCurrentPage(int page)
{
    if (page < 0 || page >= pageCount())
        return;
    const bool changed = page != m_current;
    m_current = page;
    // Keeps updateCurrentFromScroll from replacing the page just set. Near the end the bar stops
    // at its maximum, and the row found from that position may be an earlier one.
    m_settingPage = true;
    if (m_multiple) {
        const QRect rect = pageRect(page);
        // Leaves the gap above the row in sight; for the first row this is 0.
        verticalScrollBar()->setValue(rect.top() - Spacing);
    } else {
        verticalScrollBar()->setValue(0);
    }
    m_settingPage = false;
    viewport()->update();
    if (changed)
        emit currentPageChanged(m_current);
}

void PageView::setMultiplePages(bool multiple)
{
    if (multiple == m_multiple)
        return;
    m_multiple = multiple;
    updateScrollBars();
    setCurrentPage(m_current);
    viewport()->update();
    emit zoomChanged(zoomFactor());
}

void PageView::setPagesAcross(int across)
{
    // At least 1, because contentSize and pageRect divide by it.
    m_across = std::max(1, across);
    updateScrollBars();
    viewport()->update();
}

void PageView::setZoomMode(ZoomMode mode)
{
    m_zoomMode = mode;
    updateScrollBars();
    setCurrentPage(m_current);
    viewport()->update();
    // updateScrollBars reports a factor that differs from the last one; this also tells listeners
    // of a new mode that gives the same factor.
    emit zoomChanged(zoomFactor());
}

void PageView::setZoomFactor(double factor)
{
    m_fixedZoom = std::clamp(factor, MinimumZoom, MaximumZoom);
    setZoomMode(ZoomMode::Fixed);
}

double PageView::zoomFactor() const
{
    if (!m_pages || m_zoomMode == ZoomMode::Fixed)
        return m_fixedZoom;
    const QSizeF paper(Twips::toPixels(m_pages->paperSize().width()),
                       Twips::toPixels(m_pages->paperSize().height()));
    // The gaps keep their width at any zoom, so they come off before dividing. One page across in
    // a viewport 824 wide leaves 824 - 24 = 800 pixels; paper 400 pixels wide then gets zoom 2.
    const int across = pagesAcross();
    const double width = viewport()->width() - (across + 1) * Spacing;
    double zoom = width / (across * paper.width());
    if (m_zoomMode == ZoomMode::FitPage)
        zoom = std::min(zoom, (viewport()->height() - 2.0 * Spacing) / paper.height());
    // A viewport narrower than the gaps gives a negative zoom, which ends up as MinimumZoom.
    return std::clamp(zoom, MinimumZoom, MaximumZoom);
}

QSize PageView::pageSize() const
{
    if (!m_pages)
        return {};
    const double zoom = zoomFactor();
    // At least one pixel each way, so that tiny paper still gives a valid image size and
    // rectangle.
    return QSize(
        std::max(1, int(std::lround(Twips::toPixels(m_pages->paperSize().width()) * zoom))),
        std::max(1, int(std::lround(Twips::toPixels(m_pages->paperSize().height()) * zoom))));
}

QSize PageView::contentSize() const
{
    const int pages = pageCount();
    if (pages == 0)
        return {};
    const QSize page = pageSize();
    if (!m_multiple)
        return QSize(page.width() + 2 * Spacing, page.height() + 2 * Spacing);
    const int across = std::min(m_across, pages);
    // Rounds up: 5 pages, 2 across, take (5 + 1) / 2 = 3 rows.
    const int rows = (pages + m_across - 1) / m_across;
    return QSize(across * page.width() + (across + 1) * Spacing,
                 rows * page.height() + (rows + 1) * Spacing);
}

QRect PageView::pageRect(int page) const
{
    const QSize size = pageSize();
    // Shown singly, each page takes the same place; paintEvent picks which one is drawn there.
    if (!m_multiple)
        return QRect(QPoint(Spacing, Spacing), size);
    // With pages of 100 x 140 and 2 across, page 3 is in column 1 of row 1, at x = 12 + 112 = 124
    // and y = 12 + 152 = 164.
    const int column = page % m_across;
    const int row = page / m_across;
    return QRect(QPoint(Spacing + column * (size.width() + Spacing),
                        Spacing + row * (size.height() + Spacing)),
                 size);
}

QPoint PageView::contentOffset() const
{
    const QSize content = contentSize();
    // Content narrower than the view is centred; content shorter than it stays at the top.
    const int x = content.width() < viewport()->width()
                      ? (viewport()->width() - content.width()) / 2
                      : -horizontalScrollBar()->value();
    const int y = content.height() < viewport()->height() ? 0 : -verticalScrollBar()->value();
    return QPoint(x, y);
}

void PageView::updateScrollBars()
{
    const QSize content = contentSize();
    const QSize view = viewport()->size();
    horizontalScrollBar()->setRange(0, std::max(0, content.width() - view.width()));
    horizontalScrollBar()->setPageStep(view.width());
    verticalScrollBar()->setRange(0, std::max(0, content.height() - view.height()));
    verticalScrollBar()->setPageStep(view.height());
    const double zoom = zoomFactor();
    // A fitted zoom changes with the viewport, without a setter being called, so the change is
    // noticed here.
    if (zoom != m_lastZoom) {
        m_lastZoom = zoom;
        emit zoomChanged(zoom);
    }
}

void PageView::updateCurrentFromScroll()
{
    if (!m_multiple || m_settingPage || pageCount() == 0)
        return;
    // The current page is the first one whose row reaches below the top third of the view.
    const int rowHeight = pageSize().height() + Spacing;
    const int y = verticalScrollBar()->value() + viewport()->height() / 3;
    // With rows of 600, a scroll value of 1000 and a view 600 high, y is 1200 and row is (1200 -
    // 6) / 600 = 1. Two across, that makes page 2 current, unless page 2 or 3 already is: a page
    // chosen within the row is kept.
    const int row = std::max(0, (y - Spacing / 2) / rowHeight);
    const int firstOfRow = std::min(pageCount() - 1, row * m_across);
    if (m_current / m_across != row && firstOfRow != m_current) {
        m_current = firstOfRow;
        emit currentPageChanged(m_current);
    }
}

void PageView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
    // A fitted zoom moves the tops of the rows, so the current page's row is brought back to the
    // top of the view.
    if (m_multiple && m_zoomMode != ZoomMode::Fixed) {
        m_settingPage = true;
        verticalScrollBar()->setValue(pageRect(m_current).top() - Spacing);
        m_settingPage = false;
    }
}

void PageView::scrollContentsBy(int, int)
{
    updateCurrentFromScroll();
    viewport()->update();
}

// Returns the image from the cache, or renders it and puts it in front. The reference points into
// the list and holds until its entry is dropped, so it is for use at once. m_pages must not be
// null; paintEvent returns early when there are no pages.
const QImage& PageView::pageImage(int page, const QSize& size, size_t keep)
{
    for (auto it = m_cache.begin(); it != m_cache.end(); ++it) {
        if (it->page == page && it->size == size) {
            m_cache.splice(m_cache.begin(), m_cache, it);
            return m_cache.front().image;
        }
    }
    const qreal ratio = devicePixelRatioF();
    // Rendered in device pixels: at ratio 2 a page of 400 x 600 becomes an image of 800 x 1200,
    // which the ratio set below makes draw at 400 x 600 again.
    QImage image = m_pages->pageImage(page, (QSizeF(size) * ratio).toSize());
    image.setDevicePixelRatio(ratio);
    ++m_renderCount;
    m_cache.push_front(CachedPage{page, size, std::move(image)});
    while (m_cache.size() > std::max(keep, MinimumCache))
        m_cache.pop_back();
    return m_cache.front().image;
}

void PageView::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    painter.fillRect(event->rect(), palette().color(QPalette::Dark));
    if (pageCount() == 0)
        return;

    const QPoint offset = contentOffset();
    QList<int> visible;
    if (m_multiple) {
        const QSize size = pageSize();
        const int rowHeight = size.height() + Spacing;
        // Scrolled to 1000 with rows of 600 and a view 600 high, the rows are (1000 - 12) / 600 =
        // 1 to 1600 / 600 = 2. The last row may lie past the end, hence the test against pageCount
        // below.
        const int firstRow = std::max(0, (-offset.y() - Spacing) / rowHeight);
        const int lastRow = (-offset.y() + viewport()->height()) / rowHeight;
        for (int row = firstRow; row <= lastRow; ++row) {
            for (int column = 0; column < m_across; ++column) {
                const int page = row * m_across + column;
                if (page < pageCount())
                    visible.append(page);
            }
        }
    } else {
        visible.append(m_current);
    }

    for (int page : std::as_const(visible)) {
        const QRect rect = pageRect(page).translated(offset);
        // The margin of 3 takes in the shadow and the current page's frame, which lie outside the
        // page.
        if (!rect.adjusted(-3, -3, 3, 3).intersects(event->rect()))
            continue;
        painter.fillRect(rect.translated(3, 3), QColor(0, 0, 0, 90)); // a shadow
        // Keeping two more images than are in sight means that no visible page pushes another out
        // during a paint.
        painter.drawImage(rect.topLeft(), pageImage(page, rect.size(), size_t(visible.size()) + 2));
        paintHighlight(painter, page, rect);
        if (m_multiple && page == m_current) {
            painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
            painter.drawRect(rect.adjusted(-1, -1, 1, 1));
        }
    }
}

void PageView::setHighlight(const QString& text)
{
    if (text == m_highlight)
        return;
    m_highlight = text;
    viewport()->update();
}

// Over the page's image, so that the cached images stay as printed.
void PageView::paintHighlight(QPainter& painter, int page, const QRect& pageOnScreen) const
{
    if (m_highlight.isEmpty() || !m_pages)
        return;
    const QSizeF paper = m_pages->paperSize();
    const double sx = pageOnScreen.width() / paper.width();
    const double sy = pageOnScreen.height() / paper.height();
    // Without save and restore the translucent brush would stay set, and the frame paintEvent
    // draws next would fill the whole page.
    painter.save();
    painter.setPen(QPen(QColor(230, 150, 0), 1));
    painter.setBrush(HighlightColour);
    for (const QRectF& r : m_pages->matchRects(page, m_highlight))
        painter.drawRect(QRectF(pageOnScreen.left() + r.left() * sx,
                                pageOnScreen.top() + r.top() * sy, r.width() * sx,
                                r.height() * sy));
    painter.restore();
}

void PageView::keyPressEvent(QKeyEvent* event)
{
    if (!m_multiple) {
        switch (event->key()) {
        case Qt::Key_PageDown:
            // Past either end setCurrentPage ignores the number, so the key does nothing there.
            setCurrentPage(m_current + 1);
            return;
        case Qt::Key_PageUp:
            setCurrentPage(m_current - 1);
            return;
        default:
            break;
        }
    }
    switch (event->key()) {
    case Qt::Key_Home:
        if (event->modifiers() & Qt::ControlModifier) {
            setCurrentPage(0);
            return;
        }
        break;
    case Qt::Key_End:
        if (event->modifiers() & Qt::ControlModifier) {
            setCurrentPage(pageCount() - 1);
            return;
        }
        break;
    default:
        break;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

void PageView::wheelEvent(QWheelEvent* event)
{
    if (event->modifiers() & Qt::ControlModifier) {
        // The steps are reciprocal: 1.0 goes to 1.25 and back to 1.0. Starting from a fitted zoom,
        // this turns it into a fixed one.
        const double step = event->angleDelta().y() > 0 ? 1.25 : 0.8;
        setZoomFactor(zoomFactor() * step);
        event->accept();
        return;
    }
    QAbstractScrollArea::wheelEvent(event);
}
