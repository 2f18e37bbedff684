// Cost of binding and grouping a detail-sized result in the grid, against
// the cost of filling the recordset itself, measured in the same run.
// Built with the tests, not run by ctest.

#include "platform/dataaccess/recordset.h"
#include "platform/grid/gridformat.h"
#include "platform/grid/gridview.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <algorithm>
#include <cstdio>

namespace {

// Resident memory of the process, in bytes (Linux; 0 elsewhere).
qint64 residentBytes()
{
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    // The second field of statm is the resident size in pages, counted here as 4096 bytes each.
    const QList<QByteArray> parts = f.readAll().split(' ');
    return parts.size() > 1 ? parts[1].toLongLong() * 4096 : 0;
}

// Builds the recordset in memory: columns 0 to 2 identify the supplier, 3 is the document, 4 and 5
// are dates and 6 to 15 the ten amounts. The loops in main rely on these positions. perSupplier
// must not be zero, as it divides the row number.
std::shared_ptr<Recordset> detail(qsizetype rows, qsizetype perSupplier)
{
    static const char* const fields[] = {"V180", "V90a180", "V60a90",  "V30a60",   "V30",
                                         "NV30", "NV30a60", "NV60a90", "NV90a180", "NV180"};
    auto rs = std::make_shared<Recordset>();
    rs->appendField(QStringLiteral("Terc"), FieldType::Text, 100);
    rs->appendField(QStringLiteral("Fornec"), FieldType::Text, 15);
    rs->appendField(QStringLiteral("NomeFornec"), FieldType::Text, 80);
    rs->appendField(QStringLiteral("IdDoc"), FieldType::Text, 80);
    rs->appendField(QStringLiteral("Data"), FieldType::Date);
    rs->appendField(QStringLiteral("DataVenc"), FieldType::Date);
    for (const char* f : fields)
        rs->appendField(QString::fromLatin1(f), FieldType::Currency);
    rs->Open();
    const QDateTime date = naiveDateTime(QDate(2024, 3, 5));
    QString code, name, terc;
    for (qsizetype r = 0; r < rows; ++r) {
        const qsizetype row = rs->appendRow();
        // The supplier texts are rebuilt only when a new supplier starts, so its rows are adjacent
        // and share one Terc value. With 50 rows each, rows 0 to 49 get F000000 and row 50 starts
        // F000001.
        if (r % perSupplier == 0) {
            code = QStringLiteral("F%1").arg(r / perSupplier, 6, 10, QChar(u'0'));
            name = QStringLiteral("Fornecedor número %1, Lda").arg(r / perSupplier);
            terc = code + u'/' + name;
        }
        rs->setTextAt(row, 0, terc);
        rs->setTextAt(row, 1, code);
        rs->setTextAt(row, 2, name);
        rs->setTextAt(row, 3, QStringLiteral("FT 2024/%1").arg(r));
        rs->setValueAt(row, 4, date);
        rs->setValueAt(row, 5, date.addDays(30));
        // At most one amount per row is not zero, and it moves one column along with each row: row
        // 23 puts raw 2300 in column 9 (b = 3) and zero in the other nine.
        for (int b = 0; b < 10; ++b)
            rs->setCurrencyAt(row, 6 + b, b == r % 10 ? Currency::fromRaw(r * 100) : Currency());
    }
    return rs;
}

double ms(qint64 ns)
{
    return double(ns) / 1e6;
}

} // namespace

// Times the model alone first, then a whole view over the same recordset. The fill time is the
// yardstick for the ratios printed at the end, so they compare work done in one run on one
// machine.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const qsizetype rows = argc > 1 ? QByteArray(argv[1]).toLongLong() : 1'000'000;
    const qsizetype perSupplier = 50;
    QElapsedTimer t;

    t.start();
    const auto rs = detail(rows, perSupplier);
    const qint64 fill = t.nsecsElapsed();
    const qint64 recordsetBytes = rs->memoryBytes();

    GridModel model;
    t.restart();
    model.setDataSource(rs);
    const qint64 bind = t.nsecsElapsed();
    t.restart();
    model.setGroupingKey(QStringLiteral("Terc"));
    const qint64 group = t.nsecsElapsed();
    // The widest value of each amount column, which sets its width.
    for (int c = 6; c < 16; ++c)
        model.columns().at(c).style().setFormat(GridFormat::AmountPattern);
    // Restarted after the formats are set, so only the search for the widest texts is timed.
    t.restart();
    // Printed at the end, so the texts found are really used.
    qsizetype widestLength = 0;
    for (int c = 6; c < 16; ++c) {
        for (const QString& text : model.widestColumnTexts(c))
            widestLength = std::max(widestLength, text.size());
    }
    const qint64 widest = t.nsecsElapsed();

    // The whole widget: bind, group, show and paint the first screen.
    const qint64 before = residentBytes();
    // The recordset and the first model already exist when the baseline is read, so the growth
    // covers the view, its own model and what painting leaves resident.
    GridView view;
    view.resize(1300, 600);
    t.restart();
    // No generated row has this value, as each Terc starts with F.
    view.gridModel().setLastGroupValue(QStringLiteral("z/TOTAL"));
    view.setDataSource(rs);
    for (int c = 6; c < 16; ++c)
        view.columns().at(c).style().setFormat(GridFormat::AmountPattern);
    // Hides the three supplier columns; Terc still serves as the grouping key below.
    for (int c = 0; c < 3; ++c)
        view.columns().at(c).setHidden(true);
    view.gridModel().setGroupingKey(QStringLiteral("Terc"));
    view.show();
    // show() alone leaves painting to the event loop, which never runs here. grab() renders the
    // widget at once, so the time includes a real paint.
    view.grab();
    const qint64 shown = t.nsecsElapsed();
    const qint64 viewBytes = residentBytes() - before;
    t.restart();
    view.collapseAllGroups();
    view.grab();
    const qint64 collapse = t.nsecsElapsed();
    t.restart();
    view.expandAllGroups();
    view.grab();
    const qint64 expand = t.nsecsElapsed();

    std::printf("rows %lld, groups %d\n", qlonglong(rows), model.groupCount());
    std::printf("fill recordset (reference)   %9.1f ms\n", ms(fill));
    // The cast makes this a floating-point division; two qint64 values would truncate a ratio
    // below one to 0.
    std::printf("bind model                   %9.3f ms  %.5f x fill\n", ms(bind),
                double(bind) / fill);
    std::printf("group model                  %9.1f ms  %.3f x fill\n", ms(group),
                double(group) / fill);
    std::printf("widest amounts, 10 columns   %9.1f ms  %.3f x fill (%lld characters)\n",
                ms(widest), double(widest) / fill, qlonglong(widestLength));
    std::printf("view bound, grouped, painted %9.1f ms  %.3f x fill\n", ms(shown),
                double(shown) / fill);
    std::printf("collapse all + paint         %9.1f ms\n", ms(collapse));
    std::printf("expand all + paint           %9.1f ms\n", ms(expand));
    std::printf("recordset values             %9.1f MB\n", recordsetBytes / 1048576.0);
    std::printf("view and its model add       %9.1f MB resident (%.2f x recordset)\n",
                viewBytes / 1048576.0, double(viewBytes) / recordsetBytes);
    return 0;
}
