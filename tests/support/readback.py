#!/usr/bin/python3
"""Prints what a spreadsheet file holds, read with an independent reader
(xlrd for .xls, openpyxl for .xlsx), in one common form:

    file <xls|xlsx> [biff <version> codepage <codepage>]
    sheets <name>[,<name>...]
    size <rows> <columns>
    <row>,<column>\t<text|number|date|bool>\t<value>\t<number format>[\tbold]

Rows and columns count from 0; empty cells are left out. Numbers print
without ".0" when whole, dates as ISO text rounded to the second.

Usage: readback.py FILE [--rows R1,R2,...]   (default: every row)
       readback.py FILE --stream NAME
The second form reads only the compound-file container and prints
"stream <size> <sha256>" for the named stream, and "log: ..." for every
complaint of the reader about the container.
"""

import datetime
import sys


def escape(text):
    return (text.replace("\\", "\\\\").replace("\n", "\\n")
            .replace("\r", "\\r").replace("\t", "\\t"))


def number(value):
    value = float(value)
    if value.is_integer() and abs(value) < 1e15:
        return str(int(value))
    return repr(value)


def date(value):
    value = value + datetime.timedelta(microseconds=500000)
    return value.replace(microsecond=0).isoformat()


def line(row, column, kind, value, number_format, bold):
    text = "%d,%d\t%s\t%s\t%s" % (row, column, kind, value, number_format)
    return text + ("\tbold" if bold else "")


def read_xls(path, rows):
    import xlrd
    book = xlrd.open_workbook(path, formatting_info=True)
    out = ["file xls biff %d codepage %s" % (book.biff_version, book.codepage),
           "sheets " + ",".join(book.sheet_names())]
    sheet = book.sheet_by_index(0)
    out.append("size %d %d" % (sheet.nrows, sheet.ncols))
    for r in rows if rows is not None else range(sheet.nrows):
        if r >= sheet.nrows:
            continue
        for c in range(sheet.ncols):
            cell = sheet.cell(r, c)
            if cell.ctype in (xlrd.XL_CELL_EMPTY, xlrd.XL_CELL_BLANK):
                continue
            xf = book.xf_list[cell.xf_index]
            number_format = book.format_map[xf.format_key].format_str
            bold = book.font_list[xf.font_index].bold
            if cell.ctype == xlrd.XL_CELL_TEXT:
                kind, value = "text", escape(cell.value)
            elif cell.ctype == xlrd.XL_CELL_NUMBER:
                kind, value = "number", number(cell.value)
            elif cell.ctype == xlrd.XL_CELL_DATE:
                kind = "date"
                value = date(xlrd.xldate.xldate_as_datetime(cell.value, book.datemode))
            elif cell.ctype == xlrd.XL_CELL_BOOLEAN:
                kind, value = "bool", str(bool(cell.value))
            else:
                kind, value = "error", str(cell.value)
            out.append(line(r, c, kind, value, number_format, bold))
    return out


def read_xlsx(path, rows):
    import openpyxl
    book = openpyxl.load_workbook(path, read_only=True)
    out = ["file xlsx", "sheets " + ",".join(book.sheetnames)]
    sheet = book.worksheets[0]
    cells = []
    nrows = ncols = 0
    wanted = set(rows) if rows is not None else None
    for r, values in enumerate(sheet.iter_rows()):
        for c, cell in enumerate(values):
            if cell.value is None:
                continue
            nrows = max(nrows, r + 1)
            ncols = max(ncols, c + 1)
            if wanted is not None and r not in wanted:
                continue
            bold = bool(cell.font is not None and cell.font.b)
            if isinstance(cell.value, bool):
                kind, value = "bool", str(cell.value)
            elif isinstance(cell.value, datetime.datetime):
                kind, value = "date", date(cell.value)
            elif isinstance(cell.value, (int, float)):
                kind, value = "number", number(cell.value)
            else:
                kind, value = "text", escape(str(cell.value))
            cells.append(line(r, c, kind, value, cell.number_format, bold))
    out.append("size %d %d" % (nrows, ncols))
    return out + cells


def read_stream(path, name):
    import hashlib
    import io
    import xlrd.compdoc
    log = io.StringIO()
    with open(path, "rb") as f:
        doc = xlrd.compdoc.CompDoc(f.read(), logfile=log)
    stream = doc.get_named_stream(name)
    out = ["log: " + text for text in log.getvalue().splitlines() if text.strip()]
    if stream is None:
        return out + ["no stream " + name]
    return out + ["stream %d %s" % (len(stream), hashlib.sha256(stream).hexdigest())]


def main():
    path = sys.argv[1]
    if len(sys.argv) > 3 and sys.argv[2] == "--stream":
        print("\n".join(read_stream(path, sys.argv[3])))
        return
    rows = None
    if len(sys.argv) > 3 and sys.argv[2] == "--rows":
        rows = [int(r) for r in sys.argv[3].split(",")]
    reader = read_xlsx if path.lower().endswith(".xlsx") else read_xls
    sys.stdout.buffer.write(("\n".join(reader(path, rows)) + "\n").encode("utf-8"))


if __name__ == "__main__":
    main()
