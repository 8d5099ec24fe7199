#!/usr/bin/python3
"""Writes the spreadsheet fixtures of the ExcelHelper tests into this folder.

Run by hand when a fixture changes (not by the build or the tests); the
files it writes are committed. Needs Debian's python3-xlwt for the .xls file.

people.xls (first sheet "People"; row and column numbers from 0):
  row 0  empty
  row 1  Number | Text | Name | Date | Time
  row 2  12 (a number) | "12" (a text) | 张三 | 2024-01-05 (a date) | 08:30 (a time)
  row 3  empty
  row 4  3.5 | (empty) | 李四 | 2024-01-05 13:45:00 (a date and time) | (empty)
A second sheet "Other" holds one text, which must not be read.

plate/tests/data/plates.xls: the plate rows of the build-time .xlsx fixture
(plate/tests/make_plate_xlsx.cpp), the last row with two cells only.

transfer/tests/data/persons.xls: a person workbook; the tests put its
pictures pic/ann.jpg and pic/bob.jpg beside it:
  row 0  the eight header cells, the type cell with the legend
         "TK_TypeCode(1.Employee 2.Visitor 7.Guest)"
  row 1  Ann | 2 (a number) | 1985-06-15 (a date) | XLS-1 | 7 (a number) |
         Face libraries/Staff | pic/ann.jpg | first
  row 2  Bob | "1" | "1990-01-02" | XLS-2 | "1" | Face libraries/Staff |
         pic/bob.jpg | (empty)

inline-strings.xlsx: a workbook written without shared strings, styles or a
<dimension> element, its cells starting at column B:
  row 1  B "Name" | C "Hello world" (two rich-text runs)
  row 2  B "张三" | C 7
  row 3  B "x" | C true (a boolean cell without a reference)
"""

import datetime
import os
import zipfile

import xlwt

HERE = os.path.dirname(os.path.abspath(__file__))


def write_plates_xls(path):
    book = xlwt.Workbook(encoding="utf-8")
    sheet = book.add_sheet("Sheet1")
    rows = [
        ["Plate", "Validity", "Note"],
        ["京A12345", "2024-01-01 00:00:00~2024-12-31 23:59:59", "gate A"],
        ["沪B67890", "1970-01-01 00:00:00~1970-01-01 00:00:00", "visitor"],
        ["粤C00001", "2024-01-01 00:00:00"],
    ]
    for r, row in enumerate(rows):
        for c, text in enumerate(row):
            sheet.write(r, c, text)
    book.save(path)


def write_persons_xls(path):
    book = xlwt.Workbook(encoding="utf-8")
    sheet = book.add_sheet("Sheet1")
    date_style = xlwt.easyxf(num_format_str="yyyy-mm-dd")
    header = ["TK_Name", "TK_Gender", "TK_Birthday", "TK_IDcard",
              "TK_TypeCode(1.Employee 2.Visitor 7.Guest)", "TK_FaceLib", "TK_PicPath", "TK_Remark"]
    for c, text in enumerate(header):
        sheet.write(0, c, text)
    ann = ["Ann", 2, datetime.date(1985, 6, 15), "XLS-1", 7, "Face libraries/Staff", "pic/ann.jpg", "first"]
    for c, value in enumerate(ann):
        sheet.write(1, c, value, date_style if c == 2 else xlwt.Style.default_style)
    bob = ["Bob", "1", "1990-01-02", "XLS-2", "1", "Face libraries/Staff", "pic/bob.jpg", ""]
    for c, value in enumerate(bob):
        sheet.write(2, c, value)
    book.save(path)


def write_xls(path):
    book = xlwt.Workbook(encoding="utf-8")
    sheet = book.add_sheet("People")
    date_style = xlwt.easyxf(num_format_str="yyyy-mm-dd")
    time_style = xlwt.easyxf(num_format_str="hh:mm")
    date_time_style = xlwt.easyxf(num_format_str="yyyy-mm-dd hh:mm:ss")
    for column, title in enumerate(["Number", "Text", "Name", "Date", "Time"]):
        sheet.write(1, column, title)
    sheet.write(2, 0, 12)
    sheet.write(2, 1, "12")
    sheet.write(2, 2, "张三")
    sheet.write(2, 3, datetime.date(2024, 1, 5), date_style)
    sheet.write(2, 4, datetime.time(8, 30), time_style)
    sheet.write(4, 0, 3.5)
    sheet.write(4, 2, "李四")
    sheet.write(4, 3, datetime.datetime(2024, 1, 5, 13, 45), date_time_style)
    book.add_sheet("Other").write(0, 0, "not read")
    book.save(path)


MAIN_NS = "http://schemas.openxmlformats.org/spreadsheetml/2006/main"
REL_NS = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
PACKAGE_REL_NS = "http://schemas.openxmlformats.org/package/2006/relationships"

INLINE_PARTS = {
    "[Content_Types].xml":
        '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
        '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
        '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
        '<Default Extension="xml" ContentType="application/xml"/>'
        '<Override PartName="/xl/workbook.xml" ContentType='
        '"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>'
        '<Override PartName="/xl/worksheets/sheet1.xml" ContentType='
        '"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>'
        '</Types>',
    "_rels/.rels":
        '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
        f'<Relationships xmlns="{PACKAGE_REL_NS}">'
        f'<Relationship Id="rId1" Type="{REL_NS}/officeDocument" Target="xl/workbook.xml"/>'
        '</Relationships>',
    "xl/workbook.xml":
        '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
        f'<workbook xmlns="{MAIN_NS}" xmlns:r="{REL_NS}">'
        '<sheets><sheet name="Sheet1" sheetId="1" r:id="rId1"/></sheets></workbook>',
    "xl/_rels/workbook.xml.rels":
        '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
        f'<Relationships xmlns="{PACKAGE_REL_NS}">'
        f'<Relationship Id="rId1" Type="{REL_NS}/worksheet" Target="worksheets/sheet1.xml"/>'
        '</Relationships>',
    "xl/worksheets/sheet1.xml":
        '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
        f'<worksheet xmlns="{MAIN_NS}"><sheetData>'
        '<row r="1">'
        '<c r="B1" t="inlineStr"><is><t>Name</t></is></c>'
        '<c r="C1" t="inlineStr"><is><r><t xml:space="preserve">Hello </t></r>'
        '<r><rPr><b/></rPr><t>world</t></r></is></c>'
        '</row>'
        '<row r="2">'
        '<c r="B2" t="inlineStr"><is><t>张三</t></is></c>'
        '<c r="C2"><v>7</v></c>'
        '</row>'
        '<row r="3">'
        '<c r="B3" t="inlineStr"><is><t>x</t></is></c>'
        '<c t="b"><v>1</v></c>'
        '</row>'
        '</sheetData></worksheet>',
}


def write_inline_xlsx(path):
    # A fixed date keeps the file the same from run to run.
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as package:
        for name, text in INLINE_PARTS.items():
            entry = zipfile.ZipInfo(name, date_time=(2024, 1, 5, 0, 0, 0))
            entry.compress_type = zipfile.ZIP_DEFLATED
            package.writestr(entry, text.encode("utf-8"))


if __name__ == "__main__":
    write_xls(os.path.join(HERE, "people.xls"))
    top = os.path.normpath(os.path.join(HERE, "..", "..", ".."))
    for folder in ("plate/tests/data", "transfer/tests/data"):
        os.makedirs(os.path.join(top, folder), exist_ok=True)
    write_plates_xls(os.path.join(top, "plate/tests/data/plates.xls"))
    write_persons_xls(os.path.join(top, "transfer/tests/data/persons.xls"))
    write_inline_xlsx(os.path.join(HERE, "inline-strings.xlsx"))
