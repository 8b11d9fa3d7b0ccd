/*
 * Opens .xls workbooks by running the reader program on the file, waiting for it, and decoding its
 * standard output into XlsContents. The workbook then serves sheets from that copy in memory.
 * runReader holds all the process handling. On Unix it caps the child's address space unless built
 * with a sanitizer, and it kills the child after kTimeoutMs. It turns a failed start, a timeout,
 * an undecodable transfer or a workbook-level error into a reason. Later sheet lookups start no
 * process.
 */
#include "XlsWorkbook.h"

#include "WorkbookMessage.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryFile>

#ifdef Q_OS_UNIX
#include <sys/resource.h>
#endif

// A sanitizer reserves terabytes of address space up front: no limit on it then.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define PANELPICK_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) ||                         \
    __has_feature(memory_sanitizer)
#define PANELPICK_SANITIZED 1
#endif
#endif

namespace {

std::unique_ptr<XlsContents> runReader(const QString& path, QString* reason) {
    QProcess reader;
    reader.setProgram(XlsWorkbook::readerProgram());
    reader.setArguments({path});
    reader.setStandardErrorFile(QProcess::nullDevice());
#if defined(Q_OS_UNIX) && !defined(PANELPICK_SANITIZED)
    // The modifier runs in the child between fork and exec, so the limit binds only the reader,
    // not this program.
    reader.setChildProcessModifier([] {
        // Soft and hard limits are both 2 << 30 bytes (2 GiB), so the reader cannot raise its own
        // soft limit.
        const rlimit limit{rlim_t(XlsWorkbook::kMaxMemory), rlim_t(XlsWorkbook::kMaxMemory)};
        setrlimit(RLIMIT_AS, &limit);
    });
#endif
    reader.start();
    if (!reader.waitForStarted()) {
        *reason = QStringLiteral("无法读取.xls工作簿：找不到读取程序%1")
                      .arg(QDir::toNativeSeparators(XlsWorkbook::readerProgram()));
        return nullptr;
    }
    // After a timeout the child is killed and then waited for, so no reader outlives this call.
    // The hang is reported as a damaged file.
    if (!reader.waitForFinished(XlsWorkbook::kTimeoutMs)) {
        reader.kill();
        reader.waitForFinished();
        *reason = WorkbookMessage::corrupt(QStringLiteral("读取超时"));
        return nullptr;
    }
    // A reader that wrote its whole transfer has read the file, whatever
    // happened while it ended.
    auto contents = std::make_unique<XlsContents>();
    // The exit status is not consulted. fromBytes accepts only a transfer ending in its end
    // marker, so the decode alone decides.
    if (!XlsContents::fromBytes(reader.readAllStandardOutput(), contents.get())) {
        *reason = WorkbookMessage::corrupt();
        return nullptr;
    }
    // A workbook-level error from the reader, such as a password, is passed on word for word.
    if (!contents->error.isEmpty()) {
        *reason = contents->error;
        return nullptr;
    }
    return contents;
}

} // namespace

XlsWorkbook::XlsWorkbook(const XlsContents& contents) : contents_(contents) {}

QString XlsWorkbook::readerProgram() {
    // Without an application object (the fuzz target), the running binary's folder.
    const QString dir =
        QCoreApplication::instance()
            ? QCoreApplication::applicationDirPath()
            : QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath())
                  .absolutePath();
    return QDir(dir).filePath(QStringLiteral(PANELPICK_XLSREAD));
}

std::unique_ptr<Workbook> XlsWorkbook::openFile(const QString& path, QString* reason) {
    const auto contents = runReader(path, reason);
    if (!contents)
        return nullptr;
    return std::unique_ptr<Workbook>(new XlsWorkbook(*contents));
}

std::unique_ptr<Workbook> XlsWorkbook::fromBytes(const QByteArray& bytes, QString* reason) {
    // QTemporaryFile replaces XXXXXX with a unique part and keeps the .xls suffix.
    QTemporaryFile copy(QDir::tempPath() + QStringLiteral("/panelpick-XXXXXX.xls"));
    if (!copy.open() || copy.write(bytes) != bytes.size() || !copy.flush()) {
        *reason = WorkbookMessage::cannotOpen() + QStringLiteral("（无法写入临时文件）");
        return nullptr;
    }
    // Closing releases the handle before the reader opens the file by name. The file itself is
    // removed only when copy goes out of scope, after openFile returns.
    copy.close();
    return openFile(copy.fileName(), reason);
}

QStringList XlsWorkbook::sheetNames() const {
    return contents_.names;
}

bool XlsWorkbook::readSheet(const QString& name, SheetTable* table, QString* error) {
    // Names and sheets share positions, since fromBytes checks the counts, so the name's index
    // picks its sheet. With duplicate names, the first one wins.
    const qsizetype index = contents_.names.indexOf(name);
    if (index < 0) {
        *error = WorkbookMessage::noSuchSheet(name);
        return false;
    }
    const XlsContents::Sheet& sheet = contents_.sheets.at(index);
    if (!sheet.error.isEmpty()) {
        *error = WorkbookMessage::onSheet(sheet.error, name);
        return false;
    }
    *table = sheet.table;
    return true;
}
