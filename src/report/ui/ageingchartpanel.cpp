#include "report/ui/ageingchartpanel.h"

#include "platform/units/twips.h"
#include "report/core/ageingchartpainter.h"

#include <QEvent>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>
#include <utility>

namespace {

// Twips: the margin to the neighbour and to the window's right edge, the top
// of the band (that of the filter frames) and the gap above the grid.
constexpr double Margin = 120;
constexpr double BandTop = 45;
constexpr double GapAboveGrid = 60;
// Pixels: narrower than this, as in a window of about its designed size, the
// ten bars could not be told apart and the panel stays hidden.
constexpr int SmallestWidth = 160;

} // namespace

AgeingChartPanel::AgeingChartPanel(QWidget* window, QWidget* leftNeighbour, QWidget* grid)
    : QWidget(window), m_window(window), m_leftNeighbour(leftNeighbour), m_grid(grid)
{
    setObjectName(QStringLiteral("ageingChart"));
    setFocusPolicy(Qt::NoFocus);
    window->installEventFilter(this);
    grid->installEventFilter(this);
    place();
    hide();
}

void AgeingChartPanel::setData(Ageing::AgeingChartData data)
{
    m_data = std::move(data);
    followGrid();
    update();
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
    if (watched == m_window && event->type() == QEvent::Resize) {
        place();
        followGrid();
    }
    else if (watched == m_grid &&
             (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent))
        followGrid();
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

void AgeingChartPanel::place()
{
    const int left = m_leftNeighbour->geometry().right() + 1 + Twips::toPixels(Margin);
    const int top = Twips::toPixels(BandTop);
    const int right = m_window->width() - Twips::toPixels(Margin);
    const int bottom = m_grid->geometry().top() - Twips::toPixels(GapAboveGrid);
    setGeometry(left, top, std::max(0, right - left), std::max(0, bottom - top));
}

void AgeingChartPanel::followGrid()
{
    setVisible(!m_grid->isHidden() && !m_data.isEmpty() && width() >= SmallestWidth);
}
