#pragma once

#include "report/chart/ageingchart.h"

#include <QWidget>

// The ageing chart of the report window's result, in the room the window has:
// beside the result grid when the window is wider than the grid's columns by
// enough for the bars, otherwise below the grid, which then gives up part of
// its height. It is shown while the grid is (unless the user hid it with
// Ctrl+G), and hovering a bar tells its caption, amount and share of the
// total. It takes no focus and no clicks.
class AgeingChartPanel : public QWidget
{
    Q_OBJECT

public:
    // Where the chart sits.
    enum class Placement
    {
        Beside,
        Below
    };

    // window: the report window; grid: the result grid whose visibility it
    // follows and whose room it shares.
    AgeingChartPanel(QWidget* window, QWidget* grid);

    // The figures of the result the grid now holds.
    void setData(Ageing::AgeingChartData data);
    const Ageing::AgeingChartData& data() const { return m_data; }

    // Gives the grid back what the chart took from its rectangle, before the
    // window places or sizes the grid itself (a resize, a run).
    void release();
    // Takes the chart's share of the grid's rectangle again and shows the
    // chart there, or hides it.
    void arrange();

    // Ctrl+G: the user shows or hides the chart; the grid gets its room back.
    void toggleByUser();
    bool hiddenByUser() const { return m_hiddenByUser; }
    Placement placement() const { return m_placement; }

    // The bar under a point of the panel, or -1.
    int barAt(const QPoint& position) const;

    // Pixels the window must have beyond the grid's columns for the chart to
    // go beside the grid.
    static int smallestWidthBeside();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool wanted() const;
    int gridColumnsWidth() const;

    QWidget* m_window;
    QWidget* m_grid;
    Ageing::AgeingChartData m_data;
    bool m_hiddenByUser = false;
    bool m_arranging = false;
    Placement m_placement = Placement::Below;
    // What the chart took from the grid's whole rectangle.
    int m_widthTaken = 0;
    int m_heightTaken = 0;
};
