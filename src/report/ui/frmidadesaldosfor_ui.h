#pragma once

#include <QColor>
#include <QString>
#include <array>

class QCheckBox;
class QDateEdit;
class QDialog;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QWidget;
class GridView;
class Visualizador;

// The controls of the report window under their designer names, laid out at
// their designed places (twips). Arrays keep the designer's indexes: Label2
// has only the elements 0, 1 and 5.
struct frmIdadeSaldosForUi
{
    static QColor backgroundColour(); // RGB(213, 222, 242)

    // Two-state buttons name the action of their next click.
    inline static const QString CaptionImprimir = QStringLiteral("&Imprimir");
    inline static const QString CaptionGrelha = QStringLiteral("&Grelha");
    inline static const QString CaptionColapsar = QStringLiteral("&Colapsar");
    inline static const QString CaptionExpandir = QStringLiteral("&Expandir");
    // The portfolio boxes' designed tooltip.
    inline static const QString PortfolioToolTip = QStringLiteral("Carteira.");

    // The filter area across the top of the window: the three group boxes and
    // the group list at their designed places in one band, which scrolls
    // sideways in a window narrower than the band.
    QScrollArea* filterArea = nullptr;
    QWidget* filterBand = nullptr;

    QGroupBox* GroupBox2 = nullptr; // "Limites "
    std::array<QLabel*, 6> Label2{};
    QDateEdit* DTPicker1 = nullptr;
    std::array<QLineEdit*, 2> campo{};
    std::array<QPushButton*, 2> btLista{};

    QGroupBox* GroupBox1 = nullptr; // "Opções "
    std::array<QRadioButton*, 2> Option1{};
    QPushButton* btCarga = nullptr;

    QGroupBox* GroupBox3 = nullptr; // "Carteiras "
    std::array<QCheckBox*, 6> Check1{};

    GridView* GrelhaGrupos = nullptr;
    GridView* Grelha = nullptr;
    // The print preview, hidden until printing; it then takes the grid's place.
    ::Visualizador* Visualizador = nullptr;

    QPushButton* btCancelar = nullptr;
    QPushButton* btImp = nullptr;
    QPushButton* btExcel = nullptr;
    QPushButton* btSair = nullptr;
    QPushButton* PushButton1 = nullptr;

    void setupUi(QDialog* window);
    // A portfolio box's caption as it is drawn: whole where it fits, else
    // cut with "…" (the tooltip has the whole description).
    static QString shownCaption(const QCheckBox* box);
    // The band as wide as its controls, once the load has sized them.
    void fitFilterBand();
    // The band's least width and the area's height (twips).
    static constexpr double FilterBandWidth = 18375;
    static constexpr double FilterAreaHeight = 2160;

private:
    void setupFilterArea(QDialog* window);
    void setupLimites(QWidget* band);
    void setupOpcoes(QWidget* band);
    void setupCarteiras(QWidget* band);
    void setupGrids(QDialog* window);
    void setupBottomButtons(QDialog* window);
    void setTabOrder();
};
