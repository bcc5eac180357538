#!/usr/bin/env python3
"""Reads a file that an output writer made with an independent parser and prints
what the parser saw as JSON, so that a test can prove the file valid and compare
its content.

    structured_oracle.py KIND PATH ENCODING [KIND PATH ENCODING ...]

KIND is json, yaml, xml, csv or xlsx. It prints a JSON array with one entry per
file. json and yaml give the parsed document, csv the list of rows. xml prints
each element as {"tag": ..., "attributes": {...}, "text": ..., "children": [...]},
the text being the element's own text (its text before the first child) and None
when empty. xlsx gives the rows of the first sheet, each cell's value as text
("" for none). Exit code 1, with the file and the parser's message on stderr,
when a file does not parse.
"""
import codecs
import csv
import io
import json
import sys
import xml.etree.ElementTree as ElementTree

import yaml


def decode(data, encoding):
    for bom, name in ((codecs.BOM_UTF8, "utf-8"), (codecs.BOM_UTF16_LE, "utf-16-le"),
                      (codecs.BOM_UTF16_BE, "utf-16-be")):
        if data.startswith(bom):
            return data[len(bom):].decode(name)
    return data.decode(encoding)


def element(node):
    return {"tag": node.tag, "attributes": dict(node.attrib), "text": node.text,
            "children": [element(child) for child in node]}


def xlsx_rows(path):
    import openpyxl
    from openpyxl.utils.escape import unescape
    sheet = openpyxl.load_workbook(path).worksheets[0]
    rows = []
    for row in sheet.iter_rows():
        # openpyxl leaves the format's _xHHHH_ escapes in the text.
        rows.append(["" if c.value is None else unescape(c.value) if isinstance(c.value, str) else str(c.value)
                     for c in row])
    return rows


def parse(kind, data, encoding, path):
    if kind == "json":
        return json.loads(decode(data, encoding))
    if kind == "yaml":
        return yaml.safe_load(decode(data, encoding))
    if kind == "csv":
        return list(csv.reader(io.StringIO(decode(data, encoding), newline="")))
    if kind == "xlsx":
        return xlsx_rows(path)
    # The parser reads the encoding from the declaration itself.
    return element(ElementTree.fromstring(data))


def main():
    arguments = sys.argv[1:]
    results = []
    for at in range(0, len(arguments) - 2, 3):
        kind, path, encoding = arguments[at:at + 3]
        with open(path, "rb") as file:
            data = file.read()
        try:
            results.append(parse(kind, data, encoding, path))
        except Exception as error:  # any parser error means the file is invalid
            sys.stderr.write("%s: %s: %s\n" % (path, type(error).__name__, error))
            return 1
    sys.stdout.write(json.dumps(results, ensure_ascii=True))
    return 0


if __name__ == "__main__":
    sys.exit(main())
