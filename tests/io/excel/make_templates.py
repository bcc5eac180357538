#!/usr/bin/python3
"""Writes, with openpyxl, the workbooks the Excel writing tests start from, into the
folder given: a workbook with two sheets, a chart and a custom part (to see that an
edit keeps what it does not touch), the same with its first sheet's names in a
prefix, and a template sheet with styling."""

import os
import re
import sys
import zipfile

import openpyxl
from openpyxl.chart import BarChart, Reference
from openpyxl.styles import Font, PatternFill

out = sys.argv[1]

wb = openpyxl.Workbook()
a = wb.active
a.title = "A"
for r in range(1, 11):
    a.append(["old %d" % r, r])
a.row_dimensions[11].height = 30  # a row with a height and no cells, below the data
b = wb.create_sheet("B")
b.append(["kept", 1])
b.append(["also kept", 2])
chart = BarChart()
chart.add_data(Reference(b, min_col=2, min_row=1, max_row=2))
b.add_chart(chart, "D2")
path = os.path.join(out, "two_sheets.xlsx")
wb.save(path)
with zipfile.ZipFile(path, "a") as z:
    z.writestr("customXml/item1.xml", "<data>custom part</data>")

# Sheet A with the main namespace under the prefix x, as some writers give it.
with zipfile.ZipFile(path) as source, zipfile.ZipFile(os.path.join(out, "prefixed.xlsx"), "w",
                                                       zipfile.ZIP_DEFLATED) as target:
    for item in source.infolist():
        data = source.read(item.filename)
        if item.filename == "xl/worksheets/sheet1.xml":
            text = data.decode("utf-8").replace('xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"',
                                                'xmlns:x="http://schemas.openxmlformats.org/spreadsheetml/2006/main"')
            data = re.sub(r"<(/?)([A-Za-z])", r"<\1x:\2", text).encode("utf-8")
        target.writestr(item, data)

wb = openpyxl.Workbook()
ws = wb.active
ws.title = "Style"
ws["A1"] = "Header"
ws["B2"] = 0.5
ws["B2"].font = Font(bold=True, color="FFFF0000")
ws["B2"].fill = PatternFill("solid", fgColor="FFFFFF00")
ws["B2"].number_format = "0.00%"
ws["C5"].font = Font(italic=True)  # a format on a cell without a value
ws.column_dimensions["A"].width = 30
ws.column_dimensions["C"].hidden = True
ws.row_dimensions[2].height = 40
ws.row_dimensions[4].hidden = True
ws.merge_cells("A6:B6")
wb.save(os.path.join(out, "template.xlsx"))
