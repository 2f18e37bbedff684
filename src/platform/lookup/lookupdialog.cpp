/*
 * Shows a filter box over a table and keeps the first column of the row the user picks. Typed text
 * goes to a proxy that hides the rows without a match, after which the current row and the choose
 * button are brought up to date. A double-click and the accept button both end in choose(), which
 * stores the text before closing the dialog with acceptance. Cancelling stores nothing, so
 * chosenCode() stays empty. Indexes from the view belong to the proxy and must be mapped before
 * they reach the model.
 */
#include "platform/lookup/lookupdialog.h"

#include "platform/lookup/recordsettablemodel.h"
#include "platform/units/twips.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Text compared without case and accents: "Cerâmica" and "ceramica" match.
QString folded(const QString& text)
{
    // Form D splits an accented letter into its base letter and a combining mark, which the loop
    // then drops: "Ação" becomes "Acao" here and "acao" after case folding.
    const QString decomposed = text.normalized(QString::NormalizationForm_D);
    QString plain;
    plain.reserve(decomposed.size());
    for (QChar c : decomposed)
        if (c.category() != QChar::Mark_NonSpacing)
            plain.append(c);
    return plain.toCaseFolded();
}

// A row matches when any column's text holds the filter text, both folded.
class FoldingFilter : public QSortFilterProxyModel
{
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

    void setText(const QString& text)
    {
        // Folded once here, because filterAcceptsRow() compares it with every cell it tests;
        // invalidateFilter() then makes the proxy test the rows again.
        m_text = folded(text);
        invalidateFilter();
    }

protected:
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override
    {
        // An empty filter shows every row without reading or folding a cell.
        if (m_text.isEmpty())
            return true;
        const QAbstractItemModel* source = sourceModel();
        for (int column = 0; column < source->columnCount(parent); ++column) {
            const QString cell = source->index(row, column, parent).data().toString();
            if (folded(cell).contains(m_text))
                return true;
        }
        return false;
    }

private:
    QString m_text;
};

} // namespace

LookupDialog::LookupDialog(RecordsetTableModel* model, const QList<int>& columnWidths,
                           QWidget* parent)
    : QDialog(parent), m_model(model)
{
    // The local pointer keeps the derived type: m_proxy is a plain QSortFilterProxyModel, which
    // has no setText() for the filter box's handler to call.
    auto* proxy = new FoldingFilter(this);
    m_proxy = proxy;
    m_proxy->setSourceModel(model);

    m_filter = new QLineEdit(this);
    m_filter->setObjectName(QStringLiteral("filtro"));
    m_filter->setClearButtonEnabled(true);
    auto* label = new QLabel(QStringLiteral("&Procurar:"), this);
    label->setBuddy(m_filter);

    m_view = new QTableView(this);
    m_view->setObjectName(QStringLiteral("lista"));
    m_view->setModel(m_proxy);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab leaves the table for the next widget instead of stepping through its cells.
    m_view->setTabKeyNavigation(false);
    m_view->setWordWrap(false);
    m_view->verticalHeader()->hide();
    m_view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Rows as high as the text needs, not the style's roomy default.
    m_view->verticalHeader()->setMinimumSectionSize(1);
    m_view->verticalHeader()->setDefaultSectionSize(m_view->fontMetrics().height() + 4);
    m_view->horizontalHeader()->setStretchLastSection(true);
    m_view->horizontalHeader()->setHighlightSections(false);
    int tableWidth = 0;
    for (int c = 0; c < model->columnCount(); ++c) {
        // The widths are in pixels. The list may be shorter than the columns, and a missing or
        // zero width keeps the view's default.
        if (c < columnWidths.size() && columnWidths[c] > 0)
            m_view->setColumnWidth(c, columnWidths[c]);
        tableWidth += m_view->columnWidth(c);
    }

    auto* buttons = new QDialogButtonBox(this);
    m_choose = buttons->addButton(QStringLiteral("&Escolher"), QDialogButtonBox::AcceptRole);
    m_choose->setDefault(true);
    buttons->addButton(QStringLiteral("&Cancelar"), QDialogButtonBox::RejectRole);

    auto* layout = new QVBoxLayout(this);
    auto* filterRow = new QHBoxLayout;
    filterRow->addWidget(label);
    filterRow->addWidget(m_filter, 1);
    layout->addLayout(filterRow);
    layout->addWidget(m_view, 1);
    layout->addWidget(buttons);

    // The order matters: the proxy must filter first, since the other two calls look at the rows
    // that remain.
    connect(m_filter, &QLineEdit::textChanged, this, [this, proxy](const QString& text) {
        proxy->setText(text);
        keepCurrentRow();
        updateChooseButton();
    });
    connect(m_view, &QAbstractItemView::doubleClicked, this, &LookupDialog::choose);
    connect(buttons, &QDialogButtonBox::accepted, this, &LookupDialog::acceptCurrent);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // Arrow keys in the filter box move through the list.
    m_filter->installEventFilter(this);
    keepCurrentRow();
    updateChooseButton();
    m_filter->setFocus();
    // Columns adding up to 700 pixels ask for a width of 760; 6000 twips, a little over four
    // inches, is the least.
    resize(qMax(tableWidth + 60, Twips::toPixels(6000)), Twips::toPixels(6000));
}

bool LookupDialog::eventFilter(QObject* watched, QEvent* event)
{
    // The focus stays in the filter box, so typing can go on between moves. Returning true keeps
    // these keys from the box; the others, Home and End included, still edit its text.
    if (watched == m_filter && event->type() == QEvent::KeyPress) {
        switch (static_cast<QKeyEvent*>(event)->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            QCoreApplication::sendEvent(m_view, event);
            return true;
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// The first visible row stays current, so Enter after typing chooses it.
void LookupDialog::keepCurrentRow()
{
    // A current row that is still valid is kept, so a move made with the arrows isn't undone. The
    // first row is taken only when there is none, as after a filter that matched nothing.
    if (m_view->currentIndex().isValid() || m_proxy->rowCount() == 0)
        return;
    const QModelIndex first = m_proxy->index(0, 0);
    m_view->selectionModel()->setCurrentIndex(first, QItemSelectionModel::ClearAndSelect |
                                                         QItemSelectionModel::Rows);
}

// Nothing to choose in an empty list: Enter then leaves the list open.
void LookupDialog::updateChooseButton()
{
    m_choose->setEnabled(m_proxy->rowCount() > 0);
}

void LookupDialog::choose(const QModelIndex& proxyIndex)
{
    if (!proxyIndex.isValid())
        return;
    // With a filter on, row 0 of the view may be row 7 of the model; without the mapping the wrong
    // record's text would be returned. Column 0 is read whichever column was clicked.
    const QModelIndex source = m_proxy->mapToSource(proxyIndex);
    m_chosen = m_model->textAt(source.row(), 0);
    accept();
}

void LookupDialog::acceptCurrent()
{
    // The button's signal carries no index, so the view's current row stands for the choice.
    const QModelIndex current = m_view->currentIndex();
    if (current.isValid())
        choose(current);
    else
        reject(); // nothing to choose
}
