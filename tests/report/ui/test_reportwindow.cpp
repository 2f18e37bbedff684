// The report window on small databases: load, clear, resize, tab order,
// group list ticks, lookup and the opening command.

#include "platform/dataaccess/embeddeddatabase.h"
#include "platform/grid/gridview.h"
#include "platform/units/twips.h"
#include "platform/viewer/visualizador.h"
#include "report/ui/frmidadesaldosfor.h"
#include "support/testfixture.h"
#include "windowtestsupport.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>

using namespace WindowTest;

namespace {

// The last value of each row decides whether the portfolio gets a box: -1 shows it, 0 leaves it
// out. Four of these five rows are therefore shown, and 'Antiga' is skipped without leaving a gap
// between the boxes.
const QByteArray FourPortfolios = "INSERT INTO Carteira VALUES (1, 'Geral', -1), (2, 'Obras', -1),"
                                  " (3, 'Antiga', 0), (4, 'Serviços', -1), (5, 'Importação', -1);";

// The doubled quote is SQL escaping, so the stored code is O'K. It makes the tests cover a code
// that must be quoted again when it goes into a condition.
const QByteArray Groups = "INSERT INTO Grupos_Empresa VALUES ('G1', 'Grupo Um'),"
                          " ('O''K', 'Grupo da plica'), ('LONGO', 'Código comprido');";

// F003 has no group at all, and must still be found by the supplier lookup.
const QByteArray Suppliers =
    "INSERT INTO Fornec VALUES ('F001', 'Alfa, Lda', 'G1'), ('F002', 'Beta, S.A.', 'LONGO'),"
    " ('F003', 'Gama', NULL);";

// Visible and ticked state of the six boxes, as "caption:ticked" for shown ones.
QStringList shownBoxes(const frmIdadeSaldosForUi& ui)
{
    QStringList shown;
    for (QCheckBox* box : ui.Check1) {
        // isHidden() looks at the box's own state, not at whether its window is on screen, so this
        // also works on a window that has not been shown. A ticked box gives "Geral:x", an
        // unticked one "Obras:-".
        if (!box->isHidden())
            shown << box->text() + (box->isChecked() ? ":x" : ":-");
    }
    return shown;
}

QString focusName()
{
    // The focus can be on a part inside a control, such as an editor that Qt names with a "qt_"
    // prefix. Climbing to the first ancestor with a name of its own gives the control the tests
    // know. The result is empty when nothing has the focus.
    for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget()) {
        if (!w->objectName().isEmpty() && !w->objectName().startsWith(QLatin1String("qt_")))
            return w->objectName();
    }
    return {};
}

} // namespace

// Each test makes its own database file and its own window, so changes made in one do not reach
// the next; what they share is the temporary folder and the file counter. Most tests call
// Form_Load() themselves and then showNormal(), since loading leaves the window maximized. Those
// that check focus or send keys also wait until the window is active, because Qt gives keyboard
// focus to widgets of the active window.
class TestReportWindow : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    // Numbers the database files, so a data-driven test that asks for one per row gets w1.sqlite,
    // w2.sqlite and so on, never a file already filled.
    int m_files = 0;

    QString database(const QByteArray& rows)
    {
        return TestFixture::createWith(m_dir.filePath(QStringLiteral("w%1.sqlite").arg(++m_files)),
                                       rows);
    }

private slots:
    // When this check fails, Qt Test runs none of the other tests, which could not create their
    // databases.
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    // Form_Load() is not called here, so these are the places, texts and hidden states that the
    // constructor alone gives. Positions are written in twips and converted by the same helper the
    // expected values go through, which keeps the test independent of the screen's resolution.
    void controlsAtTheirDesignedPlaces()
    {
        auto bd = TestFixture::open(database(FourPortfolios));
        frmIdadeSaldosFor w(*bd);
        const frmIdadeSaldosForUi& ui = w.ui();
        QCOMPARE(w.windowTitle(), QStringLiteral("Idade de Saldos Fornecedor"));
        QCOMPARE(w.palette().color(QPalette::Window), QColor(213, 222, 242));

        QCOMPARE(ui.GroupBox2->title(), QStringLiteral("Limites "));
        QCOMPARE(ui.GroupBox2->geometry(), Twips::rect(240, 45, 4395, 1575));
        QVERIFY(ui.GroupBox2->font().bold());
        QCOMPARE(ui.GroupBox2->font().family(), QStringLiteral("Verdana"));
        QCOMPARE(ui.Label2[5]->text(), QStringLiteral("Data Referência"));
        QVERIFY(!ui.Label2[5]->font().bold());
        // The label array keeps its designed indexes, so positions without a label hold null. Code
        // that walks the array must test each entry.
        QVERIFY(!ui.Label2[2] && !ui.Label2[3] && !ui.Label2[4]);
        // At its designed place, widened only as far as the whole date needs.
        const QRect designed = Twips::rect(1800, 180, 1185, 315);
        QCOMPARE(ui.DTPicker1->pos(), designed.topLeft());
        QCOMPARE(ui.DTPicker1->height(), designed.height());
        QCOMPARE(ui.DTPicker1->width(),
                 std::max(designed.width(), ui.DTPicker1->sizeHint().width()));
        QVERIFY(ui.DTPicker1->geometry().right() < ui.btLista[0]->geometry().right());
        QCOMPARE(ui.DTPicker1->toolTip(), QStringLiteral("Data Referência."));
        QVERIFY(ui.DTPicker1->calendarPopup());
        QCOMPARE(ui.campo[0]->toolTip(), QStringLiteral("Fornecedor,"));
        QCOMPARE(ui.campo[1]->toolTip(), QStringLiteral("Fornecedor."));
        QCOMPARE(ui.campo[1]->maxLength(), 15);
        QCOMPARE(ui.campo[1]->geometry(), Twips::rect(1800, 1020, 1125, 315));
        QCOMPARE(ui.btLista[1]->text(), QStringLiteral("..."));
        QCOMPARE(ui.btLista[1]->toolTip(), QStringLiteral("Lista de Obras."));
        QVERIFY(!ui.btLista[1]->font().bold());

        QCOMPARE(ui.GroupBox1->title(), QStringLiteral("Opções "));
        QCOMPARE(ui.Option1[1]->text(), QStringLiteral("Detalhe"));
        QCOMPARE(ui.Option1[1]->geometry(), Twips::rect(180, 720, 1275, 195));
        QCOMPARE(ui.btCarga->text(), QStringLiteral("&Consultar"));
        QCOMPARE(ui.btCarga->geometry(), Twips::rect(2040, 1020, 1095, 360));

        QCOMPARE(ui.GroupBox3->title(), QStringLiteral("Carteiras "));
        // The boxes run down one column and then the next: box 2 is at left 120 in the third row,
        // and box 4 at left 2520 in the second.
        QCOMPARE(ui.Check1[4]->geometry(), Twips::rect(2520, 660, 1875, 195));
        QCOMPARE(ui.Check1[2]->geometry(), Twips::rect(120, 1020, 1875, 195));
        QCOMPARE(ui.Check1[2]->toolTip(), QStringLiteral("Carteira."));

        QCOMPARE(ui.GrelhaGrupos->geometry(), Twips::rect(14940, 180, 3315, 1425));
        QCOMPARE(ui.Visualizador->geometry(), Twips::rect(5220, 4140, 4050, 1845));
        QVERIFY(ui.Visualizador->isHidden());

        // The buttons stand 1140 twips apart from left 60 (60, 1200, 2340, 3480, 4620). Being 1095
        // wide, they leave a gap of 45 between neighbours.
        const struct
        {
            QPushButton* button;
            const char* caption;
            const char* tip;
            double left;
        } bottom[] = {{ui.btCancelar, "Ca&ncelar", "Cancelar.", 60},
                      {ui.btImp, "&Imprimir", "Imprimir.", 1200},
                      {ui.btExcel, "&Excel", "Excel.", 2340},
                      {ui.btSair, "&Sair", "Abandonar a opção.", 3480},
                      {ui.PushButton1, "&Colapsar", "Expandir/Colapsar.", 4620}};
        for (const auto& b : bottom) {
            QCOMPARE(b.button->text(), QString::fromUtf8(b.caption));
            QCOMPARE(b.button->toolTip(), QString::fromUtf8(b.tip));
            QCOMPARE(b.button->geometry(), Twips::rect(b.left, 8400, 1095, 360));
        }
        QVERIFY(ui.PushButton1->isHidden());
    }

    // A long description widens its box into the free room, never over the
    // next column of boxes; a short one keeps the designed size; one longer
    // than the room is drawn cut with "…".
    void longPortfolioDescriptionsAreNotCut()
    {
        auto bd = TestFixture::open(
            database("INSERT INTO Carteira VALUES (1, 'Fornecedores Estrangeiros Diversos', -1),"
                     " (2, 'A', -1), (3, 'B', -1), (4, 'Fornecedores Nacionais Diversos', -1),"
                     " (5, 'Fornecedores Estrangeiros de Países Fora da União Europeia', -1);"));
        frmIdadeSaldosFor w(*bd);
        w.Form_Load();
        const frmIdadeSaldosForUi& ui = w.ui();
        const QRect designed0 = Twips::rect(120, 300, 1875, 195);
        QCOMPARE(ui.Check1[0]->pos(), designed0.topLeft());
        QVERIFY(ui.Check1[0]->width() > designed0.width());
        // Box 3 begins the second column beside box 0, so its left edge is the limit for box 0.
        // The second column is limited by the frame instead.
        QVERIFY(ui.Check1[0]->geometry().right() < ui.Check1[3]->x());
        QVERIFY(ui.Check1[3]->geometry().right() < ui.GroupBox3->width());
        QCOMPARE(ui.Check1[1]->geometry(), Twips::rect(120, 660, 1875, 195));
        // The tooltip keeps its designed text and adds the whole description.
        QCOMPARE(ui.Check1[0]->toolTip(),
                 QStringLiteral("Carteira.\nFornecedores Estrangeiros Diversos"));
        QCOMPARE(ui.Check1[1]->toolTip(), QStringLiteral("Carteira.\nA"));
        // Five portfolios leave the sixth box unused, and its tooltip gets no second line.
        QCOMPARE(ui.Check1[5]->toolTip(), QStringLiteral("Carteira."));

        QCOMPARE(frmIdadeSaldosForUi::shownCaption(ui.Check1[1]), QStringLiteral("A"));
        const QString cut = frmIdadeSaldosForUi::shownCaption(ui.Check1[4]);
        // More than ten characters must survive, so a caption cut down to little more than the "…"
        // would fail.
        QVERIFY2(cut.endsWith(QChar(0x2026)) && cut.size() > 10, qPrintable(cut));
        // Without its final "…", the drawn caption must be the beginning of text(), which still
        // holds the whole description. Cutting affects the drawing and not the stored text.
        QVERIFY(ui.Check1[4]->text().startsWith(cut.chopped(1)));
        QVERIFY(ui.Check1[4]->geometry().right() < ui.GroupBox3->width());
        QCOMPARE(ui.Check1[4]->toolTip(), QStringLiteral("Carteira.\n") + ui.Check1[4]->text());
    }

    // The rows cover more portfolios than boxes (the seventh, 'G', is dropped), fewer, none, and a
    // NULL description, which still takes a box but with an empty caption, so it is listed as
    // ":x".
    void loadFillsPortfolioBoxes_data()
    {
        QTest::addColumn<QByteArray>("rows");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("four active, one inactive")
            << FourPortfolios << QStringList{"Geral:x", "Obras:-", "Serviços:-", "Importação:-"};
        QTest::newRow("none") << QByteArray() << QStringList{};
        QTest::newRow("only inactive")
            << QByteArray("INSERT INTO Carteira VALUES (1, 'Velha', 0);") << QStringList{};
        QTest::newRow("seven active: six boxes")
            << QByteArray("INSERT INTO Carteira (Descri) VALUES ('A'), ('B'), ('C'), ('D'),"
                          " ('E'), ('F'), ('G');")
            << QStringList{"A:x", "B:-", "C:-", "D:-", "E:-", "F:-"};
        QTest::newRow("missing description")
            << QByteArray("INSERT INTO Carteira VALUES (1, NULL, -1), (2, 'Obras', -1);")
            << QStringList{":x", "Obras:-"};
    }
    void loadFillsPortfolioBoxes()
    {
        QFETCH(QByteArray, rows);
        QFETCH(QStringList, shown);
        auto bd = TestFixture::open(database(rows));
        frmIdadeSaldosFor w(*bd);
        w.Form_Load();
        QCOMPARE(shownBoxes(w.ui()), shown);
        // Box 0 is ticked even when it is not shown; hidden boxes never count.
        QVERIFY(w.ui().Check1[0]->isChecked());
        // The condition is built from boxes that are both shown and ticked. With "Geral" shown it
        // is " and (p.TpCNT=1  ) "; with no portfolio to show it is empty, although box 0 is still
        // ticked.
        QCOMPARE(WindowTest::whereCarteiras(w),
                 shown.isEmpty() ? QString() : QStringLiteral(" and (p.TpCNT=1  ) "));
        QVERIFY(w.windowState() & Qt::WindowMaximized);
    }

    // With an empty group table the list is hidden and no condition is added, yet the selection
    // still counts as all groups. An empty condition here means no restriction.
    void noGroupsHidesTheGroupList()
    {
        auto bd = TestFixture::open(database(FourPortfolios));
        frmIdadeSaldosFor w(*bd);
        w.Form_Load();
        QVERIFY(!WindowTest::haGrupos(w));
        QVERIFY(w.ui().GrelhaGrupos->isHidden());
        QCOMPARE(WindowTest::whereGrupos(w), QString());
        QVERIFY(WindowTest::todosGrupos(w));
    }

    void groupListTicksMakeTheGroupCondition()
    {
        auto bd = TestFixture::open(database(FourPortfolios + Groups));
        frmIdadeSaldosFor w(*bd);
        w.Form_Load();
        GridView& grid = *w.ui().GrelhaGrupos;
        QVERIFY(WindowTest::haGrupos(w));
        QVERIFY(!grid.isHidden());
        QCOMPARE(grid.dataRowCount(), qsizetype(3));

        // At its designed place, wide enough for the tick column to show whole.
        const QRect designed = Twips::rect(14940, 180, 3315, 1425);
        QCOMPARE(grid.pos(), designed.topLeft());
        QVERIFY(grid.width() >= designed.width());
        // The viewport gets its real width when the window is laid out on screen, so the column
        // check has to wait for that.
        w.showNormal();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY(grid.viewport()->width() >= Twips::toPixels(grid.visibleColumnsWidth()));

        // The user sees the description and the tick; the code is kept whole.
        const QList<GridColumn> shown = grid.content().visibleColumns();
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown[0].key, QStringLiteral("NomeGrupo"));
        QCOMPARE(shown[0].caption, QStringLiteral("Grupo"));
        QCOMPARE(shown[1].caption, QStringLiteral("Sel"));
        // The code column keeps its 800 twips although it is hidden, so reading its width does not
        // tell whether it is shown.
        QCOMPARE(grid.columns().item(QStringLiteral("Grupo")).width(), 800.0);
        QVERIFY(grid.columns().item(QStringLiteral("Grupo")).isHidden());
        QCOMPARE(grid.cell(2, 0).toString(), QStringLiteral("LONGO"));

        // The code O'K must appear with its quote doubled. A single quote would end the SQL string
        // early and break the query.
        QCOMPARE(WindowTest::whereGrupos(w),
                 QStringLiteral(" and (Fornec.Grupo_Empresa='G1'  or Fornec.Grupo_Empresa='O''K'  "
                                "or Fornec.Grupo_Empresa='LONGO'  Or Fornec.Grupo_Empresa='' ) "));
        QVERIFY(WindowTest::todosGrupos(w));

        // Untick the second row as the user does, through the tick cell.
        GridModel& model = grid.gridModel();
        // Column 2 holds the tick and column 1 the description. The model lets the user check the
        // first and not the second.
        const QModelIndex tick = model.indexOfSourceRow(1, 2);
        QVERIFY(model.flags(tick) & Qt::ItemIsUserCheckable);
        QVERIFY(!(model.flags(model.indexOfSourceRow(1, 1)) & Qt::ItemIsUserCheckable));
        QVERIFY(model.setData(tick, Qt::Unchecked, Qt::CheckStateRole));
        QCOMPARE(WindowTest::whereGrupos(w), QStringLiteral(" and (Fornec.Grupo_Empresa='G1'  or "
                                                 "Fornec.Grupo_Empresa='LONGO'  ) "));
        QVERIFY(!WindowTest::todosGrupos(w));

        // Row 1 is already unticked, so clearing rows 0 and 2 leaves no group selected.
        for (int row : {0, 2})
            model.setData(model.indexOfSourceRow(row, 2), Qt::Unchecked, Qt::CheckStateRole);
        QCOMPARE(WindowTest::whereGrupos(w), QString());
        QVERIFY(!WindowTest::todosGrupos(w));

        // A tick cell without a value counts as not ticked.
        grid.setCell(0, 2, QVariant());
        QCOMPARE(WindowTest::whereGrupos(w), QString());

        // Clearing the form must write true into each tick cell, including row 0, which was left
        // without a value just above.
        w.LimparForm();
        for (int row = 0; row < 3; ++row)
            QCOMPARE(grid.cell(row, 2), QVariant(true));
        QVERIFY(WindowTest::whereGrupos(w).endsWith(QLatin1String(" Or Fornec.Grupo_Empresa='' ) ")));
        QVERIFY(WindowTest::todosGrupos(w));
    }

    // Moves the controls away from their defaults, presses "Ca&ncelar" once and checks that they
    // are back. The comparison values are those a freshly loaded window shows.
    void cancelRestoresTheDefaults()
    {
        auto bd = TestFixture::open(database(FourPortfolios + Groups + Suppliers));
        frmIdadeSaldosFor w(*bd);
        w.Form_Load();
        w.showNormal();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        const frmIdadeSaldosForUi& ui = w.ui();

        ui.DTPicker1->setDate(QDate(2020, 2, 29));
        ui.campo[0]->setText(QStringLiteral("F002"));
        ui.campo[1]->setText(QStringLiteral("F003"));
        ui.Option1[1]->setChecked(true);
        ui.Check1[0]->setChecked(false);
        ui.Check1[2]->setChecked(true);
        ui.Check1[3]->setChecked(true);
        ui.Check1[5]->setChecked(true); // hidden: keeps its state
        ui.GrelhaGrupos->setCell(1, 2, false);
        // Puts the window in the state a result leaves behind, with the grid and the expand button
        // shown and "&Excel" enabled, so that cancelling has something to undo.
        ui.Grelha->show();
        ui.PushButton1->show();
        ui.btExcel->setEnabled(true);
        ui.campo[1]->setFocus();

        QTest::mouseClick(ui.btCancelar, Qt::LeftButton);

        QCOMPARE(ui.DTPicker1->date(), QDate::currentDate());
        // The text is compared as well as the date, because the display format dd-MM-yyyy is part
        // of what the user sees.
        QCOMPARE(ui.DTPicker1->text(), QDate::currentDate().toString(QStringLiteral("dd-MM-yyyy")));
        QCOMPARE(ui.campo[0]->text(), QString());
        // The two fields have different defaults: the first is emptied, the second goes back to
        // "zzzzzzz".
        QCOMPARE(ui.campo[1]->text(), QStringLiteral("zzzzzzz"));
        QVERIFY(ui.Option1[0]->isChecked());
        QVERIFY(!ui.Option1[1]->isChecked());
        QCOMPARE(shownBoxes(ui), (QStringList{"Geral:x", "Obras:-", "Serviços:-", "Importação:-"}));
        // Cancelling resets only shown boxes, so hidden box 5 stays ticked. The condition checked
        // next must ignore it and still name portfolio 1 alone.
        QVERIFY(ui.Check1[5]->isChecked());
        QCOMPARE(WindowTest::whereCarteiras(w), QStringLiteral(" and (p.TpCNT=1  ) "));
        QCOMPARE(ui.GrelhaGrupos->cell(1, 2), QVariant(true));
        QVERIFY(ui.Grelha->isHidden());
        QVERIFY(ui.PushButton1->isHidden());
        QVERIFY(!ui.btExcel->isEnabled());
        QCOMPARE(focusName(), QStringLiteral("DTPicker1"));
    }

    // No date before SQL Server's first can be chosen, typed or keyed in.
    void referenceDateStartsIn1753()
    {
        auto bd = TestFixture::open(database(FourPortfolios));
        frmIdadeSaldosFor w(*bd);
        w.Form_Load();
        w.showNormal();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QDateEdit* picker = w.ui().DTPicker1;
        QCOMPARE(picker->minimumDate(), QDate(1753, 1, 1));
        picker->setDate(QDate(1753, 1, 1));
        picker->setFocus();
        // Puts the arrow key on the day. From 1 January 1753 a step down would leave the allowed
        // range, so the date must not change.
        picker->setSelectedSection(QDateTimeEdit::DaySection);
        QTest::keyClick(picker, Qt::Key_Down);
        QCOMPARE(picker->date(), QDate(1753, 1, 1));
        picker->setDate(QDate(1, 1, 1));
        // Only the lower limit is checked, so the picker may either ignore the date it is given or
        // move it up to the minimum.
        QVERIFY(picker->date() >= QDate(1753, 1, 1));
    }

    void tabOrderFollowsTheDesign()
    {
        auto bd = TestFixture::open(database(FourPortfolios + Groups));
        frmIdadeSaldosFor w(*bd);
        w.Form_Load();
        w.showNormal();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.ui().DTPicker1->setFocus();

        QStringList order{focusName()};
        // Fourteen presses after the starting control give the fifteen names expected below. The
        // focus widget is read again for each press, since the previous Tab moved it.
        for (int i = 0; i < 14; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            order << focusName();
        }
        // The cleared window: the grid, the viewer and the expand button are
        // hidden and "&Excel" is disabled; Tab stops at the selected option.
        QCOMPARE(order,
                 (QStringList{"DTPicker1", "campo_0", "campo_1", "Option1_0", "btLista_0",
                              "btLista_1", "btSair", "Check1_0", "Check1_1", "Check1_2", "Check1_3",
                              "btCancelar", "btImp", "btCarga", "GrelhaGrupos"}));
    }

    // In a window narrower than the filter area, Tab brings each control of
    // the area it lands on into view, the group list last (from "&Excel",
    // which a result enables, outside the area).
    void tabScrollsTheFilterAreaToTheFocus()
    {
        auto bd = TestFixture::open(database(FourPortfolios + Groups));
        frmIdadeSaldosFor w(*bd);
        w.Form_Load();
        w.showNormal();
        w.resize(800, 600);
        QVERIFY(QTest::qWaitForWindowActive(&w));
        const frmIdadeSaldosForUi& ui = w.ui();
        // Makes sure the list really starts out of view. At 96 dpi, with 15 twips to a pixel, it
        // begins at 14940 / 15 = 996 pixels, beyond the 800 of the window; if it fitted, no
        // scrolling would be tested.
        QVERIFY(ui.GrelhaGrupos->geometry().right() > w.width());
        ui.btExcel->setEnabled(true);
        ui.DTPicker1->setFocus();
        const QWidget* viewport = ui.filterArea->viewport();
        QStringList reached;
        QString beforeGroups;
        // One press more than in tabOrderFollowsTheDesign(), because the enabled "&Excel" button
        // adds a stop before the list is reached.
        for (int i = 0; i < 15; ++i) {
            const QString previous = focusName();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QWidget* focus = QApplication::focusWidget();
            // The bottom buttons are not part of the scrolled band, so there is nothing to scroll
            // for them.
            if (!ui.filterBand->isAncestorOf(focus))
                continue;
            // Mapping to the viewport takes the current scroll offset into account. The whole
            // control has to lie inside, not just a corner of it.
            const QRect r(focus->mapTo(viewport, QPoint(0, 0)), focus->size());
            QVERIFY2(
                viewport->rect().contains(r),
                qPrintable(focusName() + QStringLiteral(" %1 %2,%3 %4x%5 scroll %6")
                                             .arg(focus->metaObject()->className())
                                             .arg(r.x())
                                             .arg(r.y())
                                             .arg(r.width())
                                             .arg(r.height())
                                             .arg(ui.filterArea->horizontalScrollBar()->value())));
            reached << focusName();
            // Remembers which control had the focus before this press, to prove that the list was
            // reached from outside the area, when the area may be scrolled elsewhere.
            if (focus == ui.GrelhaGrupos)
                beforeGroups = previous;
        }
        QCOMPARE(reached.last(), QStringLiteral("GrelhaGrupos"));
        QCOMPARE(beforeGroups, QStringLiteral("btExcel"));
        QVERIFY2(reached.contains(QStringLiteral("campo_0")), qPrintable(reached.join(u' ')));
    }

    void enterInAFieldDoesNothing_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("key");
        // Six controls with two keys each give twelve rows, because Return and the keypad's Enter
        // are different key codes and may be handled separately.
        for (const char* field :
             {"DTPicker1", "campo_0", "campo_1", "Option1_0", "Option1_1", "Check1_0"}) {
            QTest::addRow("%s, Return", field) << field << int(Qt::Key_Return);
            QTest::addRow("%s, Enter", field) << field << int(Qt::Key_Enter);
        }
    }

    // No button is a default one: Enter opens no pick list, runs no query and
    // changes no field, wherever the focus is.
    void enterInAFieldDoesNothing()
    {
        QFETCH(QString, field);
        QFETCH(int, key);
        auto bd = TestFixture::open(database(FourPortfolios + Suppliers));
        frmIdadeSaldosFor w(*bd);
        w.Form_Load();
        w.showNormal();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        const frmIdadeSaldosForUi& ui = w.ui();
        ui.campo[0]->setText(QStringLiteral("F001"));
        ui.campo[1]->setText(QStringLiteral("F003"));
        const QDate date(2024, 1, 31);
        ui.DTPicker1->setDate(date);
        auto* target = w.findChild<QWidget*>(field);
        QVERIFY(target);
        // Tests the option in its selected state. The state is saved after this, so the later
        // comparison shows what the key did and not what this line did.
        if (auto* option = qobject_cast<QRadioButton*>(target))
            option->setChecked(true);
        const bool resumo = ui.Option1[0]->isChecked();
        target->setFocus();
        QCOMPARE(focusName(), field);

        QString opened;
        // Closing whatever modal window appears keeps the test from hanging inside it, and the
        // title it had goes into the failure message.
        ModalHandler handler(
            [&opened](QWidget* modal) {
                opened = modal->windowTitle();
                modal->close();
            },
            &w);
        // A real keypad Enter arrives with the keypad modifier, so the simulated one carries it
        // too.
        const Qt::KeyboardModifiers modifiers =
            key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), modifiers);
        // Gives a window opened through the event loop time to appear before its absence is
        // checked.
        QTest::qWait(50);
        QVERIFY2(!handler.handled(), qPrintable(opened));
        QCOMPARE(ui.campo[0]->text(), QStringLiteral("F001"));
        QCOMPARE(ui.campo[1]->text(), QStringLiteral("F003"));
        QCOMPARE(ui.DTPicker1->date(), date);
        QCOMPARE(ui.Option1[0]->isChecked(), resumo);
        QVERIFY(ui.Check1[0]->isChecked());
        QVERIFY(ui.Grelha->isHidden());
        QCOMPARE(focusName(), field);
        // In a dialog, Qt lets Enter press a default or auto-default button from another field.
        // Both flags must therefore be off on each button, and a button added to the window later
        // has to clear them too.
        for (QPushButton* button : w.findChildren<QPushButton*>()) {
            QVERIFY2(!button->autoDefault() && !button->isDefault(),
                     qPrintable(button->objectName()));
        }
    }

    // Enter presses the button that has the focus, as Space does.
    void enterPressesTheFocusedButton()
    {
        auto bd = TestFixture::open(database(FourPortfolios));
        frmIdadeSaldosFor w(*bd);
        w.Form_Load();
        w.showNormal();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        // The text is there to be cleared: an empty field afterwards proves that the key ran the
        // cancel command and did not merely reach the button.
        w.ui().campo[0]->setText(QStringLiteral("F001"));
        w.ui().btCancelar->setFocus();
        QTest::keyClick(w.ui().btCancelar, Qt::Key_Return);
        QCOMPARE(w.ui().campo[0]->text(), QString());
        QCOMPARE(focusName(), QStringLiteral("DTPicker1"));
    }

    // The grid follows only while the space left for it is positive: width less 200 and height
    // less 2800 twips. At 96 dpi a height of 150 pixels is 2250 twips, too low, and a width of 10
    // pixels is 150, too narrow. The size 1200 by 700 leaves 17800 by 7700.
    void resizeStepsStandAlone_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("gridFollows");
        QTest::newRow("large") << QSize(1200, 700) << true;
        QTest::newRow("too low for the grid") << QSize(900, 150) << false;
        QTest::newRow("too narrow for the grid") << QSize(10, 700) << false;
        QTest::newRow("tiny") << QSize(1, 1) << false;
    }
    void resizeStepsStandAlone()
    {
        QFETCH(QSize, size);
        QFETCH(bool, gridFollows);
        auto bd = TestFixture::open(database(FourPortfolios));
        frmIdadeSaldosFor w(*bd);
        w.Form_Load();
        // Loading maximizes the window, and the minimum size could refuse the small sizes. Both
        // are lifted so that resize() can give the exact size asked for.
        w.setWindowState(Qt::WindowNoState);
        w.setMinimumSize(1, 1);
        w.resize(Twips::size(18840, 8850));
        w.show();
        const frmIdadeSaldosForUi& ui = w.ui();
        // Taken at the starting size, because a grid that does not follow must keep this place and
        // not an earlier one.
        const QRect before = ui.Grelha->geometry();

        w.resize(size);
        // Confirms that the window system granted the size; the expected places below are computed
        // from it.
        QCOMPARE(w.size(), size);
        const double width = Twips::fromPixels(size.width());
        const double height = Twips::fromPixels(size.height());
        // The grid keeps its top and starts 10 twips from the left edge. When either measure is
        // too small the whole rectangle stays as it was, so width and height are not adjusted
        // separately.
        const QRect expected =
            gridFollows ? QRect(Twips::toPixels(10), before.top(), Twips::toPixels(width - 200),
                                Twips::toPixels(height - 2800))
                        : before;
        QCOMPARE(ui.Grelha->geometry(), expected);
        for (QPushButton* b : {ui.btSair, ui.btCancelar, ui.btImp, ui.PushButton1, ui.btExcel}) {
            // The buttons follow the bottom edge even when the grid does not. There is no lower
            // limit: at a height of 1 pixel, 15 twips at 96 dpi, their top is at 15 - 500 = -485
            // twips, above the window.
            QCOMPARE(b->y(), Twips::toPixels(height - 500));
            QCOMPARE(b->size(), Twips::size(1095, 360));
        }
        // Nothing else moves.
        QCOMPARE(ui.GroupBox3->geometry(), Twips::rect(9540, 45, 4995, 1575));
        QCOMPARE(ui.Visualizador->geometry(), Twips::rect(5220, 4140, 4050, 1845));
    }

    // An empty "typed" value stands for leaving the list with Esc. The expected focus follows the
    // tab order: a choice moves on from campo_0 to campo_1, or from campo_1 to the selected
    // option, while Esc stays in the field.
    void lookupFillsTheFieldAndMovesOn_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("focus");
        QTest::newRow("first field, chosen") << 0 << "F002"
                                             << "F002"
                                             << "campo_1";
        QTest::newRow("last field, chosen") << 1 << "F003"
                                            << "F003"
                                            << "Option1_0";
        QTest::newRow("first field, Esc") << 0 << ""
                                          << "before"
                                          << "campo_0";
    }
    void lookupFillsTheFieldAndMovesOn()
    {
        QFETCH(int, index);
        QFETCH(QString, typed);
        QFETCH(QString, value);
        QFETCH(QString, focus);
        auto bd = TestFixture::open(database(FourPortfolios + Suppliers));
        frmIdadeSaldosFor w(*bd);
        w.Form_Load();
        w.showNormal();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QLineEdit* field = w.ui().campo[index];
        // A text that is no supplier code shows which case happened: a choice replaces it, and Esc
        // must leave it alone.
        field->setText(QStringLiteral("before"));
        // Starts the focus away from both fields, so that finding it in the field after Esc proves
        // the command put it there.
        w.ui().DTPicker1->setFocus();

        QString title;
        // The handler must exist before the click below, because that click does not return until
        // the modal list has closed.
        ModalHandler handler(
            [&](QWidget* list) {
                title = list->windowTitle();
                if (typed.isEmpty()) {
                    QTest::keyClick(list, Qt::Key_Escape);
                    return;
                }
                // The type-to-filter box has the focus: narrow the list, choose.
                QTest::keyClicks(QApplication::focusWidget(), typed);
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            },
            &w);
        QTest::mouseClick(w.ui().btLista[index], Qt::LeftButton);
        QVERIFY(handler.handled());
        QCOMPARE(title, QStringLiteral("Fornecedores"));
        QCOMPARE(field->text(), value);
        // The keys sent are delivered after the command returns.
        QTRY_COMPARE(focusName(), focus);
    }

    // Opens the window twice and changes a field the first time. The second pass would show
    // "changed" in its state if the window or its contents were kept between openings.
    void openingMakesAFreshModalWindowEachTime()
    {
        auto bd = TestFixture::open(database(FourPortfolios + Groups));
        for (int time = 0; time < 2; ++time) {
            QString state;
            ModalHandler handler([&](QWidget* modal) {
                auto* w = qobject_cast<frmIdadeSaldosFor*>(modal);
                // Some other modal window, such as an error message, is closed so that the call
                // can return. The state then stays empty and the comparison below fails.
                if (!w) {
                    modal->close();
                    return;
                }
                // The true values are written as 1, so the expected text starts with 1 for
                // maximized and ends with 1 for groups present.
                state = QStringLiteral("%1 %2 %3 %4")
                            .arg(w->isMaximized())
                            .arg(w->ui().campo[1]->text())
                            .arg(shownBoxes(w->ui()).join(u','))
                            .arg(WindowTest::haGrupos(*w));
                w->ui().campo[1]->setText(QStringLiteral("changed"));
                // Leaves through the window's own exit button, which has to end the modal call for
                // abrir() to return.
                QTest::mouseClick(w->ui().btSair, Qt::LeftButton);
            });
            frmIdadeSaldosFor::abrir(*bd);
            QVERIFY(handler.handled());
            QCOMPARE(state, QStringLiteral("1 zzzzzzz Geral:x,Obras:-,Serviços:-,Importação:- 1"));
            QVERIFY(!QApplication::activeModalWidget());
            // The window must be gone from the application's top-level widgets, not merely hidden,
            // by the time abrir() returns.
            const QWidgetList tops = QApplication::topLevelWidgets();
            QVERIFY(std::none_of(tops.begin(), tops.end(), [](QWidget* t) {
                return qobject_cast<frmIdadeSaldosFor*>(t) != nullptr;
            }));
        }
    }

    void loadFailureShowsTheErrorAndOpensNothing()
    {
        const QString path = database(QByteArray());
        // Renaming the table before the database is opened makes the portfolio query fail during
        // loading, while the rest of the schema stays as it was.
        EmbeddedDatabase::runScript(path, "ALTER TABLE Carteira RENAME TO Carteira_Velha;");
        auto bd = TestFixture::open(path);
        MessageSeen seen;
        bool windowShown = false;
        // Accepts either outcome, so a wrongly opened window is recorded and closed instead of
        // blocking the test. Any other modal window goes to the handler that records its icon and
        // text.
        ModalHandler handler([&](QWidget* modal) {
            if (qobject_cast<frmIdadeSaldosFor*>(modal)) {
                windowShown = true;
                modal->close();
                return;
            }
            recordAndAccept(seen)(modal);
        });
        frmIdadeSaldosFor::abrir(*bd);
        QVERIFY(handler.handled());
        QVERIFY(!windowShown);
        QCOMPARE(seen.icon, QMessageBox::Critical);
        // The message must name the table that could not be read, so that the user sees more than
        // a general failure.
        QVERIFY2(seen.text.contains(QLatin1String("Carteira")), qPrintable(seen.text));
    }
};

QTEST_MAIN(TestReportWindow)
#include "test_reportwindow.moc"
