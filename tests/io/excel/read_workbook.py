#!/usr/bin/python3
"""Reads a workbook with an independent reader (openpyxl for XLSX, xlrd for XLS) and
prints what the tests compare as JSON: per sheet its cells (type, value, number
format, bold, font colour index, hyperlink), merged ranges, hidden rows and columns,
custom column widths and row heights."""

import datetime
import json
import sys


def plain(value):
    if isinstance(value, (datetime.datetime, datetime.date, datetime.time)):
        return value.isoformat()
    return value


def read_xlsx(path):
    import openpyxl
    from openpyxl.utils import column_index_from_string
    wb = openpyxl.load_workbook(path)
    sheets = []
    for ws in wb.worksheets:
        cells = []
        for row in ws.iter_rows():
            for c in row:
                styled = c.has_style and c.style_id != 0
                if c.value is None and not styled:
                    continue
                color = c.font.color
                cells.append({"row": c.row - 1, "col": c.column - 1, "type": c.data_type, "value": plain(c.value),
                              "format": c.number_format, "bold": bool(c.font.b),
                              "color": color.indexed if color is not None and color.type == "indexed" else None,
                              "rgb": color.rgb if color is not None and color.type == "rgb" else None,
                              "fill": c.fill.fgColor.rgb if c.fill is not None and c.fill.fill_type else None,
                              "link": c.hyperlink.target if c.hyperlink else None})
        sheets.append({
            "name": ws.title,
            "cells": cells,
            "merged": sorted(str(r) for r in ws.merged_cells.ranges),
            "hiddenRows": sorted(r - 1 for r, d in ws.row_dimensions.items() if d.hidden),
            "hiddenCols": sorted(column_index_from_string(k) - 1 for k, d in ws.column_dimensions.items() if d.hidden),
            "widths": {str(column_index_from_string(k) - 1): d.width for k, d in ws.column_dimensions.items()
                       if d.customWidth},
            "heights": {str(r - 1): d.height for r, d in ws.row_dimensions.items() if d.height is not None},
        })
    return {"sheets": sheets, "chartsheets": [c.title for c in wb.chartsheets]}


def read_xls(path):
    import xlrd
    book = xlrd.open_workbook(path, formatting_info=True)
    types = {xlrd.XL_CELL_TEXT: "s", xlrd.XL_CELL_NUMBER: "n", xlrd.XL_CELL_DATE: "d", xlrd.XL_CELL_BOOLEAN: "b",
             xlrd.XL_CELL_ERROR: "e", xlrd.XL_CELL_BLANK: "blank"}
    sheets = []
    for sh in book.sheets():
        cells = []
        for r in range(sh.nrows):
            for c in range(sh.ncols):
                cell = sh.cell(r, c)
                if cell.ctype == xlrd.XL_CELL_EMPTY:
                    continue
                xf = book.xf_list[cell.xf_index]
                font = book.font_list[xf.font_index]
                value = cell.value
                if cell.ctype == xlrd.XL_CELL_DATE:
                    value = plain(xlrd.xldate.xldate_as_datetime(value, book.datemode))
                elif cell.ctype == xlrd.XL_CELL_BOOLEAN:
                    value = bool(value)
                link = sh.hyperlink_map.get((r, c))
                cells.append({"row": r, "col": c, "type": types[cell.ctype], "value": value,
                              "format": book.format_map[xf.format_key].format_str, "bold": bool(font.bold),
                              "color": font.colour_index, "rgb": None, "fill": None,
                              "link": link.url_or_path if link else None})
        sheets.append({
            "name": sh.name,
            "cells": cells,
            "merged": sorted("%d:%d:%d:%d" % m for m in sh.merged_cells),
            "hiddenRows": sorted(r for r, info in sh.rowinfo_map.items() if info.hidden),
            "hiddenCols": sorted(c for c, info in sh.colinfo_map.items() if info.hidden),
            "widths": {str(c): info.width / 256.0 for c, info in sh.colinfo_map.items()},
            "heights": {str(r): info.height / 20.0 for r, info in sh.rowinfo_map.items() if info.has_default_height == 0},
        })
    return {"sheets": sheets, "chartsheets": []}


path = sys.argv[1]
with open(path, "rb") as f:
    zipped = f.read(2) == b"PK"
print(json.dumps(read_xlsx(path) if zipped else read_xls(path), indent=1))
