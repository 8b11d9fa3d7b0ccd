#pragma once

#include "XlsContents.h"

#include <QString>

// Reads an Excel 97-2003 workbook (.xls, BIFF in an OLE2 compound file) with
// freexl, whole: every sheet's table. freexl trusts the lengths a file
// states, so a crafted file can corrupt the memory of the process reading
// it; only the reader process (panelpick-xlsread) calls this.
class FreexlReader {
public:
    static XlsContents read(const QString& path);
};
