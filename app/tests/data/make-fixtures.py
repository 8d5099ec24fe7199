#!/usr/bin/python3
"""Writes the spreadsheet fixtures of the ExcelHelper tests into this folder,
and the plate and person workbooks of other writers beside their tests.

Run by hand when a fixture changes (not by the build or the tests); the
files it writes are committed. Needs Debian's python3-xlwt and
python3-openpyxl; with LibreOffice (soffice, e.g. libreoffice-calc-nogui)
it also writes the LibreOffice copies, converted from the openpyxl ones.

people.xls (first sheet "People"; row and column numbers from 0):
  row 0  empty
  row 1  Number | Text | Name | Date | Time
  row 2  12 (a number) | "12" (a text) | 张三 | 2024-01-05 (a date) | 08:30 (a time)
  row 3  empty
  row 4  3.5 | (empty) | 李四 | 2024-01-05 13:45:00 (a date and time) | (empty)
A second sheet "Other" holds one text, which must not be read.

plate/tests/data/plates.xls (xlwt), plates-openpyxl.xlsx and
plates-libreoffice.xlsx/.xls: the plate rows of the build-time .xlsx
fixture (plate/tests/make_plate_xlsx.cpp):
  row 1  Plate | Validity | Note
  row 2  京A12345 | 2024-01-01 00:00:00~2024-12-31 23:59:59 | gate A
  row 3  沪B67890 | 1970-01-01 00:00:00~1970-01-01 00:00:00 | visitor
  row 4  粤C00001 | 2024-01-01 00:00:00   (one time only: refused)
  row 5  浙D55555 | 2020-01-01 00:00:00~2020-12-31 23:59:59 | (no note: expired)

transfer/tests/data/ids*: person workbooks whose identity numbers are
numbers: ids-digits.xlsx (written here, its XML holding every digit, as some
writers do), ids-openpyxl.xlsx, ids.xls (xlwt) and ids-libreoffice.xlsx/.xls
(which keep 15 or 16 digits only); the tests put pic/ann.jpg, pic/bob.jpg
and pic/cid.jpg beside them:
  row 1  the eight header cells
  row 2  Ann | 2 | 1985-06-15 | 110101199003077777 (a number) | 1 |
         Face libraries/Staff | pic/ann.jpg | long number
  row 3  Bob | 1 | (empty) | "110101199003077788" (a text) | 1 |
         Face libraries/Staff | pic/bob.jpg | text
  row 4  Cid | 1 | (empty) | 110101199003077 (a number, 15 digits) | 1 |
         Face libraries/Staff | pic/cid.jpg | short number

transfer/tests/data/refused-*: person workbooks refused as a whole:
refused-empty.xlsx (openpyxl, no cell), refused-empty.xls (xlwt, no cell),
refused-columns.xlsx (openpyxl) and refused-columns-libreoffice.xls: three
columns (name, gender, birthday) and one row.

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
import shutil
import subprocess
import tempfile
import zipfile

import openpyxl
import xlwt

HERE = os.path.dirname(os.path.abspath(__file__))


PLATE_ROWS = [
    ["Plate", "Validity", "Note"],
    ["京A12345", "2024-01-01 00:00:00~2024-12-31 23:59:59", "gate A"],
    ["沪B67890", "1970-01-01 00:00:00~1970-01-01 00:00:00", "visitor"],
    ["粤C00001", "2024-01-01 00:00:00"],
    ["浙D55555", "2020-01-01 00:00:00~2020-12-31 23:59:59"],
]

PERSON_HEADER = ["TK_Name", "TK_Gender(1.male  2.female)", "TK_Birthday(2010-01-01)", "TK_Number",
                 "TK_TypeCode(1.Employee 2.Visitor)", "TK_Libid", "TK_picPath", "TK_remark"]

ID_ROWS = [
    ["Ann", 2, datetime.date(1985, 6, 15), 110101199003077777, 1, "Face libraries/Staff", "pic/ann.jpg",
     "long number"],
    ["Bob", 1, None, "110101199003077788", 1, "Face libraries/Staff", "pic/bob.jpg", "text"],
    ["Cid", 1, None, 110101199003077, 1, "Face libraries/Staff", "pic/cid.jpg", "short number"],
]


def write_plates_xls(path):
    book = xlwt.Workbook(encoding="utf-8")
    sheet = book.add_sheet("Sheet1")
    for r, row in enumerate(PLATE_ROWS):
        for c, text in enumerate(row):
            sheet.write(r, c, text)
    book.save(path)


def write_openpyxl(path, rows):
    book = openpyxl.Workbook()
    sheet = book.active
    for row in rows:
        sheet.append(row)
    for cell in sheet["C"]:
        if isinstance(cell.value, datetime.date):
            cell.number_format = "yyyy-mm-dd"
    book.save(path)


def write_ids_xls(path):
    book = xlwt.Workbook(encoding="utf-8")
    sheet = book.add_sheet("Sheet1")
    date_style = xlwt.easyxf(num_format_str="yyyy-mm-dd")
    for c, text in enumerate(PERSON_HEADER):
        sheet.write(0, c, text)
    for r, row in enumerate(ID_ROWS, start=1):
        for c, value in enumerate(row):
            if value is not None:
                sheet.write(r, c, value, date_style if c == 2 else xlwt.Style.default_style)
    book.save(path)


def write_empty_xls(path):
    book = xlwt.Workbook(encoding="utf-8")
    book.add_sheet("Sheet1")
    book.save(path)


def cell_xml(reference, value):
    if isinstance(value, int):
        return f'<c r="{reference}"><v>{value}</v></c>'
    if isinstance(value, datetime.date):
        serial = (value - datetime.date(1899, 12, 30)).days
        return f'<c r="{reference}" s="1"><v>{serial}</v></c>'
    return f'<c r="{reference}" t="inlineStr"><is><t>{value}</t></is></c>'


def write_digits_xlsx(path):
    """The person rows with every digit of a number in the sheet's XML."""
    rows = [PERSON_HEADER] + ID_ROWS
    sheet_rows = []
    for r, row in enumerate(rows, start=1):
        cells = "".join(cell_xml(f"{chr(ord('A') + c)}{r}", value)
                        for c, value in enumerate(row) if value is not None)
        sheet_rows.append(f'<row r="{r}">{cells}</row>')
    parts = dict(INLINE_PARTS)
    parts["[Content_Types].xml"] = parts["[Content_Types].xml"].replace(
        "</Types>", '<Override PartName="/xl/styles.xml" ContentType='
        '"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml"/></Types>')
    parts["xl/_rels/workbook.xml.rels"] = parts["xl/_rels/workbook.xml.rels"].replace(
        "</Relationships>", f'<Relationship Id="rId2" Type="{REL_NS}/styles" Target="styles.xml"/>'
        "</Relationships>")
    parts["xl/styles.xml"] = (
        '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
        f'<styleSheet xmlns="{MAIN_NS}"><cellXfs count="2"><xf numFmtId="0"/><xf numFmtId="14"/></cellXfs>'
        '</styleSheet>')
    parts["xl/worksheets/sheet1.xml"] = (
        '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
        f'<worksheet xmlns="{MAIN_NS}"><sheetData>{"".join(sheet_rows)}</sheetData></worksheet>')
    write_package(path, parts)


def convert_with_libreoffice(source, target):
    """Saves source again through LibreOffice in target's format; False
    without LibreOffice."""
    soffice = shutil.which("soffice")
    if not soffice:
        return False
    kind = os.path.splitext(target)[1][1:]
    with tempfile.TemporaryDirectory() as home:
        out = os.path.join(home, "out")
        subprocess.run([soffice, f"-env:UserInstallation=file://{home}/profile", "--headless",
                        "--convert-to", kind, "--outdir", out, source],
                       check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=300)
        produced = os.path.join(out, os.path.splitext(os.path.basename(source))[0] + "." + kind)
        shutil.move(produced, target)
    return True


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


def write_package(path, parts):
    # A fixed date keeps the file the same from run to run.
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as package:
        for name, text in parts.items():
            entry = zipfile.ZipInfo(name, date_time=(2024, 1, 5, 0, 0, 0))
            entry.compress_type = zipfile.ZIP_DEFLATED
            package.writestr(entry, text.encode("utf-8"))


def write_inline_xlsx(path):
    write_package(path, INLINE_PARTS)


if __name__ == "__main__":
    write_xls(os.path.join(HERE, "people.xls"))
    top = os.path.normpath(os.path.join(HERE, "..", "..", ".."))
    for folder in ("plate/tests/data", "transfer/tests/data"):
        os.makedirs(os.path.join(top, folder), exist_ok=True)
    plates = os.path.join(top, "plate/tests/data")
    persons = os.path.join(top, "transfer/tests/data")
    write_plates_xls(os.path.join(plates, "plates.xls"))
    write_openpyxl(os.path.join(plates, "plates-openpyxl.xlsx"), PLATE_ROWS)
    write_persons_xls(os.path.join(persons, "persons.xls"))
    write_digits_xlsx(os.path.join(persons, "ids-digits.xlsx"))
    write_openpyxl(os.path.join(persons, "ids-openpyxl.xlsx"), [PERSON_HEADER] + ID_ROWS)
    write_ids_xls(os.path.join(persons, "ids.xls"))
    write_openpyxl(os.path.join(persons, "refused-empty.xlsx"), [])
    write_empty_xls(os.path.join(persons, "refused-empty.xls"))
    write_openpyxl(os.path.join(persons, "refused-columns.xlsx"),
                   [PERSON_HEADER[:3], ["Ann", 2, datetime.date(1985, 6, 15)]])
    write_inline_xlsx(os.path.join(HERE, "inline-strings.xlsx"))
    for source, target in (("plates-openpyxl.xlsx", "plates-libreoffice.xlsx"),
                           ("plates-openpyxl.xlsx", "plates-libreoffice.xls")):
        convert_with_libreoffice(os.path.join(plates, source), os.path.join(plates, target))
    for source, target in (("ids-openpyxl.xlsx", "ids-libreoffice.xlsx"),
                           ("ids-openpyxl.xlsx", "ids-libreoffice.xls"),
                           ("refused-columns.xlsx", "refused-columns-libreoffice.xls")):
        convert_with_libreoffice(os.path.join(persons, source), os.path.join(persons, target))
