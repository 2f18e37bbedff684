#pragma once

#include <QColor>
#include <array>

class QCheckBox;
class QDateEdit;
class QDialog;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;
class GridView;

// The controls of the report window under their designer names, laid out at
// their designed places (twips). Arrays keep the designer's indexes: Label2
// has only the elements 0, 1 and 5.
struct frmIdadeSaldosForUi
{
    static QColor backgroundColour(); // RGB(213, 222, 242)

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
    // Place of the print preview; the viewer is put inside it when printing.
    QFrame* Visualizador = nullptr;

    QPushButton* btCancelar = nullptr;
    QPushButton* btImp = nullptr;
    QPushButton* btExcel = nullptr;
    QPushButton* btSair = nullptr;
    QPushButton* PushButton1 = nullptr;

    void setupUi(QDialog* window);

private:
    void setTabOrder();
};
