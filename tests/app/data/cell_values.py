#!/usr/bin/env python3
"""Prints what independent readers see in written files, one line per row.

For each file given (XLSX with openpyxl, XLS with xlrd, JSON with the json module)
prints its name, then each row's values, tab-separated, each as n:<number> (Python's
shortest form of the value read, whole numbers without a fraction), s:<text> or
- for an empty cell (a JSON null or a missing key)."""

import json
import sys


def number(value):
    if isinstance(value, float) and value.is_integer():
        return "n:%d" % int(value)
    return "n:%r" % value


def shown(value):
    if value is None:
        return "-"
    if isinstance(value, bool):
        return "b:%s" % ("true" if value else "false")
    if isinstance(value, (int, float)):
        return number(value)
    return "s:%s" % value


def rows_of(path):
    if path.endswith(".xlsx"):
        import openpyxl
        sheet = openpyxl.load_workbook(path).worksheets[0]
        return [[shown(cell) for cell in row] for row in sheet.iter_rows(values_only=True)]
    if path.endswith(".xls"):
        import xlrd
        sheet = xlrd.open_workbook(path).sheet_by_index(0)
        rows = []
        for r in range(sheet.nrows):
            row = []
            for cell in sheet.row(r):
                if cell.ctype == xlrd.XL_CELL_NUMBER:
                    row.append(number(cell.value))
                elif cell.ctype == xlrd.XL_CELL_TEXT:
                    row.append("s:%s" % cell.value)
                else:
                    row.append("-")
            rows.append(row)
        return rows
    with open(path, encoding="utf-8-sig") as f:
        records = json.load(f)
    keys = []
    for record in records:
        for key in record:
            if key not in keys:
                keys.append(key)
    return [["s:%s" % k for k in keys]] + [[shown(record.get(k)) for k in keys] for record in records]


for path in sys.argv[1:]:
    print(path.rsplit("/", 1)[-1])
    for row in rows_of(path):
        print("\t".join(row))
