/*
 * Puts a toolbar, a page list and a find bar around a PageView, and adds page history, searching,
 * copying and printing. The view holds the document, the current page and the zoom; the widgets
 * here send requests to it and are refreshed from its signals by updateNavigation and
 * updateZoomBox. Both block the signals of the box they fill, so a refresh does not come back as a
 * request. Jumps to a page go through showPage, which records them for back and forward. The tools
 * live in m_tools by position, and applyTool carries a position's state over to its action.
 */
#include "platform/viewer/visualizador.h"

#include "platform/dataaccess/apperror.h"
#include "platform/viewer/gridpdf.h"
#include "platform/viewer/pageview.h"

#include <QAbstractListModel>
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QBoxLayout>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QWidgetAction>
#include <cmath>

// Pages are shown by PageView rather than QPrintPreviewWidget: the latter records
// every page of the document on each update and keeps them all, which for a detail
// of tens of thousands of lines costs time before the first page and memory in
// proportion to the pages. PageView paints only the pages in sight.

// "Página 1", "Página 2", ... for the page list, made as they are shown.
class PageListModel : public QAbstractListModel
{
public:
    using QAbstractListModel::QAbstractListModel;

    // The reset makes the list view drop its rows and current index; no text is stored per page,
    // so a large count costs nothing here.
    void setPageCount(int count)
    {
        beginResetModel();
        m_count = count;
        endResetModel();
    }
    int rowCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : m_count;
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role == Qt::DisplayRole && index.isValid())
            return QStringLiteral("Página %1").arg(index.row() + 1);
        return {};
    }

private:
    int m_count = 0;
};

namespace {

constexpr double PrintCopyDpi = 150;
// In ascending order, which zoomBy relies on when it looks for the nearest step. The ends match
// PageView's MinimumZoom and MaximumZoom.
const double ZoomSteps[] = {0.1, 0.25, 0.5, 0.75, 1.0, 1.25, 1.5, 2.0, 3.0, 4.0, 6.0, 8.0};

// Small line drawings for the tools, so the toolbar does not depend on an icon theme.
enum class Glyph
{
    PageList,
    Print,
    Copy,
    Find,
    SinglePage,
    MultiplePages,
    ZoomOut,
    ZoomIn,
    Previous,
    Next,
    Back,
    Forward
};

// Draws the glyphs on a 32-pixel square: pages, a magnifier, page turns, arrows.
class GlyphPainter
{
public:
    // Starts painting on the pixmap at once and goes on until destroyed, so the pixmap must
    // outlive this object.
    GlyphPainter(QPixmap& pixmap, const QColor& ink) : m_painter(&pixmap), m_ink(ink)
    {
        m_painter.setRenderHint(QPainter::Antialiasing);
        m_painter.setPen(QPen(ink, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    }

    void draw(Glyph glyph)
    {
        switch (glyph) {
        case Glyph::PageList:
            page(QRectF(4, 4, 10, 24));
            for (int y : {8, 14, 20})
                m_painter.drawLine(QPointF(18, y), QPointF(28, y));
            break;
        case Glyph::Print:
            page(QRectF(9, 4, 14, 9));
            m_painter.drawRoundedRect(QRectF(4, 12, 24, 11), 2, 2);
            // Drawn last, so that its white fill covers the lower edge of the printer's body.
            page(QRectF(9, 19, 14, 9));
            break;
        case Glyph::Copy:
            page(QRectF(5, 4, 15, 18));
            // The second sheet hides the corner of the first, which makes them look stacked.
            page(QRectF(12, 10, 15, 18));
            break;
        case Glyph::Find:
            magnifier(0);
            break;
        case Glyph::SinglePage:
            page(QRectF(8, 4, 16, 24));
            break;
        case Glyph::MultiplePages:
            for (const QPointF corner :
                 {QPointF(3, 4), QPointF(17, 4), QPointF(3, 17), QPointF(17, 17)})
                page(QRectF(corner, QSizeF(12, 11)));
            break;
        case Glyph::ZoomOut:
            magnifier(-1);
            break;
        case Glyph::ZoomIn:
            magnifier(+1);
            break;
        case Glyph::Previous:
            triangle(false);
            break;
        case Glyph::Next:
            triangle(true);
            break;
        case Glyph::Back:
            arrow(false);
            break;
        case Glyph::Forward:
            arrow(true);
            break;
        }
    }

private:
    // Filled white to cover what lies beneath. The brush is reset afterwards, because the
    // magnifier and the printer's body are drawn as outlines and would be filled otherwise.
    void page(const QRectF& r)
    {
        m_painter.setBrush(Qt::white);
        m_painter.drawRect(r);
        m_painter.setBrush(Qt::NoBrush);
    }

    // sign: 0 plain, -1 with a minus, +1 with a plus.
    void magnifier(int sign)
    {
        m_painter.drawEllipse(QRectF(5, 5, 16, 16));
        m_painter.drawLine(QPointF(19, 19), QPointF(27, 27));
        if (sign != 0)
            m_painter.drawLine(QPointF(9, 13), QPointF(17, 13));
        if (sign > 0)
            m_painter.drawLine(QPointF(13, 9), QPointF(13, 17));
    }

    void triangle(bool right)
    {
        // The two directions mirror each other about the middle of the 32-pixel square: x = 11
        // becomes 21, and 23 becomes 9.
        QPainterPath path;
        path.moveTo(right ? 11 : 21, 7);
        path.lineTo(right ? 23 : 9, 16);
        path.lineTo(right ? 11 : 21, 25);
        path.closeSubpath();
        m_painter.fillPath(path, m_ink);
    }

    void arrow(bool right)
    {
        // Mirrored as in triangle, each x becoming 32 - x.
        const double tip = right ? 27 : 5, tail = right ? 5 : 27, head = right ? 19 : 13;
        m_painter.drawLine(QPointF(tail, 16), QPointF(tip, 16));
        m_painter.drawLine(QPointF(head, 8), QPointF(tip, 16));
        m_painter.drawLine(QPointF(head, 24), QPointF(tip, 16));
    }

    QPainter m_painter;
    QColor m_ink;
};

QIcon glyphIcon(Glyph glyph, const QColor& ink)
{
    QPixmap pixmap(QSize(32, 32));
    pixmap.fill(Qt::transparent);
    {
        // The inner scope ends the painter before the pixmap is handed to the icon; a pixmap
        // should not be copied while it is being painted on.
        GlyphPainter painter(pixmap, ink);
        painter.draw(glyph);
    }
    return QIcon(pixmap);
}

QString zoomText(double factor)
{
    // Rounded to whole percent for display, so 1.254 shows as 125%.
    return QStringLiteral("%1%").arg(std::lround(factor * 100));
}

} // namespace

// Builds the parts in the order they need each other: the view and the page list come before
// createTools, which connects actions to them, and the view's signals are connected once the boxes
// they refresh exist.
Visualizador::Visualizador(QWidget* parent)
    : QWidget(parent), m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    // The default way to report a printing error; setErrorHandler replaces it.
    m_errorHandler = [this](const AppError& error) {
        QMessageBox::critical(
            this, QString(),
            QStringLiteral("Erro %1\n\n%2").arg(error.number()).arg(error.description()));
    };

    m_view = new PageView(this);
    m_toolBar = new QToolBar(this);
    m_toolBar->setIconSize(QSize(20, 20));
    m_pageListModel = new PageListModel(this);
    m_pageList = new QListView(this);
    m_pageList->setModel(m_pageListModel);
    // Lets the view take one row's size for the rest, which matters with thousands of pages.
    m_pageList->setUniformItemSizes(true);
    m_pageList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pageList->hide();

    createFindBar();

    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->addWidget(m_pageList);
    splitter->addWidget(m_view);
    // Extra width goes to the pages, not to the list.
    splitter->setStretchFactor(1, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_toolBar);
    layout->addWidget(m_findBar);
    layout->addWidget(splitter, 1);

    createTools();

    // The toolbar is refreshed first, so that receivers of the signal find it up to date.
    connect(m_view, &PageView::currentPageChanged, this, [this](int page) {
        updateNavigation();
        emit currentPageChanged(page);
    });
    connect(m_view, &PageView::zoomChanged, this, &Visualizador::updateZoomBox);
    // A click goes through showPage and so enters the history. Setting the current index in
    // updateNavigation does not emit clicked, so the two do not chase each other.
    connect(m_pageList, &QListView::clicked, this,
            [this](const QModelIndex& index) { showPage(index.row()); });
    updateNavigation();
}

// Defined here, where QPrinter is a complete type, as the unique_ptr needs to delete it.
Visualizador::~Visualizador() = default;

// The find bar, hidden until asked for.
void Visualizador::createFindBar()
{
    m_findBar = new QWidget(this);
    auto* findLayout = new QHBoxLayout(m_findBar);
    findLayout->setContentsMargins(4, 2, 4, 2);
    m_findText = new QLineEdit(m_findBar);
    m_findText->setObjectName(QStringLiteral("findText"));
    m_findText->setClearButtonEnabled(true);
    auto* findNext = new QPushButton(QStringLiteral("Procurar seguinte"), m_findBar);
    // Enter in the find box searches once; the viewer may sit in a dialog,
    // whose default button must not be this one.
    findNext->setAutoDefault(false);
    m_findStatus = new QLabel(m_findBar);
    auto* findClose = new QToolButton(m_findBar);
    findClose->setText(QStringLiteral("×"));
    findClose->setAutoRaise(true);
    findLayout->addWidget(new QLabel(QStringLiteral("Procurar:"), m_findBar));
    findLayout->addWidget(m_findText, 1);
    findLayout->addWidget(findNext);
    findLayout->addWidget(m_findStatus, 1);
    findLayout->addWidget(findClose);
    m_findBar->hide();
    auto runFind = [this] { find(m_findText->text()); };
    connect(m_findText, &QLineEdit::returnPressed, this, runFind);
    connect(findNext, &QPushButton::clicked, this, runFind);
    // Closing takes two connections: one hides the bar, the other removes the marks from the
    // pages. The last text searched for is kept, so searching for it again goes on from the
    // following page.
    connect(findClose, &QToolButton::clicked, m_findBar, &QWidget::hide);
    connect(findClose, &QToolButton::clicked, this, [this] { m_view->setHighlight(QString()); });
}

// Adds a tool at the end of the toolbar and files it under position, which must be a valid index
// of m_tools. The order of the calls, not position, decides where the button appears. Action and
// tooltip are stored before applyTool, which reads them.
void Visualizador::addButton(int position, const QIcon& icon, const QString& tooltip)
{
    auto* action = new QAction(icon, QString(), this);
    m_toolBar->addAction(action);
    m_tools[position].action = action;
    m_tools[position].tooltip = tooltip;
    // A tool button shows its action's text without "&" and "...": the caption is
    // put back, whole, after every change of the action.
    connect(action, &QAction::changed, this, [this, position] { showCaption(position); });
    applyTool(position);
}

// Writes the caption straight to the button, bypassing the action's own text handling. An empty
// caption leaves the icon alone.
void Visualizador::showCaption(int position)
{
    const ToolState& tool = m_tools[position];
    auto* button = qobject_cast<QToolButton*>(m_toolBar->widgetForAction(tool.action));
    if (!button)
        return;
    button->setToolButtonStyle(tool.caption.isEmpty() ? Qt::ToolButtonIconOnly
                                                      : Qt::ToolButtonTextBesideIcon);
    // The comparison spares a needless update, since this runs after each change of the action,
    // including being enabled or disabled.
    if (!tool.caption.isEmpty() && button->text() != tool.caption)
        button->setText(tool.caption);
}

void Visualizador::addSeparator(int position)
{
    // Separators take up positions too, so they can be hidden through setToolEnabled like the
    // tools.
    m_tools[position].action = m_toolBar->addSeparator();
}

void Visualizador::createTools()
{
    // Has to come before the first tool is added, as the helpers index into m_tools.
    m_tools.resize(ToolCount);
    const QColor ink = palette().color(QPalette::ButtonText);

    addButton(ToolPageList, glyphIcon(Glyph::PageList, ink), QStringLiteral("Lista de páginas"));
    addSeparator(ToolSeparator1);
    addButton(ToolPrint, glyphIcon(Glyph::Print, ink), QStringLiteral("Imprimir"));
    addSeparator(ToolSeparator3);
    addButton(ToolCopy, glyphIcon(Glyph::Copy, ink), QStringLiteral("Copiar"));
    addSeparator(ToolSeparator5);
    addButton(ToolFind, glyphIcon(Glyph::Find, ink), QStringLiteral("Procurar"));
    addSeparator(ToolSeparator7);
    addButton(ToolSinglePage, glyphIcon(Glyph::SinglePage, ink), QStringLiteral("Página simples"));
    addButton(ToolMultiplePages, glyphIcon(Glyph::MultiplePages, ink),
              QStringLiteral("Páginas múltiplas"));
    addSeparator(ToolSeparator10);
    addButton(ToolZoomOut, glyphIcon(Glyph::ZoomOut, ink), QStringLiteral("Diminuir"));
    addButton(ToolZoomIn, glyphIcon(Glyph::ZoomIn, ink), QStringLiteral("Aumentar"));
    createZoomBox();
    addSeparator(ToolSeparator14);
    addButton(ToolPreviousPage, glyphIcon(Glyph::Previous, ink), QStringLiteral("Página anterior"));
    addButton(ToolNextPage, glyphIcon(Glyph::Next, ink), QStringLiteral("Página seguinte"));
    createPageBox();
    addSeparator(ToolSeparator18);
    addButton(ToolBack, glyphIcon(Glyph::Back, ink), QStringLiteral("Recuar"));
    addButton(ToolForward, glyphIcon(Glyph::Forward, ink), QStringLiteral("Avançar"));

    // Last, because it uses the actions of tools from one end of the bar to the other.
    connectTools();
}

void Visualizador::createZoomBox()
{
    m_zoomBox = new QComboBox(m_toolBar);
    m_zoomBox->setEditable(true);
    // A zoom typed by the user is applied but does not become an item of the list.
    m_zoomBox->setInsertPolicy(QComboBox::NoInsert);
    // These two must stay at indexes 0 and 1, where updateZoomBox selects them. The data of each
    // item is what setZoom takes: a special value here, a percentage below.
    m_zoomBox->addItem(QStringLiteral("Largura da página"), ZoomPageWidth);
    m_zoomBox->addItem(QStringLiteral("Página inteira"), ZoomWholePage);
    for (int percent : {25, 50, 75, 100, 125, 150, 200, 300, 400})
        m_zoomBox->addItem(QStringLiteral("%1%").arg(percent), double(percent));
    m_zoomBox->setMinimumContentsLength(12);
    m_zoomBox->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_tools[ToolZoomBox].action = m_toolBar->addWidget(m_zoomBox);
    m_tools[ToolZoomBox].tooltip = QStringLiteral("Zoom");
    applyTool(ToolZoomBox);
    // Picking an item and pressing Return in the edit field take the same path.
    connect(m_zoomBox, &QComboBox::activated, this, [this] { zoomBoxActivated(); });
    connect(m_zoomBox->lineEdit(), &QLineEdit::returnPressed, this, [this] { zoomBoxActivated(); });
}

void Visualizador::createPageBox()
{
    m_pageBox = new QSpinBox(m_toolBar);
    m_pageBox->setRange(1, 1);
    // The value is reported when typing is finished, so entering 25 does not go to page 2 on the
    // way.
    m_pageBox->setKeyboardTracking(false);
    m_pageBox->setAlignment(Qt::AlignRight);
    m_tools[ToolPageBox].action = m_toolBar->addWidget(m_pageBox);
    m_tools[ToolPageBox].tooltip = QStringLiteral("Página");
    applyTool(ToolPageBox);
    // The box counts from 1, pages from 0. The comparison avoids a jump to the page already shown.
    connect(m_pageBox, &QSpinBox::valueChanged, this, [this](int value) {
        if (value - 1 != currentPage())
            showPage(value - 1);
    });
}

void Visualizador::connectTools()
{
    QAction* pageList = m_tools[ToolPageList].action;
    pageList->setCheckable(true);
    // toggled rather than triggered, because setToolEnabled unchecks the action in code and the
    // list has to follow that as well.
    connect(pageList, &QAction::toggled, m_pageList, &QWidget::setVisible);
    connect(m_tools[ToolPrint].action, &QAction::triggered, this, &Visualizador::print);
    connect(m_tools[ToolCopy].action, &QAction::triggered, this, &Visualizador::copyPage);
    connect(m_tools[ToolFind].action, &QAction::triggered, this, &Visualizador::showFindBar);

    // An action group is exclusive by default, so checking one layout unchecks the other.
    auto* layoutGroup = new QActionGroup(this);
    QAction* single = m_tools[ToolSinglePage].action;
    QAction* multiple = m_tools[ToolMultiplePages].action;
    single->setCheckable(true);
    multiple->setCheckable(true);
    layoutGroup->addAction(single);
    layoutGroup->addAction(multiple);
    // Matches the single-page layout PageView starts with. setChecked does not emit triggered, so
    // the view is not asked to change.
    single->setChecked(true);
    connect(single, &QAction::triggered, this, [this] { m_view->setMultiplePages(false); });
    connect(multiple, &QAction::triggered, this, [this] { m_view->setMultiplePages(true); });

    connect(m_tools[ToolZoomOut].action, &QAction::triggered, this, [this] { zoomBy(-1); });
    connect(m_tools[ToolZoomIn].action, &QAction::triggered, this, [this] { zoomBy(+1); });
    connect(m_tools[ToolPreviousPage].action, &QAction::triggered, this,
            &Visualizador::previousPage);
    connect(m_tools[ToolNextPage].action, &QAction::triggered, this, &Visualizador::nextPage);
    connect(m_tools[ToolBack].action, &QAction::triggered, this, &Visualizador::back);
    connect(m_tools[ToolForward].action, &QAction::triggered, this, &Visualizador::forward);
}

// Brings the action at position in line with its ToolState. Disabling a tool in this sense removes
// it from the bar; greying it out is left to updateNavigation and updateZoomBox, which go by the
// document and the zoom.
void Visualizador::applyTool(int position)
{
    ToolState& tool = m_tools[position];
    if (!tool.action)
        return;
    tool.action->setVisible(tool.enabled);
    if (tool.action->isSeparator())
        return;
    tool.action->setText(tool.caption);
    tool.action->setToolTip(tool.tooltip);
    // For the zoom and page boxes the tooltip has to be set on the widget itself. They have no
    // tool button, so there is no caption to show.
    if (auto* widgetAction = qobject_cast<QWidgetAction*>(tool.action)) {
        if (QWidget* widget = widgetAction->defaultWidget())
            widget->setToolTip(tool.tooltip);
        return;
    }
    // Called directly as well, because the action emits changed when a property really changes,
    // and the button style must be right even if none did.
    showCaption(position);
    // While the toolbar is being built this returns at once, until the last tool is there.
    updateNavigation();
}

// Null for a position out of range. The other tool accessors check the same way: getters return an
// empty string or false, and setters do nothing.
QAction* Visualizador::toolAction(int position) const
{
    return position >= 0 && position < m_tools.size() ? m_tools[position].action : nullptr;
}

QString Visualizador::toolCaption(int position) const
{
    return position >= 0 && position < m_tools.size() ? m_tools[position].caption : QString();
}

void Visualizador::setToolCaption(int position, const QString& caption)
{
    if (position < 0 || position >= m_tools.size())
        return;
    m_tools[position].caption = caption;
    applyTool(position);
}

QString Visualizador::toolTooltip(int position) const
{
    return position >= 0 && position < m_tools.size() ? m_tools[position].tooltip : QString();
}

void Visualizador::setToolTooltip(int position, const QString& tooltip)
{
    if (position < 0 || position >= m_tools.size())
        return;
    m_tools[position].tooltip = tooltip;
    applyTool(position);
}

bool Visualizador::isToolEnabled(int position) const
{
    return position >= 0 && position < m_tools.size() && m_tools[position].enabled;
}

void Visualizador::setToolEnabled(int position, bool enabled)
{
    if (position < 0 || position >= m_tools.size())
        return;
    m_tools[position].enabled = enabled;
    // Unchecking hides the page list along with its button; otherwise it would stay open without a
    // way to close it.
    if (!enabled && position == ToolPageList)
        m_tools[position].action->setChecked(false);
    applyTool(position);
}

void Visualizador::setDocument(std::shared_ptr<const GridPageLayout> pages)
{
    // Cleared before setPages, which emits currentPageChanged and so runs updateNavigation: with
    // index -1, canGoBack and canGoForward answer false instead of going by the old document's
    // pages.
    m_history.clear();
    m_historyIndex = -1;
    m_lastFind.clear();
    m_findStatus->clear();
    m_view->setHighlight(QString());
    m_view->setPages(std::move(pages));
    m_pageListModel->setPageCount(pageCount());
    // The history starts with the page shown first, so that the first jump has a page to come back
    // to.
    m_history.append(currentPage());
    m_historyIndex = 0;
    // Needed again, because the call made during setPages came before the page list and the
    // history were filled.
    updateNavigation();
}

const std::shared_ptr<const GridPageLayout>& Visualizador::document() const
{
    return m_view->pages();
}

int Visualizador::pageCount() const
{
    return m_view->pageCount();
}

int Visualizador::currentPage() const
{
    return m_view->currentPage();
}

// Stays owned by this widget. Settings made on it are what the print dialog starts from, apart
// from the paper when m_useSourcePrinter is set.
QPrinter* Visualizador::printer() const
{
    return m_printer.get();
}

void Visualizador::setErrorHandler(std::function<void(const AppError&)> handler)
{
    // An empty function is allowed; printTo then drops the error.
    m_errorHandler = std::move(handler);
}

// Takes a percentage or one of the two special values, which are compared first because they stand
// for a mode and not a size. 150 becomes factor 1.5, limited by the view to its range; other
// values that are not positive are ignored.
void Visualizador::setZoom(double zoom)
{
    if (zoom == ZoomPageWidth)
        m_view->setZoomMode(PageView::ZoomMode::FitWidth);
    else if (zoom == ZoomWholePage)
        m_view->setZoomMode(PageView::ZoomMode::FitPage);
    else if (zoom > 0)
        m_view->setZoomFactor(zoom / 100.0);
}

// The counterpart of setZoom: for a fitted zoom it returns the special value, not the percentage
// in effect.
double Visualizador::zoom() const
{
    switch (m_view->zoomMode()) {
    case PageView::ZoomMode::FitWidth:
        return ZoomPageWidth;
    case PageView::ZoomMode::FitPage:
        return ZoomWholePage;
    case PageView::ZoomMode::Fixed:
        break;
    }
    return m_view->zoomFactor() * 100.0;
}

// Goes to the next step above or below the zoom in effect, which need not be a step itself: from a
// fitted 1.1, zooming in gives 1.25 and zooming out 1.0. The result is a fixed zoom. With no step
// left, the factor stays as it is.
void Visualizador::zoomBy(int direction)
{
    const double current = m_view->zoomFactor();
    double next = current;
    if (direction > 0) {
        for (double step : ZoomSteps) {
            // The tolerance of a thousandth keeps a rounding difference from making the current
            // step count as the next one.
            if (step > current * 1.001) {
                next = step;
                break;
            }
        }
    } else {
        for (auto it = std::rbegin(ZoomSteps); it != std::rend(ZoomSteps); ++it) {
            if (*it < current * 0.999) {
                next = *it;
                break;
            }
        }
    }
    m_view->setZoomFactor(next);
}

void Visualizador::zoomBoxActivated()
{
    // The text is compared rather than the current index, because after typing the index need not
    // belong to what the field shows.
    const int index = m_zoomBox->findText(m_zoomBox->currentText());
    if (index >= 0) {
        setZoom(m_zoomBox->itemData(index).toDouble());
        return;
    }
    QString text = m_zoomBox->currentText().trimmed();
    text.remove(QLatin1Char('%'));
    bool ok = false;
    // Read by the default locale, so where the comma is the decimal mark "87,5%" gives 87.5.
    const double percent = QLocale().toDouble(text, &ok);
    if (ok && percent > 0)
        setZoom(percent);
    else
        updateZoomBox(m_view->zoomFactor());
}

void Visualizador::updateZoomBox(double factor)
{
    const QSignalBlocker blocker(m_zoomBox);
    switch (m_view->zoomMode()) {
    case PageView::ZoomMode::FitWidth:
        m_zoomBox->setCurrentIndex(0);
        break;
    case PageView::ZoomMode::FitPage:
        m_zoomBox->setCurrentIndex(1);
        break;
    case PageView::ZoomMode::Fixed:
        // No item is current for a fixed zoom, even if one has the same percentage. Clearing the
        // index also empties the edit field, so the text is set after it.
        m_zoomBox->setCurrentIndex(-1);
        m_zoomBox->setEditText(zoomText(factor));
        break;
    }
    if (!m_tools[ToolZoomIn].action || !m_tools[ToolZoomOut].action)
        return;
    const bool usable = pageCount() > 0;
    // At the limits the button is greyed. The margin is there because a factor reached by
    // multiplying may miss the limit by a rounding error.
    m_tools[ToolZoomIn].action->setEnabled(usable && factor < PageView::MaximumZoom * 0.999);
    m_tools[ToolZoomOut].action->setEnabled(usable && factor > PageView::MinimumZoom * 1.001);
}

// Sets page box, buttons and page list from the view's state. It is called after each change of
// page, history or document, and can be repeated without harm since it changes none of these. The
// forward tool is the last one created, so once its action exists the others do too.
void Visualizador::updateNavigation()
{
    if (!m_pageBox || !m_tools[ToolForward].action)
        return; // still creating the tools
    const int pages = pageCount();
    const int page = currentPage();
    {
        // setRange alone can change the value: going from page 50 to a document of 3 pages would
        // clamp the box to 3, and its signal would open that page.
        const QSignalBlocker blocker(m_pageBox);
        // Without pages the box shows 1 / 1, as its range cannot be empty.
        m_pageBox->setRange(1, std::max(1, pages));
        m_pageBox->setSuffix(QStringLiteral(" / %1").arg(std::max(1, pages)));
        m_pageBox->setValue(page + 1);
    }
    m_tools[ToolPreviousPage].action->setEnabled(page > 0);
    m_tools[ToolNextPage].action->setEnabled(page + 1 < pages);
    m_tools[ToolBack].action->setEnabled(canGoBack());
    m_tools[ToolForward].action->setEnabled(canGoForward());
    for (int tool : {ToolPrint, ToolCopy, ToolFind})
        m_tools[tool].action->setEnabled(pages > 0);
    if (m_pageList->isVisible() && pages > 0)
        m_pageList->setCurrentIndex(m_pageListModel->index(page, 0));
}

void Visualizador::recordCurrent()
{
    // A page reached by scrolling counts as visited once the user moves on from it.
    if (m_historyIndex < 0 || m_history[m_historyIndex] != currentPage()) {
        // Entries ahead of the current one are dropped, as in a browser. With history 0, 5 at
        // index 1 and the view scrolled to page 7, the history becomes 0, 5, 7 at index 2.
        m_history.resize(m_historyIndex + 1);
        m_history.append(currentPage());
        m_historyIndex = int(m_history.size()) - 1;
    }
}

// Goes to a page and records the jump; numbers out of range are ignored, which lets nextPage and
// previousPage pass theirs unchecked. The history is updated before the view moves, because the
// view's signal runs updateNavigation, which compares the two.
void Visualizador::showPage(int page)
{
    if (page < 0 || page >= pageCount())
        return;
    recordCurrent();
    if (page != currentPage()) {
        m_history.resize(m_historyIndex + 1);
        m_history.append(page);
        m_historyIndex = int(m_history.size()) - 1;
    }
    // Also called for the page already current, to scroll it back into place.
    m_view->setCurrentPage(page);
    // The view emits nothing if the page stays the same, yet recordCurrent may have changed the
    // history.
    updateNavigation();
}

void Visualizador::nextPage()
{
    showPage(currentPage() + 1);
}

void Visualizador::previousPage()
{
    showPage(currentPage() - 1);
}

bool Visualizador::canGoBack() const
{
    if (m_historyIndex < 0)
        return false;
    // Even at the first entry there is a way back if the user has scrolled away from it.
    return m_historyIndex > 0 || m_history[m_historyIndex] != currentPage();
}

bool Visualizador::canGoForward() const
{
    return m_historyIndex >= 0 && m_historyIndex + 1 < m_history.size();
}

void Visualizador::back()
{
    if (!canGoBack())
        return;
    recordCurrent();
    // Stays at 0 or above: either the index was above 0, or recordCurrent has just appended a
    // page. With history 0 and the view scrolled to page 3, the history becomes 0, 3, the view
    // returns to 0, and forward leads to 3 again.
    --m_historyIndex;
    m_view->setCurrentPage(m_history[m_historyIndex]);
    updateNavigation();
}

void Visualizador::forward()
{
    if (!canGoForward())
        return;
    // The page being left is not recorded here, since recordCurrent would cut off the very entries
    // this moves to.
    ++m_historyIndex;
    m_view->setCurrentPage(m_history[m_historyIndex]);
    updateNavigation();
}

void Visualizador::showFindBar()
{
    m_findBar->show();
    m_findText->setFocus();
    // Typing then replaces the previous text, while Return repeats the search.
    m_findText->selectAll();
}

// Searches from the current page, or from the one after it when the text is the same as last time
// apart from case, so that repeating a search moves on. Returns whether a page was found; without
// a document or text it does nothing.
bool Visualizador::find(const QString& text)
{
    const auto& pages = document();
    if (!pages || pageCount() == 0 || text.isEmpty())
        return false;
    // Has to be worked out before m_lastFind is overwritten.
    const bool again = text.compare(m_lastFind, Qt::CaseInsensitive) == 0;
    m_lastFind = text;
    // Wraps at the end: from page 9 of 10 a repeated search starts at (9 + 1) % 10 = 0.
    const int from = again ? (currentPage() + 1) % pageCount() : currentPage();
    const int found = pages->findPage(text, from);
    if (found < 0) {
        m_findStatus->setText(QStringLiteral("Texto não encontrado."));
        m_view->setHighlight(QString());
        return false;
    }
    m_view->setHighlight(text);
    m_findStatus->setText(QStringLiteral("Encontrado na página %1.").arg(found + 1));
    // Through showPage, so that back returns to where the search began.
    showPage(found);
    return true;
}

void Visualizador::copyPage()
{
    const auto& pages = document();
    if (!pages || pageCount() == 0)
        return;
    const int page = currentPage();
    // There are 1440 twips to an inch, so at 150 dpi a page 12240 twips wide becomes 1275 pixels
    // wide.
    const double pixelsPerTwip = PrintCopyDpi / 1440.0;
    const QSize size(int(std::lround(pages->paperSize().width() * pixelsPerTwip)),
                     int(std::lround(pages->paperSize().height() * pixelsPerTwip)));
    // Offers image and text together, and the program pasting takes the one it can use. The
    // clipboard becomes the owner of the object.
    auto* mime = new QMimeData;
    mime->setImageData(pages->pageImage(page, size));
    mime->setText(pages->pageText(page));
    QGuiApplication::clipboard()->setMimeData(mime);
}

void Visualizador::print()
{
    const auto& pages = document();
    if (!pages || pageCount() == 0)
        return;
    // The document's paper and orientation are preset before the dialog opens, so the user sees
    // them there and can still change them.
    if (m_useSourcePrinter) {
        m_printer->setPageSize(pages->settings().pageSize);
        m_printer->setPageOrientation(pages->settings().orientation);
    }
    // The dialog writes the user's choices into m_printer, from which printTo reads them back.
    QPrintDialog dialog(m_printer.get(), this);
    dialog.setWindowTitle(QStringLiteral("Imprimir"));
    dialog.setOptions(QAbstractPrintDialog::PrintPageRange |
                      QAbstractPrintDialog::PrintCurrentPage | QAbstractPrintDialog::PrintToFile |
                      QAbstractPrintDialog::PrintShowPageSize);
    dialog.setMinMax(1, pageCount());
    if (dialog.exec() != QDialog::Accepted)
        return;
    printTo(*m_printer);
}

void Visualizador::printTo(QPrinter& printer)
{
    const auto& pages = document();
    if (!pages || pageCount() == 0)
        return;
    // These values go to paintPages unless a range or the current page is chosen.
    int from = 0;
    int to = -1;
    switch (printer.printRange()) {
    case QPrinter::PageRange:
        // The printer counts pages from 1: pages 3 to 5 become 2 to 4.
        from = printer.fromPage() - 1;
        to = printer.toPage() - 1;
        break;
    case QPrinter::CurrentPage:
        from = to = currentPage();
        break;
    case QPrinter::AllPages:
    case QPrinter::Selection:
        break;
    }
    try {
        // Another paper or orientation chosen in the dialog gets its own page breaks.
        const QPageLayout printerLayout = printer.pageLayout();
        // Compares the paper by its size, so the same dimensions under another name do not cause a
        // new layout.
        if (printerLayout.pageSize().isEquivalentTo(pages->settings().pageSize) &&
            printerLayout.orientation() == pages->settings().orientation) {
            paintPages(*pages, printer, from, to);
        } else {
            // A copy with just the paper and orientation changed. The new layout is built from the
            // same content and lasts for this printing, while the one on screen stays as it is.
            GridPrintSettings settings = pages->settings();
            settings.pageSize = printerLayout.pageSize();
            settings.orientation = printerLayout.orientation();
            const GridPageLayout relaid(pages->content(), settings);
            paintPages(relaid, printer, from, to);
        }
    } catch (const AppError& error) {
        // An AppError from laying out or painting ends the printing and is passed on here; other
        // exceptions go through to the caller.
        if (m_errorHandler)
            m_errorHandler(error);
    }
}
