#!/usr/bin/python3
"""Prints the charts of an .xlsx workbook, read with openpyxl:

    sheets <name>[,<name>...]
    chart <sheet> <kind> <direction>
    values <reference> <value>[,<value>...]
    categories <reference> <text>[|<text>...]
    row <the referenced values' row, every cell, as text>[|...]

one block per series; values are read from the cells the references name.

Usage: readcharts.py FILE
"""

import sys


def cells(book, reference):
    sheet, area = reference.rsplit("!", 1)
    sheet = sheet.strip("'").replace("''", "'")
    return book[sheet][area.replace("$", "")]


def text(value):
    if value is None:
        return ""
    if isinstance(value, float) and value.is_integer():
        return str(int(value))
    return str(value)


def main():
    import openpyxl
    book = openpyxl.load_workbook(sys.argv[1])
    out = ["sheets " + ",".join(book.sheetnames)]
    for sheet in book.chartsheets + book.worksheets:
        for chart in sheet._charts:
            out.append("chart %s %s %s" % (sheet.title, type(chart).__name__,
                                           getattr(chart, "type", "")))
            for series in chart.series:
                values = series.val.numRef.f
                ref = series.cat.strRef or series.cat.numRef
                row = cells(book, values)[0]
                out.append("values %s %s" % (values, ",".join(text(c.value) for c in row)))
                out.append("categories %s %s" % (
                    ref.f, "|".join(text(c.value) for c in cells(book, ref.f)[0])))
                whole = row[0].parent[row[0].row]
                out.append("row " + "|".join(text(c.value) for c in whole))
    sys.stdout.buffer.write(("\n".join(out) + "\n").encode("utf-8"))


if __name__ == "__main__":
    main()
