// panelpick-xlsread FILE: reads an .xls workbook whole with freexl and writes
// it to standard output for the program (XlsWorkbook). freexl trusts the
// lengths a file states; reading in a process of its own keeps a crafted
// file from corrupting the program's memory: the worst it does is end this
// process, which the program reports as a damaged file.
#include "FreexlReader.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringList>
#include <cstdio>

#ifdef Q_OS_WIN
#include <fcntl.h>
#include <io.h>
#endif

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 2) {
        std::fputs("usage: panelpick-xlsread FILE\n", stderr);
        return 2;
    }
#ifdef Q_OS_WIN
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    const QByteArray bytes = FreexlReader::read(args.at(1)).toBytes();
    QFile out;
    if (!out.open(stdout, QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.flush())
        return 1;
    return 0;
}
