# Writes the test register with openpyxl (shared strings, numbers, dates as
# serials with their number formats, booleans). Usage: register_openpyxl.py OUT.xlsx
import datetime
import sys

import openpyxl

wb = openpyxl.Workbook()
notes = wb.active
notes.title = "说明"
notes["A1"] = "本工作簿由测试生成"

cells = wb.create_sheet("单元格")
cells.append(["用例", "值", " 备注 "])
rows = [
    ("中文", "张三（高级工程师）", None),
    ("空白", "  前后空格  ", None),
    ("手机", 13800138000, None),
    ("零", 0, None),
    ("负数", -5, None),
    ("小数", 1.5, None),
    ("大数", 1e20, None),
    ("日期", datetime.date(2023, 4, 5), "yyyy-mm-dd"),
    ("日期时间", datetime.datetime(2023, 4, 5, 14, 30, 15), "yyyy-mm-dd hh:mm:ss"),
    ("文本数字", "0013", None),
    (None, None, None),  # an empty row in the middle
    ("缺格", None, None),
    ("真", True, None),
    ("中文日期", datetime.date(2023, 4, 5), 'yyyy"年"m"月"d"日"'),
    ("百分比", 0.25, "0%"),
]
for number, (label, value, fmt) in enumerate(rows, start=2):
    if label is not None:
        cells.cell(row=number, column=1, value=label)
    if value is not None:
        cell = cells.cell(row=number, column=2, value=value)
        if fmt:
            cell.number_format = fmt
cells["C13"] = "只有备注"
cells["D13"] = "多余"  # no heading above it
cells["B20"].number_format = "0.00"  # a formatted empty cell after the last row

wb.create_sheet("空表")
second = wb.create_sheet("名单 2")
second.append(["专家姓名", "移动电话"])
second.append(["李四", "13900000000"])
wb.save(sys.argv[1])
