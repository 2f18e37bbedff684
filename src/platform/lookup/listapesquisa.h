#pragma once

#include <QList>
#include <QString>
#include <memory>

class BaseDados;
class Recordset;
class QWidget;

// A modal pick list over the rows of one statement: the user narrows it by
// typing in a filter box and chooses a row with Enter or a double-click. The
// chosen row's first column comes back as text; Esc gives the empty text.
//
//   ListaPesquisa lista;
//   lista.setLigacao(bd);
//   lista.setTitulo("Artigos");
//   lista.setSql("SELECT Codigo, Descricao FROM Artigos ORDER BY Codigo");
//   lista.preparar();
//   lista.setColumnWidth(1, 1500);
//   QString codigo = lista.mostrar(this);
class ListaPesquisa
{
public:
    ListaPesquisa();
    ~ListaPesquisa();

    void setLigacao(BaseDados& bd) { m_bd = &bd; }
    void setTitulo(const QString& titulo) { m_titulo = titulo; }
    void setSql(const QString& sql) { m_sql = sql; }

    // Runs the statement and creates the columns. Throws AppError.
    void preparar();
    int columnCount() const;
    // Width of a column (counted from 1) in twips; throws AppError when the
    // column does not exist.
    void setColumnWidth(int column, double twips);

    // Shows the list modally (preparing it first if needed).
    QString mostrar(QWidget* parent);

private:
    BaseDados* m_bd = nullptr;
    QString m_titulo;
    QString m_sql;
    std::shared_ptr<Recordset> m_rows;
    QList<double> m_widths; // twips per column, 0 for the default
};
