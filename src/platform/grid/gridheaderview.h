#pragma once

#include <QHeaderView>

class GridModel;

// Column headings in the grid's "Heading" style: its font, colours and
// alignment, captions broken at their line breaks and, with word wrap on, at
// the section's width. The heading is as tall as its tallest caption.
class GridHeaderView : public QHeaderView
{
    Q_OBJECT

public:
    GridHeaderView(GridModel& model, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    // True while the user drags or double-clicks a section edge, so that the
    // grid can tell the user's resizing from its own.
    bool userResizing() const { return m_userResizing; }
    // The style or the captions changed: recompute the height (deferred).
    void refresh();

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    QSize sectionSizeFromContents(int logicalIndex) const override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    int textFlags() const;
    QFont headingFont() const;
    int captionHeight(int logicalIndex, int width) const;

    GridModel& m_model;
    bool m_userResizing = false;
    bool m_refreshPending = false;
};
