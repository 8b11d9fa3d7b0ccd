# Writes an .xlsx whose parts are spelled out here, for what the writers in
# use never produce: rich-text runs with phonetic guides, escaped control
# characters, cells and rows without references, formula and error cells, ISO
# dates, the 1904 date system, a chart sheet, hidden and very hidden sheets,
# an absolute relationship target and a part name in other case.
#
# Usage: handmade_xlsx.py OUT.xlsx [SHEETDATA] [--claim-size N]
# SHEETDATA replaces the rows of the sheet "数据"; --claim-size makes the zip
# directory state N bytes as that sheet's uncompressed size.
import struct
import sys
import zipfile

args = sys.argv[1:]
claim = None
if "--claim-size" in args:
    at = args.index("--claim-size")
    claim = int(args[at + 1])
    del args[at : at + 2]
out = args[0]

MAIN = "http://schemas.openxmlformats.org/spreadsheetml/2006/main"
REL = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
PKG = "http://schemas.openxmlformats.org/package/2006/relationships"

rows = """
<row>
  <c t="s"><v>0</v></c><c t="inlineStr"><is><t>值</t></is></c><c t="s"><v>4</v></c>
</row>
<row><c t="inlineStr"><is><t>共享富文本</t></is></c><c t="s"><v>1</v></c></row>
<row><c t="inlineStr"><is><t>内联富文本</t></is></c><c t="inlineStr"><is><r><rPr><b/></rPr><t>赵</t></r><r><t>六</t></r><rPh sb="0" eb="1"><t>ちょう</t></rPh></is></c></row>
<row><c t="inlineStr"><is><t>转义</t></is></c><c t="s"><v>2</v></c></row>
<row><c t="inlineStr"><is><t>公式文本</t></is></c><c t="str"><f>CONCAT("计算","结果")</f><v>计算结果</v></c></row>
<row><c t="inlineStr"><is><t>错误</t></is></c><c t="e"><f>NA()</f><v>#N/A</v></c></row>
<row><c t="inlineStr"><is><t>否</t></is></c><c t="b"><v>0</v></c></row>
<row><c t="inlineStr"><is><t>ISO日期</t></is></c><c t="d" s="1"><v>2023-04-05T00:00:00</v></c></row>
<row><c t="inlineStr"><is><t>ISO日期时间</t></is></c><c t="d" s="3"><v>2023-04-05T14:30:15</v></c></row>
<row><c t="inlineStr"><is><t>1904日期</t></is></c><c s="1"><v>0</v></c></row>
<row><c t="inlineStr"><is><t>中文格式日期</t></is></c><c s="2"><v>43559</v></c></row>
<row><c t="inlineStr"><is><t>引号格式</t></is></c><c s="4"><v>1.5</v></c></row>
<row><c t="inlineStr"><is><t>时间</t></is></c><c s="5"><v>0.6043402777777778</v></c></row>
<row><c t="inlineStr"><is><t>空共享串</t></is></c><c t="s"><v>3</v></c></row>
<row><c t="inlineStr"><is><t>公式无值</t></is></c><c><f>A1</f></c></row>
<row><c t="inlineStr"><is><t>无样式数</t></is></c><c><v>42</v></c></row>
<row r="18"><c r="A18" t="inlineStr"><is><t>跳行</t></is></c><c r="C18" t="inlineStr"><is><t>C列</t></is></c></row>
"""
if args[1:]:
    rows = args[1]


def sheet(data):
    return f'<?xml version="1.0" encoding="UTF-8"?><worksheet xmlns="{MAIN}"><sheetData>{data}</sheetData></worksheet>'


parts = {
    "[Content_Types].xml": """<?xml version="1.0" encoding="UTF-8"?>
<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">
<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>
<Default Extension="xml" ContentType="application/xml"/>
</Types>""",
    "_rels/.rels": f"""<?xml version="1.0" encoding="UTF-8"?>
<Relationships xmlns="{PKG}">
<Relationship Id="rId1" Type="{REL}/officeDocument" Target="xl/workbook.xml"/>
</Relationships>""",
    "xl/workbook.xml": f"""<?xml version="1.0" encoding="UTF-8"?>
<workbook xmlns="{MAIN}" xmlns:r="{REL}">
<workbookPr date1904="1"/>
<sheets>
<sheet name="数据" sheetId="1" r:id="rId1"/>
<sheet name="图表" sheetId="2" r:id="rId2"/>
<sheet name="隐藏" sheetId="3" state="hidden" r:id="rId3"/>
<sheet name="系统" sheetId="4" state="veryHidden" r:id="rId4"/>
</sheets>
</workbook>""",
    "xl/_rels/workbook.xml.rels": f"""<?xml version="1.0" encoding="UTF-8"?>
<Relationships xmlns="{PKG}">
<Relationship Id="rId1" Type="{REL}/worksheet" Target="worksheets/sheet1.xml"/>
<Relationship Id="rId2" Type="{REL}/chartsheet" Target="chartsheets/sheet1.xml"/>
<Relationship Id="rId3" Type="{REL}/worksheet" Target="/xl/worksheets/sheet2.xml"/>
<Relationship Id="rId4" Type="{REL}/worksheet" Target="./worksheets/../worksheets/sheet3.xml"/>
<Relationship Id="rId5" Type="{REL}/styles" Target="styles.xml"/>
<Relationship Id="rId6" Type="{REL}/sharedStrings" Target="SharedStrings.xml"/>
<Relationship Id="rId7" Type="{REL}/hyperlink" Target="http://example.invalid/" TargetMode="External"/>
</Relationships>""",
    "xl/sharedStrings.xml": f"""<?xml version="1.0" encoding="UTF-8"?>
<sst xmlns="{MAIN}" count="5" uniqueCount="5">
<si><t>专家姓名</t></si>
<si><r><rPr><b/></rPr><t>王</t></r><r><t xml:space="preserve">五 </t></r><rPh sb="0" eb="1"><t>おう</t></rPh><phoneticPr fontId="1"/></si>
<si><t>第一行_x000D__x000A_第二行_x005F_x</t></si>
<si><t/></si>
<si><t>备注</t></si>
</sst>""",
    "xl/styles.xml": f"""<?xml version="1.0" encoding="UTF-8"?>
<styleSheet xmlns="{MAIN}">
<numFmts count="2">
<numFmt numFmtId="164" formatCode="yyyy&quot;年&quot;m&quot;月&quot;d&quot;日&quot;"/>
<numFmt numFmtId="165" formatCode="0.00&quot; days&quot;"/>
</numFmts>
<cellStyleXfs count="1"><xf numFmtId="14"/></cellStyleXfs>
<cellXfs count="6">
<xf numFmtId="0" xfId="0"/>
<xf numFmtId="14" xfId="0" applyNumberFormat="1"/>
<xf numFmtId="164" xfId="0" applyNumberFormat="1"/>
<xf numFmtId="22" xfId="0" applyNumberFormat="1"/>
<xf numFmtId="165" xfId="0" applyNumberFormat="1"/>
<xf numFmtId="21" xfId="0" applyNumberFormat="1"><alignment horizontal="left"/></xf>
</cellXfs>
</styleSheet>""",
    "xl/worksheets/sheet1.xml": sheet(rows),
    "xl/worksheets/sheet2.xml": sheet('<row r="1"><c r="A1" t="inlineStr"><is><t>隐藏表</t></is></c></row>'),
    "xl/worksheets/sheet3.xml": sheet('<row r="1"><c r="A1"><v>1</v></c></row>'),
    "xl/chartsheets/sheet1.xml": f'<?xml version="1.0" encoding="UTF-8"?><chartsheet xmlns="{MAIN}"/>',
}

with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as z:
    for name, text in parts.items():
        z.writestr(name, text.encode("utf-8"))

if claim is not None:
    # The uncompressed size of sheet1 in its local header (offset 22) and in
    # its central directory entry (offset 24).
    data = bytearray(open(out, "rb").read())
    name = b"xl/worksheets/sheet1.xml"
    local = data.find(name)
    struct.pack_into("<I", data, local - 30 + 22, claim)
    central = data.find(name, data.find(b"PK\x01\x02"))
    struct.pack_into("<I", data, central - 46 + 24, claim)
    open(out, "wb").write(bytes(data))
