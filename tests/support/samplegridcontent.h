/*
 * Computes the texts of a sample grid from row and column numbers, in either a summary or a
 * grouped detail layout. The static factories choose the layout and set the columns and row
 * counts, and the overrides then branch on m_summary. In the detail, the list of group start rows
 * turns a display row into a group and a line within it. The same cell gives the same text at each
 * call, and the closing totals are fixed figures, not sums of the rows above.
 */
#pragma once

#include "platform/grid/gridcontent.h"

#include <QDateTime>
#include <QLocale>
#include <QStringList>
#include <algorithm>
#include <vector>

// Grid content shaped like the report's two layouts, with texts made up on the
// fly from the row number, so a grid of any size costs no memory.
//
// summary(n): 15 columns, 19650 twips of columns (a grid 20150 wide), n supplier
// rows "F00001".."Fnnnnn", then a blank row, the "TOTAL" row and the "%" row.
// detail(sizes): IdDoc, two dates and ten buckets; one group per supplier with
// sizes[i] document lines under the header "Fnnnnn/Fornecedor n", then the
// "z/TOTAL" group holding the totals line.
class SampleGridContent : public GridContent
{
public:
    static SampleGridContent summary(qsizetype suppliers)
    {
        SampleGridContent c;
        c.m_summary = true;
        c.m_suppliers = suppliers;
        c.m_columns = {column("Fornec", "Fornec.", GridColumnType::Text, 800),
                       column("NomeFornec", "Nome Fornecedor", GridColumnType::Text, 3600),
                       amount("Total", "Total", 1250), amount("Vencido", "Vencido", 1250),
                       amount("PorVencer", "Por Vencer", 1250)};
        c.appendBuckets(1150);
        return c;
    }

    static SampleGridContent detail(const std::vector<int>& documentsPerSupplier)
    {
        SampleGridContent c;
        c.m_summary = false;
        c.m_columns = {column("IdDoc", "IdDoc", GridColumnType::Text, 1900),
                       date("Data", "Data Doc."), date("DataVenc", "Data Venc.")};
        c.appendBuckets(1550);
        // Each group takes one header row plus its documents. Sizes {2, 3} give starts 0, 3 and 7
        // and 9 display rows: the last two are the "z/TOTAL" header and its single line.
        qsizetype start = 0;
        for (int documents : documentsPerSupplier) {
            c.m_groupStarts.push_back(start);
            start += 1 + documents;
        }
        c.m_groupStarts.push_back(start); // "z/TOTAL"
        c.m_rows = start + 2;
        return c;
    }

    // A detail of `suppliers` groups of `documents` lines each, plus the totals group.
    static SampleGridContent detail(qsizetype suppliers, int documents)
    {
        return detail(std::vector<int>(size_t(suppliers), documents));
    }

    QList<GridColumn> visibleColumns() const override { return m_columns; }
    qsizetype dataRowCount() const override
    {
        // Headers are not data: with sizes {2, 3}, 9 display rows less 3 starts leave 6, the five
        // documents and the totals line.
        return m_summary ? m_suppliers + 3 : m_rows - qsizetype(m_groupStarts.size());
    }
    qsizetype displayRowCount() const override { return m_summary ? m_suppliers + 3 : m_rows; }

    bool isGroupHeader(qsizetype row) const override
    {
        if (m_summary)
            return false;
        // The search needs the starts in ascending order, which detail() ensures by appending them
        // as it counts up.
        return std::binary_search(m_groupStarts.begin(), m_groupStarts.end(), row);
    }

    QString groupHeaderText(qsizetype row) const override
    {
        if (!isGroupHeader(row))
            return {};
        const size_t group = groupOf(row);
        if (group + 1 == m_groupStarts.size())
            return QStringLiteral("z/TOTAL");
        return supplierCode(qsizetype(group)) + QStringLiteral("/Fornecedor %1").arg(group + 1);
    }

    QVariant value(qsizetype row, int column) const override
    {
        // Amounts and dates come back as their display text, not as numbers or dates, and an empty
        // cell as an invalid QVariant.
        const QString text = displayText(row, column);
        return text.isEmpty() ? QVariant() : QVariant(text);
    }

    QString displayText(qsizetype row, int column) const override
    {
        if (m_summary)
            return summaryText(row, column);
        if (isGroupHeader(row))
            return {};
        const size_t group = groupOf(row);
        const bool totals = group + 1 == m_groupStarts.size();
        // The extra 1 skips the header. With sizes {2, 3}, row 5 is in the group starting at 3, so
        // line is 1 and the first column reads "FT 2/2".
        const qsizetype line = row - m_groupStarts[group] - 1;
        if (column == 0)
            return totals ? QString() : QStringLiteral("FT %1/%2").arg(group + 1).arg(line + 1);
        if (column <= 2) {
            if (totals)
                return {};
            // The second date falls 30 days after the first, except where the remainder wraps at
            // 700 and puts it earlier. Row 5 gives 06-03-2024 and 05-04-2024.
            const QDate d = QDate(2024, 1, 1).addDays((row * 7 + column * 30) % 700);
            return d.toString(QStringLiteral("dd-MM-yyyy"));
        }
        // Figures are in cents, so document amounts stay below 5,000.00: row 5, column 3 gives
        // 488, shown as "4.88".
        return money(totals ? 123456789 + column : (row * 37 + column * 101) % 500000);
    }

    static QString supplierCode(qsizetype index)
    {
        // Five digits is a minimum width: index 0 gives "F00001", index 99999 gives "F100000".
        return QStringLiteral("F%1").arg(index + 1, 5, 10, QLatin1Char('0'));
    }

private:
    static GridColumn column(const char* key, const char* caption, GridColumnType type,
                             double width)
    {
        GridColumn c;
        c.key = QString::fromLatin1(key);
        c.caption = QString::fromUtf8(caption);
        c.type = type;
        c.width = width;
        c.dataWidth = 10;
        return c;
    }
    static GridColumn amount(const char* key, const char* caption, double width)
    {
        GridColumn c = column(key, caption, GridColumnType::Currency, width);
        c.format = QStringLiteral("###,###.#0");
        return c;
    }
    static GridColumn date(const char* key, const char* caption)
    {
        GridColumn c = column(key, caption, GridColumnType::Date, 1250);
        c.format = QStringLiteral("dd-mm-yyyy");
        return c;
    }

    void appendBuckets(double width)
    {
        // keys and second run in parallel, and the first five entries are the overdue ones. Their
        // order must agree with the i < 5 test below.
        const char* keys[] = {"V180", "V90a180", "V60a90",  "V30a60",   "V30",
                              "NV30", "NV30a60", "NV60a90", "NV90a180", "NV180"};
        const char* second[] = {">180 dias",   "91a180 dias", "61a90 dias", "31a60 dias",
                                "<=30 dias",   "até 30 dias", "31a60 dias", "61a90 dias",
                                "91a180 dias", ">180 dias"};
        for (int i = 0; i < 10; ++i) {
            const QString caption = QString::fromUtf8(i < 5 ? "Vencido " : "a Vencer ") +
                                    QStringLiteral("\r\n") + QString::fromUtf8(second[i]);
            GridColumn c = amount(keys[i], "", width);
            c.caption = caption;
            m_columns.append(c);
        }
    }

    size_t groupOf(qsizetype row) const
    {
        // Finds the first start beyond the row and steps back one. The first start is 0, so a row
        // from 0 up has a group. In a summary the list is empty and the subtraction would wrap, so
        // callers rule that layout out first.
        const auto after = std::upper_bound(m_groupStarts.begin(), m_groupStarts.end(), row);
        return size_t(after - m_groupStarts.begin()) - 1;
    }

    // Cents as the grid shows them: digit grouping, two decimals, no leading 0.
    static QString money(qint64 cents)
    {
        static const QLocale english(QLocale::English, QLocale::UnitedStates);
        const QString text = english.toString(cents / 100) + QLatin1Char('.') +
                             QStringLiteral("%1").arg(cents % 100, 2, 10, QLatin1Char('0'));
        // Below one unit the text starts with "0", which is cut: 7 cents gives ".07", while
        // 123456789 gives "1,234,567.89". This relies on cents not being negative.
        return cents < 100 ? text.mid(1) : text;
    }

    QString summaryText(qsizetype row, int column) const
    {
        if (row == m_suppliers)
            return {}; // the blank row
        // With two suppliers, row 2 is blank, row 3 is "TOTAL" and row 4 is "%".
        if (row > m_suppliers) {
            const bool percent = row == m_suppliers + 2;
            if (column == 0)
                return {};
            if (column == 1)
                return percent ? QStringLiteral("%") : QStringLiteral("TOTAL");
            // Column 2 is the total itself, hence 100.00. The others are made-up shares, such as
            // 983 for column 3, shown as "9.83".
            if (percent)
                return column == 2 ? QStringLiteral("100.00") : money(350 + column * 211);
            return money(987654321 + column);
        }
        if (column == 0)
            return supplierCode(row);
        if (column == 1)
            return QStringLiteral("Fornecedor %1 Lda").arg(row + 1);
        // The remainder keeps supplier amounts below 900,000.00; row 0, column 2 gives "2,094.58".
        return money((row * 7919 + column * 104729) % 90000000);
    }

    bool m_summary = true;
    // Used by the summary only; the detail counts with m_rows and m_groupStarts.
    qsizetype m_suppliers = 0;
    qsizetype m_rows = 0;
    // Display rows of the group headers, the totals group last.
    std::vector<qsizetype> m_groupStarts;
    QList<GridColumn> m_columns;
};
