/*
 * Finds and drives the programs that make the tests' workbooks, and writes the libxlsxwriter
 * version of the register itself. One probe looks for a python that has openpyxl and the other for
 * Perl's Spreadsheet::WriteExcel. Each probe runs once per process and keeps its answer in a
 * function-local static. run is the one place that starts a process and collects its error output,
 * so the probes and the tests' scripts share its timeout and failure rules.
 */
#include "OutsideWriters.h"

#include <QFile>
#include <QProcess>
#include <xlsxwriter.h>

QString OutsideWriters::python() {
    // /usr/bin/python3 is tried first, so a python3 found on the PATH is used only when the system
    // one lacks openpyxl.
    static const QString found = [] {
        for (const QString candidate : {"/usr/bin/python3", "python3"}) {
            QString ignored;
            // Exit code 0 from importing openpyxl is the whole check; the error text is thrown
            // away.
            if (run(candidate, {"-c", "import openpyxl"}, &ignored))
                return candidate;
        }
        return QString();
    }();
    return found;
}

bool OutsideWriters::hasWriteExcel() {
    static const bool found = [] {
        QString ignored;
        // -e 1 does nothing, so exit code 0 means only that the module loaded.
        return run("perl", {"-MSpreadsheet::WriteExcel", "-e", "1"}, &ignored);
    }();
    return found;
}

QString OutsideWriters::script(const QString& name) {
    // WORKBOOK_TEST_SCRIPTS has to be a string literal for this concatenation to compile.
    return QStringLiteral(WORKBOOK_TEST_SCRIPTS "/") + name;
}

bool OutsideWriters::run(const QString& program, const QStringList& args, QString* error) {
    QProcess p;
    p.start(program, args);
    // Success needs all three: finished within 120 seconds, no crash, exit code 0. error is
    // written only on failure, so a caller can start with an empty string and test it afterwards.
    if (p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0)
        return true;
    *error = program + u' ' + p.errorString() + u' ' + QString::fromUtf8(p.readAllStandardError());
    return false;
}

bool OutsideWriters::writeRegisterWithLibxlsxwriter(const QString& path, QString* error) {
    lxw_workbook* wb = workbook_new(QFile::encodeName(path).constData());
    if (!wb) {
        *error = "workbook_new failed for " + path;
        return false;
    }
    lxw_worksheet* notes = workbook_add_worksheet(wb, "说明");
    worksheet_write_string(notes, 0, 0, "本工作簿由测试生成", nullptr);

    lxw_worksheet* cells = workbook_add_worksheet(wb, "单元格");
    const auto numberFormat = [&](const char* code) {
        lxw_format* format = workbook_add_format(wb);
        format_set_num_format(format, code);
        return format;
    };
    // Label i goes to zero-based row i + 1, so labels fill Excel rows 2 to 16. The nullptr leaves
    // row 12 empty. "缺格" in row 13 gets no value, only a note in column C and an extra cell in D,
    // past the headings.
    const char* const labels[] = {"中文",  "空白", "手机", "零",       "负数",
                                  "小数",  "大数", "日期", "日期时间", "文本数字",
                                  nullptr, "缺格", "真",   "中文日期", "百分比"};
    worksheet_write_string(cells, 0, 0, "用例", nullptr);
    worksheet_write_string(cells, 0, 1, "值", nullptr);
    // The heading is padded with spaces so that the reader's trimming of headings is exercised.
    worksheet_write_string(cells, 0, 2, " 备注 ", nullptr);
    for (lxw_row_t i = 0; i < sizeof labels / sizeof *labels; ++i) {
        if (labels[i])
            worksheet_write_string(cells, i + 1, 0, labels[i], nullptr);
    }
    lxw_datetime date = {2023, 4, 5, 0, 0, 0};
    lxw_datetime time = {2023, 4, 5, 14, 30, 15};
    worksheet_write_string(cells, 1, 1, "张三（高级工程师）", nullptr);
    worksheet_write_string(cells, 2, 1, "  前后空格  ", nullptr);
    worksheet_write_number(cells, 3, 1, 13800138000.0, nullptr);
    worksheet_write_number(cells, 4, 1, 0, nullptr);
    worksheet_write_number(cells, 5, 1, -5, nullptr);
    worksheet_write_number(cells, 6, 1, 1.5, nullptr);
    worksheet_write_number(cells, 7, 1, 1e20, nullptr);
    worksheet_write_datetime(cells, 8, 1, &date, numberFormat("yyyy-mm-dd"));
    worksheet_write_datetime(cells, 9, 1, &time, numberFormat("yyyy-mm-dd hh:mm:ss"));
    worksheet_write_string(cells, 10, 1, "0013", nullptr);
    worksheet_write_string(cells, 12, 2, "只有备注", nullptr);
    worksheet_write_string(cells, 12, 3, "多余", nullptr);
    worksheet_write_boolean(cells, 13, 1, 1, nullptr);
    worksheet_write_datetime(cells, 14, 1, &date, numberFormat("yyyy\"年\"m\"月\"d\"日\""));
    worksheet_write_number(cells, 15, 1, 0.25, numberFormat("0%"));
    // Zero-based row 19 is Excel row 20: a formatted cell with no value, which must not turn into
    // a row.
    worksheet_write_blank(cells, 19, 1, numberFormat("0.00"));

    // A sheet with no cells at all.
    workbook_add_worksheet(wb, "空表");
    lxw_worksheet* second = workbook_add_worksheet(wb, "名单 2");
    worksheet_write_string(second, 0, 0, "专家姓名", nullptr);
    worksheet_write_string(second, 0, 1, "移动电话", nullptr);
    worksheet_write_string(second, 1, 0, "李四", nullptr);
    worksheet_write_string(second, 1, 1, "13900000000", nullptr);

    // workbook_close writes the file and frees the workbook, so errors from the whole build come
    // to light only here.
    const lxw_error closed = workbook_close(wb);
    if (closed != LXW_NO_ERROR) {
        *error = QString::fromUtf8(lxw_strerror(closed));
        return false;
    }
    return true;
}
