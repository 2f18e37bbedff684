#pragma once

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QString>

// What a page of a grid is painted on. GridPageLayout decides every position
// (cells, alignment, elision, rules, bands) and paints through this, so the
// screen, the printer and a PDF written directly all get the same page.
// Lengths are twips with the paper's corner at the origin, y downwards.
class PageCanvas
{
public:
    // The fonts of a page, one per band (GridPageLayout::font gives each).
    enum class Face { Header, Footer, Heading, Group, Cell };
    static constexpr int FaceCount = 5;

    virtual ~PageCanvas() = default;

    virtual void fillRect(const QRectF& rect, const QColor& color) = 0;
    // A ruled line of width twips, with square ends.
    virtual void drawLine(const QPointF& from, const QPointF& to, const QColor& color,
                          double width) = 0;
    virtual void drawRect(const QRectF& rect, const QColor& color, double width) = 0;
    // Black text starting at origin on its baseline, its width multiplied by xScale.
    virtual void drawText(Face face, const QPointF& origin, const QString& text,
                          double xScale = 1) = 0;
    // The text's advance in face. It may be an estimate when it is well within
    // room, never when it is near room or past it.
    virtual double advance(Face face, const QString& text, double room) = 0;
    // The text cut with an ellipsis to fit width, as QFontMetricsF cuts it.
    virtual QString elidedText(Face face, const QString& text, double width) = 0;
};
