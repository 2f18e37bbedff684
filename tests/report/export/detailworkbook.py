#!/usr/bin/python3
"""Checks a detail workbook (.xlsx) written by tovalune-report against the CSV
of the same report, reading the workbook whole with openpyxl in read-only mode.

The sheet holds a heading row, then for each group (a "Terc" value of the
CSV, in the order the lines come) a header row with that text in the first
column alone, then the group's lines: IdDoc, Data, DataVenc and the ten
buckets, the last group being "z/TOTAL" with the totals line.

Prints "ok <rows> <groups> <lines>" or the first difference.

Usage: detailworkbook.py FILE.xlsx FILE.csv
"""

import csv
import datetime
import sys


def main():
    import openpyxl
    book = openpyxl.load_workbook(sys.argv[1], read_only=True)
    sheet = book.worksheets[0]
    with open(sys.argv[2], newline="", encoding="utf-8") as f:
        lines = list(csv.reader(f, delimiter=";"))
    names = lines[0]
    expected = []  # ("group", text) or ("line", [cells])
    group = None
    for line in lines[1:]:
        terc = line[names.index("Terc")]
        if terc != group:
            expected.append(("group", terc))
            group = terc
        cells = [line[names.index(n)] for n in names[3:]]
        expected.append(("line", cells))

    rows = sheet.iter_rows(values_only=True)
    heading = next(rows)
    if heading[0] != "IdDoc" or len(heading) != 13:
        print("heading %r" % (heading,))
        return
    count = groups = data = 0
    for index, values in enumerate(rows):
        count += 1
        if index >= len(expected):
            print("row %d not expected: %r" % (index + 1, values))
            return
        kind, want = expected[index]
        if kind == "group":
            groups += 1
            if values[0] != want or any(v is not None for v in values[1:]):
                print("row %d: group %r expected, found %r" % (index + 1, want, values))
                return
            continue
        data += 1
        for value, text in zip(values, want):
            if isinstance(value, datetime.datetime):
                ok = value == datetime.datetime.fromisoformat(text)
            elif isinstance(value, (int, float)):
                ok = value == float(text)
            else:
                ok = (value or "") == text
            if not ok:
                print("row %d: %r expected, found %r" % (index + 1, want, values))
                return
    if count != len(expected):
        print("%d rows, %d expected" % (count, len(expected)))
        return
    print("ok %d %d %d" % (count + 1, groups, data))


if __name__ == "__main__":
    main()
