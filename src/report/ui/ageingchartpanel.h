#pragma once

#include "report/core/ageingchart.h"

#include <QWidget>

// The ageing chart of the report window's result, in the free room of the top
// band: right of the company-group list, above the result grid, as wide as
// the window allows. It is shown while the grid is (given room for the bars),
// and hovering a bar tells its caption, amount and share of the total. It
// takes no focus and no clicks.
class AgeingChartPanel : public QWidget
{
    Q_OBJECT

public:
    // window: the report window; leftNeighbour: the control the panel sits
    // right of; grid: the result grid whose visibility it follows.
    AgeingChartPanel(QWidget* window, QWidget* leftNeighbour, QWidget* grid);

    // The figures of the result the grid now holds.
    void setData(Ageing::AgeingChartData data);
    const Ageing::AgeingChartData& data() const { return m_data; }

    // The bar under a point of the panel, or -1.
    int barAt(const QPoint& position) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void place();
    void followGrid();

    QWidget* m_window;
    QWidget* m_leftNeighbour;
    QWidget* m_grid;
    Ageing::AgeingChartData m_data;
};
