#include "report/ui/frmidadesaldosfor_ui.h"

#include "platform/grid/gridview.h"
#include "platform/units/twips.h"
#include "platform/viewer/visualizador.h"
#include "report/model/ageingbuckets.h"
#include "report/output/resultgridlayout.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <algorithm>

namespace {

// Tab leaves the date picker, as it leaves every other control; the arrow keys
// move between day, month and year.
class DatePicker : public QDateEdit
{
public:
    using QDateEdit::QDateEdit;

protected:
    bool focusNextPrevChild(bool next) override
    {
        return QAbstractSpinBox::focusNextPrevChild(next);
    }
};

// A portfolio box draws a caption too long for it cut with "…".
class PortfolioBox : public QCheckBox
{
public:
    using QCheckBox::QCheckBox;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QStylePainter painter(this);
        QStyleOptionButton option;
        initStyleOption(&option);
        option.text = frmIdadeSaldosForUi::shownCaption(this);
        painter.drawControl(QStyle::CE_CheckBox, option);
    }
};

// Every property is set explicitly, so that no control inherits the bold
// caption font of the group box it sits in.
QFont font(const QString& family, double points, bool bold = false)
{
    QFont f(family);
    f.setPointSizeF(points);
    f.setBold(bold);
    f.setItalic(false);
    return f;
}

QFont verdana()
{
    return font(QStringLiteral("Verdana"), 8.25);
}

QFont defaultButtonFont()
{
    const QFont app = QApplication::font();
    return font(app.family(), app.pointSizeF());
}

void place(QWidget* w, double left, double top, double width, double height)
{
    w->setGeometry(Twips::rect(left, top, width, height));
}

QGroupBox* groupBox(QWidget* parent, const char* name, const QString& caption, double left,
                    double top, double width, double height)
{
    auto* box = new QGroupBox(caption, parent);
    box->setObjectName(QLatin1String(name));
    box->setFont(font(QStringLiteral("Verdana"), 8.25, true));
    // The frame line runs through the middle of the caption, so that the
    // controls placed just below the caption sit inside the frame.
    box->setStyleSheet(QStringLiteral(
        "QGroupBox { border: 1px solid palette(mid); border-radius: 2px; margin-top: 7px; }"
        "QGroupBox::title { subcontrol-origin: margin; subcontrol-position: top left;"
        " left: 7px; padding: 0px 2px; background-color: palette(window); }"));
    place(box, left, top, width, height);
    return box;
}

QLabel* label(QWidget* parent, const QString& objectName, const QString& caption, double left,
              double top, double width, double height)
{
    auto* l = new QLabel(caption, parent);
    l->setObjectName(objectName);
    l->setFont(verdana());
    place(l, left, top, width, height);
    return l;
}

QPushButton* button(QWidget* parent, const QString& objectName, const QString& caption,
                    const QString& toolTip, const QFont& f, double left, double top, double width,
                    double height)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(objectName);
    // No button is the window's default: Enter in a field does nothing.
    b->setAutoDefault(false);
    b->setDefault(false);
    b->setToolTip(toolTip);
    b->setFont(f);
    place(b, left, top, width, height);
    return b;
}

QLineEdit* inputField(QWidget* parent, const QString& objectName, const QString& toolTip,
                      double left, double top)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(objectName);
    e->setToolTip(toolTip);
    e->setMaxLength(15);
    e->setFont(font(QStringLiteral("MS Sans Serif"), 8.25));
    QPalette p = e->palette();
    p.setColor(QPalette::Base, Qt::white);
    e->setPalette(p);
    place(e, left, top, 1125, 315);
    return e;
}

} // namespace

QString frmIdadeSaldosForUi::shownCaption(const QCheckBox* box)
{
    QStyleOptionButton option;
    option.initFrom(box);
    option.text = box->text();
    const QRect contents = box->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, box);
    return box->fontMetrics().elidedText(box->text(), Qt::ElideRight, contents.width(),
                                         Qt::TextShowMnemonic);
}

QColor frmIdadeSaldosForUi::backgroundColour()
{
    return Ageing::reportColour();
}

void frmIdadeSaldosForUi::setupUi(QDialog* window)
{
    window->setObjectName(QStringLiteral("frmIdadeSaldosFor"));
    window->setWindowTitle(QStringLiteral("Idade de Saldos Fornecedor"));
    // Labels, option buttons, check boxes and group boxes show the window's
    // colour; buttons keep the system button colours.
    QPalette palette = window->palette();
    palette.setColor(QPalette::Window, backgroundColour());
    window->setPalette(palette);
    window->setAutoFillBackground(true);
    window->resize(Twips::size(18840, 8850));

    setupFilterArea(window);
    setupLimites(filterBand);
    setupOpcoes(filterBand);
    setupCarteiras(filterBand);
    setupGrids(window);
    setupBottomButtons(window);
    setTabOrder();
}

// The band starts at the window's corner, so that the controls in it sit at
// their designed places in the window until the band is scrolled; a control
// that takes the focus is scrolled into view.
void frmIdadeSaldosForUi::setupFilterArea(QDialog* window)
{
    filterArea = new QScrollArea(window);
    filterArea->setObjectName(QStringLiteral("filterArea"));
    filterArea->setFrameShape(QFrame::NoFrame);
    filterArea->setFocusPolicy(Qt::NoFocus);
    filterArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    filterArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    filterArea->setWidgetResizable(false);
    filterArea->viewport()->setAutoFillBackground(false);
    filterBand = new QWidget;
    filterBand->setObjectName(QStringLiteral("filterBand"));
    // Room for the load to widen the group list; fitFilterBand() then trims.
    filterBand->resize(Twips::size(2 * FilterBandWidth, FilterAreaHeight - 240));
    filterArea->setWidget(filterBand);
    filterBand->setAutoFillBackground(false);
    place(filterArea, 0, 0, 18840, FilterAreaHeight);
}

void frmIdadeSaldosForUi::fitFilterBand()
{
    const int right = filterBand->childrenRect().right() + 1 + Twips::toPixels(120);
    filterBand->resize(std::max(Twips::toPixels(FilterBandWidth), right), filterBand->height());
}

// "Limites ": the reference date and the supplier range with its pick lists.
void frmIdadeSaldosForUi::setupLimites(QWidget* band)
{
    const QFont buttonFont = defaultButtonFont();
    GroupBox2 = groupBox(band, "GroupBox2", QStringLiteral("Limites "), 240, 45, 4395, 1575);
    Label2[5] = label(GroupBox2, QStringLiteral("Label2_5"), QStringLiteral("Data Referência"), 180,
                      240, 1410, 195);
    DTPicker1 = new DatePicker(GroupBox2);
    DTPicker1->setObjectName(QStringLiteral("DTPicker1"));
    DTPicker1->setToolTip(QStringLiteral("Data Referência."));
    DTPicker1->setFont(font(QStringLiteral("Arial"), 8.25));
    DTPicker1->setCalendarPopup(true);
    DTPicker1->setDisplayFormat(QStringLiteral("dd-MM-yyyy"));
    // No earlier date reaches the database: SQL Server's DATETIME starts there.
    DTPicker1->setMinimumDate(Ageing::earliestReferenceDate());
    place(DTPicker1, 1800, 180, 1185, 315);
    // Our fonts are wider than the designed ones: grow to the right (there is
    // room in the frame) rather than clip the year behind the drop-down button.
    DTPicker1->resize(std::max(DTPicker1->width(), DTPicker1->sizeHint().width()),
                      DTPicker1->height());
    Label2[0] = label(GroupBox2, QStringLiteral("Label2_0"), QStringLiteral("1º Fornecedor"), 180,
                      660, 1410, 195);
    campo[0] =
        inputField(GroupBox2, QStringLiteral("campo_0"), QStringLiteral("Fornecedor,"), 1800, 600);
    btLista[0] = button(GroupBox2, QStringLiteral("btLista_0"), QStringLiteral("..."),
                        QStringLiteral("Lista de Obras."), buttonFont, 2940, 600, 360, 315);
    Label2[1] = label(GroupBox2, QStringLiteral("Label2_1"), QStringLiteral("Últ. Fornecedor"), 180,
                      1080, 1410, 195);
    campo[1] =
        inputField(GroupBox2, QStringLiteral("campo_1"), QStringLiteral("Fornecedor."), 1800, 1020);
    btLista[1] = button(GroupBox2, QStringLiteral("btLista_1"), QStringLiteral("..."),
                        QStringLiteral("Lista de Obras."), buttonFont, 2940, 1020, 360, 315);
}

// "Opções ": summary or detail, and the query button.
void frmIdadeSaldosForUi::setupOpcoes(QWidget* band)
{
    GroupBox1 = groupBox(band, "GroupBox1", QStringLiteral("Opções "), 5400, 45, 3315, 1575);
    const char* optionCaptions[] = {"Resumo", "Detalhe"};
    for (int i = 0; i < 2; ++i) {
        Option1[i] = new QRadioButton(QString::fromUtf8(optionCaptions[i]), GroupBox1);
        Option1[i]->setObjectName(QStringLiteral("Option1_%1").arg(i));
        Option1[i]->setToolTip(QStringLiteral("Opção consulta."));
        Option1[i]->setFont(verdana());
        place(Option1[i], 180, i == 0 ? 360 : 720, 1275, 195);
    }
    // Tab stops at the selected option of the pair, as the arrow keys change it.
    for (QRadioButton* option : Option1) {
        QObject::connect(option, &QRadioButton::toggled, option, [this, option](bool on) {
            if (!on)
                return;
            for (QRadioButton* other : Option1)
                other->setFocusPolicy(other == option ? Qt::StrongFocus : Qt::ClickFocus);
        });
    }
    btCarga = button(GroupBox1, QStringLiteral("btCarga"), QStringLiteral("&Consultar"),
                     QStringLiteral("Consultar"), defaultButtonFont(), 2040, 1020, 1095, 360);
}

// "Carteiras ": six boxes in two columns, hidden until the load names them.
void frmIdadeSaldosForUi::setupCarteiras(QWidget* band)
{
    GroupBox3 = groupBox(band, "GroupBox3", QStringLiteral("Carteiras "), 9540, 45, 4995, 1575);
    const double checkTops[] = {300, 660, 1020};
    for (int k = 0; k < 6; ++k) {
        Check1[k] = new PortfolioBox(QStringLiteral("Check1"), GroupBox3);
        Check1[k]->setObjectName(QStringLiteral("Check1_%1").arg(k));
        Check1[k]->setToolTip(PortfolioToolTip);
        Check1[k]->setFont(verdana());
        place(Check1[k], k < 3 ? 120 : 2520, checkTops[k % 3], 1875, 195);
        Check1[k]->hide();
    }
}

// The group list, the result grid and the preview that takes its place.
void frmIdadeSaldosForUi::setupGrids(QDialog* window)
{
    GrelhaGrupos = new GridView(filterBand);
    GrelhaGrupos->setObjectName(QStringLiteral("GrelhaGrupos"));
    place(GrelhaGrupos, 14940, 180, 3315, 1425);
    GrelhaGrupos->hide();

    Grelha = new GridView(window);
    Grelha->setObjectName(QStringLiteral("Grelha"));
    place(Grelha, 0, 2220, 18825, 6105);

    Visualizador = new ::Visualizador(window);
    Visualizador->setObjectName(QStringLiteral("Visualizador"));
    place(Visualizador, 5220, 4140, 4050, 1845);
    Visualizador->hide();
}

// The row of buttons along the bottom edge.
void frmIdadeSaldosForUi::setupBottomButtons(QDialog* window)
{
    const QFont bottomFont = verdana();
    btCancelar = button(window, QStringLiteral("btCancelar"), QStringLiteral("Ca&ncelar"),
                        QStringLiteral("Cancelar."), bottomFont, 60, 8400, 1095, 360);
    btImp = button(window, QStringLiteral("btImp"), CaptionImprimir, QStringLiteral("Imprimir."),
                   bottomFont, 1200, 8400, 1095, 360);
    btExcel = button(window, QStringLiteral("btExcel"), QStringLiteral("&Excel"),
                     QStringLiteral("Excel."), bottomFont, 2340, 8400, 1095, 360);
    btSair = button(window, QStringLiteral("btSair"), QStringLiteral("&Sair"),
                    QStringLiteral("Abandonar a opção."), bottomFont, 3480, 8400, 1095, 360);
    PushButton1 = button(window, QStringLiteral("PushButton1"), CaptionColapsar,
                         QStringLiteral("Expandir/Colapsar."), bottomFont, 4620, 8400, 1095, 360);
    PushButton1->hide();
}

// The designed tab order, first to last. Group boxes and labels take no
// focus, so the keyboard skips them.
void frmIdadeSaldosForUi::setTabOrder()
{
    QList<QWidget*> order = {DTPicker1,  campo[0],   campo[1],   GroupBox2, Label2[5],
                             Label2[0],  Label2[1],  GroupBox1,  GroupBox3, Option1[1],
                             Option1[0], btLista[0], btLista[1], btSair,    Grelha};
    for (QCheckBox* box : Check1)
        order.append(box);
    order << btCancelar << btImp << btCarga << Visualizador << PushButton1 << btExcel
          << GrelhaGrupos;
    for (int i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}
