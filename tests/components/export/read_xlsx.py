#!/usr/bin/env python3
"""Describes a workbook's first sheet as JSON for the export tests."""
import datetime
import json
import sys

import openpyxl


def color(c):
    if c is None or c.type != "rgb":
        return None
    return c.rgb


def main(path):
    wb = openpyxl.load_workbook(path)
    ws = wb.worksheets[0]
    cells = {}
    for row in ws.iter_rows():
        for c in row:
            value = c.value
            if isinstance(value, (datetime.datetime, datetime.date, datetime.time)):
                value = value.isoformat()
            b = c.border
            cells[c.coordinate] = {
                "value": value,
                "type": c.data_type,
                "format": c.number_format,
                "bold": bool(c.font.b),
                "size": c.font.sz,
                "font_color": color(c.font.color),
                "fill": color(c.fill.fgColor) if c.fill.fill_type == "solid" else None,
                "border": [b.left.style, b.right.style, b.top.style, b.bottom.style],
                "halign": c.alignment.horizontal,
                "valign": c.alignment.vertical,
            }
    widths = {k: v.width for k, v in ws.column_dimensions.items() if v.width}
    heights = {str(k): v.height for k, v in ws.row_dimensions.items() if v.height}
    sel = ws.sheet_view.selection
    out = {
        "cells": cells,
        "merged": sorted(str(r) for r in ws.merged_cells.ranges),
        "widths": widths,
        "heights": heights,
        "active": sel[0].activeCell if sel else None,
        "max_row": ws.max_row,
        "max_column": ws.max_column,
    }
    json.dump(out, sys.stdout)


if __name__ == "__main__":
    main(sys.argv[1])
