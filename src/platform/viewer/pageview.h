#pragma once

#include "platform/viewer/gridpagelayout.h"

#include <QAbstractScrollArea>
#include <QColor>
#include <QImage>
#include <QString>
#include <list>
#include <memory>

// Shows the pages of a grid's layout, one at a time or several side by side,
// at a zoom. Only the pages in sight are painted, each into an image kept in a
// small cache, so the memory used does not grow with the number of pages.
//
// Page numbers are 0-based. The zoom factor is 1 at the paper's actual size
// on a 96 dpi screen.
class PageView : public QAbstractScrollArea
{
    Q_OBJECT

public:
    enum class ZoomMode
    {
        Fixed,
        FitWidth,
        FitPage
    };

    explicit PageView(QWidget* parent = nullptr);

    void setPages(std::shared_ptr<const GridPageLayout> pages);
    const std::shared_ptr<const GridPageLayout>& pages() const { return m_pages; }
    int pageCount() const;

    int currentPage() const { return m_current; }
    // Brings page into sight; does nothing for a page that does not exist.
    void setCurrentPage(int page);
    // Marks where this text is found on the pages shown (empty: nothing).
    void setHighlight(const QString& text);
    const QString& highlight() const { return m_highlight; }
    // Translucent, so that the text under it stays readable.
    static inline const QColor HighlightColour{255, 220, 0, 110};

    bool multiplePages() const { return m_multiple; }
    void setMultiplePages(bool multiple);
    int pagesAcross() const { return m_multiple ? m_across : 1; }
    void setPagesAcross(int across);

    ZoomMode zoomMode() const { return m_zoomMode; }
    void setZoomMode(ZoomMode mode);
    // A fixed zoom; 1 is actual size.
    void setZoomFactor(double factor);
    // The zoom in effect, the fitted one included.
    double zoomFactor() const;

    // How many page images have been painted since the pages were set, and how
    // many are held now.
    int renderedPageCount() const { return m_renderCount; }
    int cachedPageCount() const { return int(m_cache.size()); }

    static constexpr double MinimumZoom = 0.1;
    static constexpr double MaximumZoom = 8.0;

signals:
    void currentPageChanged(int page);
    void zoomChanged(double factor);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    struct CachedPage
    {
        int page;
        QSize size;
        QImage image;
    };

    QSize pageSize() const; // device-independent pixels at the current zoom
    QSize contentSize() const;
    QRect pageRect(int page) const; // content coordinates
    QPoint contentOffset() const;   // where the content's origin sits in the viewport
    void updateScrollBars();
    void paintHighlight(QPainter& painter, int page, const QRect& pageOnScreen) const;
    void updateCurrentFromScroll();
    const QImage& pageImage(int page, const QSize& size, size_t keep);

    std::shared_ptr<const GridPageLayout> m_pages;
    QString m_highlight;
    int m_current = 0;
    bool m_multiple = false;
    int m_across = 2;
    ZoomMode m_zoomMode = ZoomMode::FitWidth;
    double m_fixedZoom = 1.0;
    double m_lastZoom = 0;
    int m_renderCount = 0;
    bool m_settingPage = false;
    std::list<CachedPage> m_cache; // most recently used first
};
