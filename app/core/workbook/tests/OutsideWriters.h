#pragma once

#include <QString>
#include <QStringList>

// The writers outside this program that make the tests' workbooks: Python's
// openpyxl and zipfile (scripts beside the tests), libxlsxwriter (linked)
// and Perl's Spreadsheet::WriteExcel.
class OutsideWriters {
public:
    // An interpreter that has openpyxl, "" when none has. Debian's
    // python3-openpyxl belongs to /usr/bin/python3; a python3 found first on
    // the PATH (a pyenv) may lack it.
    static QString python();
    // Whether perl has Spreadsheet::WriteExcel.
    static bool hasWriteExcel();
    // A script kept beside the tests.
    static QString script(const QString& name);
    // Runs a program to its end; false with its error output.
    static bool run(const QString& program, const QStringList& args, QString* error);
    // The test register (the sheets the openpyxl and WriteExcel scripts
    // write) written with libxlsxwriter, which stores text as shared strings.
    static bool writeRegisterWithLibxlsxwriter(const QString& path, QString* error);
};
