#pragma once

#include "report/ui/frmidadesaldosfor_ui.h"

#include "platform/viewer/gridprintsettings.h"
#include "report/model/ageingfilters.h"
#include "report/source/ageingqueries.h"

#include <QDialog>
#include <QKeySequence>
#include <QList>
#include <QString>
#include <memory>

class AgeingChartPanel;
class BaseDados;
class GridPageLayout;
class QueryProgress;
class Recordset;

// The supplier balance-age report window: reference date, supplier range,
// summary or detail, portfolio and company-group filters, and the result grid.
//
// A failing command (query, lookup) shows the standard error report and
// leaves the window as it was before the command.
class frmIdadeSaldosFor : public QDialog
{
    Q_OBJECT

public:
    // bd must outlive the window; it is in place before the load runs.
    explicit frmIdadeSaldosFor(BaseDados& bd, QWidget* parent = nullptr);
    ~frmIdadeSaldosFor() override;

    // The menu command: a fresh window, loaded, shown maximised and modal,
    // and deleted when it closes. A load that fails shows the error report
    // and opens no window.
    static void abrir(BaseDados& bd, QWidget* parent = nullptr);

    // Shows or hides the result's chart.
    static inline const QKeySequence ChartKey{Qt::CTRL | Qt::Key_G};

    // Reads the active portfolios and the company groups, maximises the
    // window and clears the filters. Throws AppError.
    void Form_Load();
    // Every filter back to its default; the result hidden.
    void LimparForm();

    // What the controls hold, as the queries read it.
    Ageing::AgeingRequest request() const;

    const frmIdadeSaldosForUi& ui() const { return m_ui; }
    // The progress panel and stop of a running query.
    QueryProgress* queryProgress() const { return m_progress; }

protected:
    // The pages of the result grid as it is now, under the given page settings.
    // Throws AppError.
    virtual std::shared_ptr<const GridPageLayout>
    makePages(const GridPrintSettings& settings) const;

    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private slots:
    void btCarga_Click();
    void btCancelar_Click();
    void btSair_Click();
    void PushButton1_Click();
    void btLista_Click(int index);
    void btImp_Click();
    void btExcel_Click();

private:
    void loadPortfolios();
    void Form_Resize();

    // Group list.
    void loadGroupList();
    void resetGroupList();
    void Act_Lista_Grupos();
    void Act_Lista_Campos_Grupos();
    QList<Ageing::GroupRow> groupRowsFromGrid() const;

    // Runs and the result grid.
    void LerResumo();
    void LerDetalhe();
    void readReport(bool detail);
    void showNoData();
    void present(Ageing::HeldResult result, const Ageing::AgeingRequest& request, bool detail);
    void Act_Lista();
    void Act_Lista_Campos();

    // Print preview.
    void FormataPrintGrelha();
    void ImprimeGrelha();
    void enablePreviewLockedControls(bool enabled);

    QList<int> tickedPortfolioBoxes() const;
    void sendKeysWhenActive(const QString& keys);

    BaseDados& bd;
    frmIdadeSaldosForUi m_ui;
    QueryProgress* m_progress = nullptr;
    bool m_haGrupos = false;
    // The page layout prepared for the next preview: title and counter.
    GridPrintSettings m_printSettings;
    QString m_keysOnActivation;
    // The ageing chart of the result, beside the group list.
    AgeingChartPanel* m_chart = nullptr;
    // The result shown: its run's totals, the request and the layout it
    // was run with.
    Ageing::ReportTotals m_totals;
    Ageing::AgeingRequest m_resultRequest;
    bool m_resultDetail = false;
};
