#pragma once

#include <QDialog>
#include <QList>

class QLineEdit;
class QPushButton;
class QTableView;
class QSortFilterProxyModel;
class RecordsetTableModel;

// The window of ListaPesquisa: a filter box over a table of rows.
class LookupDialog : public QDialog
{
    Q_OBJECT

public:
    LookupDialog(RecordsetTableModel* model, const QList<int>& columnWidths, QWidget* parent);

    // The first column of the chosen row; empty when none.
    QString chosenCode() const { return m_chosen; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void choose(const QModelIndex& proxyIndex);
    void acceptCurrent();
    void keepCurrentRow();
    void updateChooseButton();

    RecordsetTableModel* m_model;
    QSortFilterProxyModel* m_proxy;
    QLineEdit* m_filter;
    QTableView* m_view;
    QPushButton* m_choose;
    QString m_chosen;
};
