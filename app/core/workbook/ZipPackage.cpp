/*
 * Wraps a libzip archive opened read-only, either on a file path or on an in-memory buffer, and
 * turns libzip's error codes into the workbook's messages. openFile and fromBytes are the only
 * ways to build a package; both return null and set the reason on failure, sending open errors
 * through openFailure. read then finds a part by name, ignoring case, and checks its stat for
 * encryption and stated size. It then reads the part in 64 KiB chunks and stops at kMaxPartSize,
 * whatever the header claims. partFailure maps errors met on a single part, so password and
 * encryption codes become the encrypted message rather than damage.
 */
#include "ZipPackage.h"

#include "WorkbookMessage.h"

#include <QFile>
#include <zip.h>

namespace {

// Codes met while opening the container: file access and no-such-file codes read as cannot-open,
// memory as out-of-memory, and every other code as a damaged file.
QString openFailure(int code) {
    switch (code) {
    case ZIP_ER_OPEN:
    case ZIP_ER_READ:
    case ZIP_ER_NOENT:
        return WorkbookMessage::cannotOpen();
    case ZIP_ER_MEMORY:
        return WorkbookMessage::outOfMemory();
    default:
        // No end of central directory, or a directory at odds with the file:
        // a cut-off download or a damaged file.
        return WorkbookMessage::corrupt();
    }
}

// Errors on one part keep the part's name in the damage message, so a spoilt
// xl/worksheets/sheet2.xml is named in the reason the caller sees.
QString partFailure(int code, const QString& name) {
    switch (code) {
    case ZIP_ER_NOPASSWD:
    case ZIP_ER_WRONGPASSWD:
    case ZIP_ER_ENCRNOTSUPP:
        return WorkbookMessage::encrypted();
    case ZIP_ER_MEMORY:
        return WorkbookMessage::outOfMemory();
    default:
        return WorkbookMessage::corrupt(name);
    }
}

// Shared tail of fromBytes' failures: the code is taken from the zip_error_t before zip_error_fini
// releases it.
std::unique_ptr<ZipPackage> failed(zip_error_t* error, QString* reason) {
    *reason = openFailure(zip_error_code_zip(error));
    zip_error_fini(error);
    return nullptr;
}

} // namespace

ZipPackage::ZipPackage(zip* archive, const QByteArray& bytes) : archive_(archive), bytes_(bytes) {}

// zip_discard closes the archive without writing anything back, which is all a read-only archive
// needs.
ZipPackage::~ZipPackage() {
    zip_discard(archive_);
}

std::unique_ptr<ZipPackage> ZipPackage::openFile(const QString& path, QString* reason) {
    int code = 0;
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &code);
    if (!archive) {
        *reason = openFailure(code);
        return nullptr;
    }
    return std::unique_ptr<ZipPackage>(new ZipPackage(archive, QByteArray()));
}

std::unique_ptr<ZipPackage> ZipPackage::fromBytes(const QByteArray& bytes, QString* reason) {
    zip_error_t error;
    zip_error_init(&error);
    // The package keeps its own reference to the bytes, which libzip reads in place.
    const QByteArray kept = bytes;
    // The 0 tells libzip not to free the buffer; the bytes stay alive because the package stores
    // kept in bytes_ for as long as the archive reads them.
    zip_source_t* source = zip_source_buffer_create(kept.constData(), kept.size(), 0, &error);
    if (!source)
        return failed(&error, reason);
    zip_t* archive = zip_open_from_source(source, ZIP_RDONLY, &error);
    // On success the archive takes ownership of the source, so only on failure must it be freed
    // here.
    if (!archive) {
        zip_source_free(source);
        return failed(&error, reason);
    }
    zip_error_fini(&error);
    return std::unique_ptr<ZipPackage>(new ZipPackage(archive, kept));
}

bool ZipPackage::contains(const QString& name) const {
    return zip_name_locate(archive_, name.toUtf8().constData(), ZIP_FL_NOCASE) >= 0;
}

bool ZipPackage::read(const QString& name, QByteArray* data, QString* reason) const {
    data->clear();
    const zip_int64_t index = zip_name_locate(archive_, name.toUtf8().constData(), ZIP_FL_NOCASE);
    if (index < 0) {
        *reason = WorkbookMessage::corrupt(QStringLiteral("缺少%1").arg(name));
        return false;
    }
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(archive_, static_cast<zip_uint64_t>(index), 0, &stat) != 0) {
        *reason = partFailure(zip_error_code_zip(zip_get_error(archive_)), name);
        return false;
    }
    // Encryption is caught from the stat before opening the part, so the reason is the encrypted
    // message and not a read error.
    if ((stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE) {
        *reason = WorkbookMessage::encrypted();
        return false;
    }
    const auto tooLarge = [&] {
        *reason = WorkbookMessage::tooLarge(
            QStringLiteral("%1解压后超过%2 MiB").arg(name).arg(kMaxPartSize >> 20));
        return false;
    };
    // Example: a part whose header states 600000000 bytes is over 536870912 (512 MiB) and is
    // refused without inflating anything; the message says 512 because kMaxPartSize >> 20 is 512.
    if ((stat.valid & ZIP_STAT_SIZE) && stat.size > static_cast<zip_uint64_t>(kMaxPartSize))
        return tooLarge();
    zip_file_t* file = zip_fopen_index(archive_, static_cast<zip_uint64_t>(index), 0);
    if (!file) {
        *reason = partFailure(zip_error_code_zip(zip_get_error(archive_)), name);
        return false;
    }
    // The stated size is only a hint: the data may be longer than it says.
    if (stat.valid & ZIP_STAT_SIZE)
        data->reserve(static_cast<qsizetype>(qMin<zip_uint64_t>(stat.size, 1 << 24)));
    // The reservation is capped at 16 MiB (1 << 24), so a lying header cannot force a large
    // allocation up front; the chunk buffer lives on the stack.
    char chunk[1 << 16];
    bool ok = true;
    for (;;) {
        const zip_int64_t got = zip_fread(file, chunk, sizeof chunk);
        if (got < 0) {
            *reason = partFailure(zip_error_code_zip(zip_file_get_error(file)), name);
            ok = false;
            break;
        }
        if (got == 0)
            break;
        // The running total is checked before each append, so a part whose real data outruns its
        // stated size still stops at kMaxPartSize.
        if (data->size() + got > kMaxPartSize) {
            ok = tooLarge();
            break;
        }
        data->append(chunk, static_cast<qsizetype>(got));
    }
    // The file is closed on every way out of the loop, and on failure data is emptied so the
    // caller never gets part of a part.
    zip_fclose(file);
    if (!ok)
        data->clear();
    return ok;
}
