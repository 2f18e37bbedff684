#include "report/ui/ageingchartpanel.h"

#include "platform/units/twips.h"
#include "report/chart/ageingchartpainter.h"

#include <QEvent>
#include <QHeaderView>
#include <QHelpEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>
#include <QTreeView>
#include <algorithm>
#include <utility>

namespace {

// Twips: the gap between the grid and the chart, and the margin to the
// window's right edge.
constexpr double Gap = 60;
constexpr double Margin = 120;
// Pixels: the least room in which the ten bars and their captions can be
// read, beside the grid and below it.
constexpr int SmallestWidth = 360;
constexpr int SmallestHeight = 150;
// Below the grid the chart takes this share of the grid's height, at most
// LargestHeight pixels, and leaves the grid at least SmallestHeight.
constexpr double ShareBelow = 0.4;
constexpr int LargestHeight = 320;

} // namespace

AgeingChartPanel::AgeingChartPanel(QWidget* window, QWidget* grid)
    : QWidget(window), m_window(window), m_grid(grid)
{
    setObjectName(QStringLiteral("ageingChart"));
    setFocusPolicy(Qt::NoFocus);
    grid->installEventFilter(this);
    hide();
}

int AgeingChartPanel::smallestWidthBeside()
{
    return SmallestWidth;
}

void AgeingChartPanel::setData(Ageing::AgeingChartData data)
{
    m_data = std::move(data);
    arrange();
    update();
}

void AgeingChartPanel::toggleByUser()
{
    m_hiddenByUser = !m_hiddenByUser;
    arrange();
}

bool AgeingChartPanel::wanted() const
{
    return !m_grid->isHidden() && !m_data.isEmpty() && !m_hiddenByUser;
}

// The grid's whole rectangle again, as the window last gave it.
void AgeingChartPanel::release()
{
    if (m_widthTaken == 0 && m_heightTaken == 0)
        return;
    const QRect g = m_grid->geometry();
    m_arranging = true;
    m_grid->setGeometry(g.x(), g.y(), g.width() + m_widthTaken, g.height() + m_heightTaken);
    m_arranging = false;
    m_widthTaken = 0;
    m_heightTaken = 0;
}

// The grid's columns with its frame and vertical scroll bar: what it needs to
// show every column without scrolling.
int AgeingChartPanel::gridColumnsWidth() const
{
    const auto* view = qobject_cast<const QTreeView*>(m_grid);
    if (!view)
        return m_grid->width();
    return view->header()->length() + 2 * view->frameWidth() +
           view->verticalScrollBar()->sizeHint().width();
}

void AgeingChartPanel::arrange()
{
    if (m_arranging)
        return;
    release();
    if (!wanted()) {
        hide();
        return;
    }
    const QRect g = m_grid->geometry();
    const int gap = Twips::toPixels(Gap);
    const int right = m_window->width() - Twips::toPixels(Margin);
    const int gridWidth = std::min(g.width(), gridColumnsWidth());
    const int besideLeft = g.left() + gridWidth + gap;
    QRect chart;
    m_arranging = true;
    if (right - besideLeft >= SmallestWidth) {
        m_placement = Placement::Beside;
        m_widthTaken = g.width() - gridWidth;
        m_grid->resize(gridWidth, g.height());
        chart = QRect(besideLeft, g.top(), right - besideLeft, g.height());
    } else {
        m_placement = Placement::Below;
        const int height = std::clamp(int(g.height() * ShareBelow), SmallestHeight, LargestHeight);
        if (g.height() - height - gap >= SmallestHeight) {
            m_heightTaken = height + gap;
            m_grid->resize(g.width(), g.height() - m_heightTaken);
            chart = QRect(g.left(), g.bottom() + 1 - height, std::min(g.width(), right - g.left()),
                          height);
        }
    }
    m_arranging = false;
    setGeometry(chart);
    setVisible(!chart.isEmpty());
    if (isVisible())
        raise();
}

int AgeingChartPanel::barAt(const QPoint& position) const
{
    const auto columns =
        AgeingChartPainter::barColumns(QRectF(rect()), m_data, const_cast<AgeingChartPanel*>(this));
    for (int i = 0; i < int(columns.size()); ++i)
        if (columns[size_t(i)].contains(QPointF(position)))
            return i;
    return -1;
}

// The grid is shown and hidden explicitly (a query, the preview, clearing):
// the panel follows those steps even while the window itself is not shown.
bool AgeingChartPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_grid &&
        (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent))
        arrange();
    return QWidget::eventFilter(watched, event);
}

bool AgeingChartPanel::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const int bar = barAt(help->pos());
        if (bar < 0) {
            QToolTip::hideText();
            event->ignore();
        } else {
            QToolTip::showText(help->globalPos(), m_data.barDescription(bar), this);
        }
        return true;
    }
    return QWidget::event(event);
}

void AgeingChartPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    AgeingChartPainter::paint(painter, QRectF(rect()), m_data);
}
