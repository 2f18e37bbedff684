#pragma once

#include <QMainWindow>
#include <functional>

class BaseDados;
class QAction;
class QFileDialog;
class QLabel;
class QMdiArea;
class QTimer;

// The main window: an MDI frame with the menu, the status bar and the company
// name in its caption. It remembers its placement between runs and opens the
// report window from its menu. Closing it ends the program.
class frmMain : public QMainWindow
{
    Q_OBJECT

public:
    // Opens the report window modally over bd and returns when it is closed.
    using ReportWindowOpener = std::function<void(BaseDados& bd)>;

    // Placement in the per-user settings, in twips.
    static inline const QString SettingsOrganisation = QStringLiteral("Tovalune");
    static inline const QString SettingsApplication = QStringLiteral("Tovalune");
    static inline const QString SettingsGroup = QStringLiteral("Settings");
    static constexpr int StatusPanelCount = 6;

    // Load: restores the stored placement; bd is not used yet.
    explicit frmMain(QWidget* parent = nullptr);
    ~frmMain() override;

    void setBd(BaseDados* bd) { m_bd = bd; }
    BaseDados* bd() const { return m_bd; }

    // The caption: "[" NOME of the first EMPRESA row "]", or empty. Throws AppError.
    void getNomeEmpresa();
    void EscreveStatus(const QString&) {}

    // Panel n of the status bar, counted from 1.
    QLabel* statusPanel(int n) const;
    // The file dialog kept for Tools::EscolheFicheiro, so that it offers the last file again.
    QFileDialog* CommonDialog1();
    QAction* sair() const { return m_sair; }
    QAction* MapaIne() const { return m_mapaIne; }
    QAction* Mensagem() const { return m_mensagem; }
    QTimer* Relogio() const { return m_relogio; }

    void setReportWindowOpener(ReportWindowOpener opener) { m_reportOpener = std::move(opener); }

signals:
    // The window was closed: the program ends.
    void unloaded();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void loadPlacement();
    void fitFrameToPlacement();
    void savePlacement() const;
    void openReportWindow();

    BaseDados* m_bd = nullptr;
    QMdiArea* m_workspace = nullptr;
    QAction* m_sair = nullptr;
    QAction* m_mapaIne = nullptr;
    QAction* m_mensagem = nullptr;
    QList<QLabel*> m_panels;
    QTimer* m_relogio = nullptr;
    QFileDialog* m_fileDialog = nullptr;
    ReportWindowOpener m_reportOpener;
    // The stored placement as read (twips, Left, Top, Width, Height) and as
    // the outer frame it stands for, in pixels.
    double m_storedTwips[4] = {};
    QRect m_storedFrame;
    bool m_frameFitted = false;
};
