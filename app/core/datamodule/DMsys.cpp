/*
 * Implements the data module that owns the shared named connection and passes draws to the draw
 * engine. Each open path first closes any earlier connection, then adds and configures a new one
 * and runs the engine's settings. ADOConAfterConnect() then reloads the specialty list and emits
 * connected(), and the desktop and server paths check the audit tables. SysDM points at the
 * instance while it lives, and the free UserHasRight() goes through it. Draw calls return the
 * engine's result after shown() has turned refusals and failures into messages.
 */
#include "DMsys.h"

#include "AppHome.h"
#include "Clock.h"
#include "ConfigIni.h"
#include "DataLink.h"
#include "PromptService.h"
#include "SerialCode.h"
#include "Services.h"
#include "SqlDialect.h"
#include "SqlRun.h"
#include "SqliteJournal.h"
#include "draw/DrawEngine.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlRecord>

// The constructor sets this and the destructor resets it, but only while it still points at that
// instance.
TSysDM* SysDM = nullptr;

TSysDM::TSysDM(QObject* parent)
    : QObject(parent), qrysp_(new QSqlQueryModel(this)),
      draw_(std::make_unique<DrawEngine>(context_)) {
    SysDM = this;
}

TSysDM::~TSysDM() {
    CloseConnection();
    if (SysDM == this)
        SysDM = nullptr;
}

bool TSysDM::isConnected() const {
    return ADOCon().isOpen();
}

void TSysDM::CloseConnection() {
    // The specialty model's query is released first, so no query still uses the connection when it
    // is removed.
    qrysp_->setQuery(QSqlQuery());
    if (!QSqlDatabase::contains(kConnectionName))
        return;
    {
        // The handle lives in its own scope so that it is destroyed before removeDatabase(), which
        // Qt expects once no handle to the connection remains.
        QSqlDatabase db = QSqlDatabase::database(kConnectionName, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(kConnectionName);
}

bool TSysDM::OpenDatabase(DbEngine engine, const std::function<void(QSqlDatabase&)>& configure,
                          QString* error) {
    // Closing first means addDatabase() never replaces a same-named connection that is still in
    // use.
    CloseConnection();
    context_.setEngine(engine);
    QSqlDatabase db =
        QSqlDatabase::addDatabase(SqlDialect::forEngine(engine).qtDriver(), kConnectionName);
    // An invalid handle means Qt had no usable driver of that name.
    if (!db.isValid()) {
        if (error)
            *error = db.lastError().text();
        return false;
    }
    configure(db);
    if (!db.open()) {
        if (error)
            *error = db.lastError().text();
        return false;
    }
    // The desktop file's journal depends on where the file lies.
    QStringList settings;
    // Only SQLite gets settings; other engines connect with none, so ADOConAfterConnect() runs no
    // statements for them.
    if (engine == DbEngine::Sqlite)
        settings = SqliteJournal::settings(SqliteJournal::modeFor(db.databaseName()));
    ADOConAfterConnect(settings);
    return true;
}

bool TSysDM::OpenConfiguredDatabase(QString* where, QString* error) {
    // A missing DBType reads as "1", the desktop file; only "0" selects the server.
    const bool server = ConfigIni::readString("Login", "DBType", "1") == "0";
    setDbType(server ? "0" : "1");
    // where is filled before opening, so the caller can name the file or data link even when
    // opening fails. Only the server path fills error.
    if (server) {
        *where = AppHome::path("conn.udl");
        return OpenServerDatabase(*where, error);
    }
    *where = AppHome::path("mdf/db.sqlite");
    return OpenAccessDatabase(QStringLiteral("\\mdf\\db.sqlite"));
}

bool TSysDM::OpenAccessDatabase(const QString& relativePath) {
    const QString file = AppHome::path(relativePath);
    QString error;
    bool ok = false;
    // SQLite would quietly create a missing file; the program never creates
    // its database.
    if (!QFileInfo(file).isFile()) {
        error = QStringLiteral("数据库文件不存在：%1").arg(file);
    } else {
        ok = OpenDatabase(
            DbEngine::Sqlite,
            [&](QSqlDatabase& db) {
                db.setDatabaseName(file);
                // Waits up to 5000 ms on a locked file before a statement fails as busy.
                db.setConnectOptions("QSQLITE_BUSY_TIMEOUT=5000");
            },
            &error);
        if (ok) {
            // Counting UserName confirms that the file holds the program's tables and not just any
            // SQLite database. A failure here is treated like a failed open.
            QSqlQuery probe(ADOCon());
            if (!probe.exec("SELECT COUNT(*) FROM UserName")) {
                error = probe.lastError().text();
                ok = false;
            }
        }
    }
    if (!ok) {
        // Each failure closes the connection, so no half-opened database stays registered.
        CloseConnection();
        Services::prompt().error(QStringLiteral("无法打开数据库，请确定程序安装正确！") + error);
        return false;
    }
    announceMissingAuditTables();
    return true;
}

bool TSysDM::OpenServerDatabase(const QString& dataLinkPath, QString* error) {
    const auto link = DataLink::fromFile(dataLinkPath, error);
    // DataLink::fromFile fills error itself; unlike the desktop path, nothing is shown here.
    if (!link) {
        CloseConnection();
        return false;
    }
    const bool ok = OpenDatabase(
        link->engine(), [&](QSqlDatabase& db) { link->configure(db); }, error);
    if (!ok) {
        CloseConnection();
        return false;
    }
    announceMissingAuditTables();
    return true;
}

void TSysDM::ADOConAfterConnect(const QStringList& settings) {
    for (const QString& setting : settings)
        QSqlQuery(ADOCon()).exec(setting);
    draw_->forgetAuditCheck();
    // The specialty list is reloaded on each connect, before connected() lets windows use it.
    qrysp_->setQuery(QSqlQuery("select * from specialty", ADOCon()));
    emit connected();
}

void TSysDM::announceMissingAuditTables() {
    const QString missing = draw_->checkAuditTables();
    if (!missing.isEmpty())
        Services::prompt().warning(DrawEngine::missingAuditTablesMessage(missing));
}

QString TSysDM::missingAuditTables() const {
    return draw_->missingAuditTables();
}

bool TSysDM::isPlainIdentifier(const QString& name) {
    return SerialCode::isPlainIdentifier(name);
}

QString TSysDM::NextSerialCode(const QString& table, const QString& column, const QString& prefix,
                               int width) {
    QString sql;
    // Every code made here uses Width::Fixed. sql receives the statement so the message can show
    // it when the code comes back empty.
    const QString code =
        SerialCode::next(ADOCon(), table, column, prefix, width, SerialCode::Width::Fixed, &sql);
    if (code.isEmpty())
        Services::prompt().error(QStringLiteral("SQL语句执行有错,请重试!") + sql);
    return code;
}

bool TSysDM::FirstColumnValues(const QString& sql, const QVariantList& values, QStringList* out,
                               QString* error) {
    QSqlQuery q(ADOCon());
    q.setForwardOnly(true);
    if (!RunBound(q, sql, values, error))
        return false;
    // Rows are appended to out, which is not cleared first.
    while (q.next())
        out->append(q.value(0).toString());
    return true;
}

bool TSysDM::UserHasRight(const QString& rightColumn) {
    // A name that is not a plain identifier is refused before any query runs.
    if (!isPlainIdentifier(rightColumn))
        return false;
    QSqlQuery q(ADOCon());
    q.setForwardOnly(true);
    // The current user's whole row is read and the right is found by field name. The result is
    // false when the query fails, the user has no row or the column does not exist; otherwise it
    // is the field converted to bool.
    if (!RunBound(q, "Select * from userName where UserName = ?", {currentUser()}, nullptr) ||
        !q.next())
        return false;
    const int field = q.record().indexOf(rightColumn);
    return field >= 0 && q.value(field).toBool();
}

bool UserHasRight(const QString& rightColumn) {
    // False while no data module exists.
    return SysDM && SysDM->UserHasRight(rightColumn);
}

namespace {

// Shows what a draw operation did not do: a refusal as a hint, an error as one.
bool shown(const DrawEngine::Outcome& outcome) {
    // Refused becomes a warning and Failed an error. Any other status shows nothing, and the
    // result is always outcome.ok().
    if (outcome.status == DrawEngine::Status::Refused)
        Services::prompt().warning(outcome.message);
    else if (outcome.status == DrawEngine::Status::Failed)
        Services::prompt().error(outcome.message);
    return outcome.ok();
}

} // namespace

bool TSysDM::RunDraw(const QString& billID) {
    return shown(draw_->runDraw(billID));
}

QString TSysDM::DrawReplacement(const QString& mobile, const QString& billID) {
    QString result;
    // result is returned only when the outcome is ok; otherwise the answer is empty, after any
    // message.
    if (!shown(draw_->drawReplacement(mobile, billID, &result)))
        return {};
    return result;
}

bool TSysDM::HasDemand(const QString& billID) {
    bool has = false;
    // has starts false, so a failed check reads as no demand; true needs both success and found
    // demand.
    return shown(draw_->hasDemand(billID, &has)) && has;
}

bool TSysDM::OpenClassPool(const QString& billID, const QString& specialtyClass) {
    return shown(draw_->openClassPool(billID, specialtyClass));
}

bool TSysDM::OpenSpecialtyPool(const QString& billID, const QString& typeName) {
    return shown(draw_->openSpecialtyPool(billID, typeName));
}

void TSysDM::RemoveCurrentCandidate() {
    draw_->removeCurrentCandidate();
}

CandidatePool& TSysDM::qryTypeSeek() {
    return draw_->qryTypeSeek();
}

void TSysDM::setDrawProgress(DrawProgress* progress) {
    draw_->setProgress(progress);
}

DataInitialiser::Outcome TSysDM::InitialiseData() {
    // The time comes from the clock service, so copy names and table suffixes follow its present.
    return DataInitialiser::run(context_, Services::clock().now(), currentUser());
}

QString TSysDM::initialisedMessage(const DataInitialiser::Outcome& outcome) {
    QString text = QStringLiteral("成功执行数据初始化!\n\n");
    // fileCopy is empty on a server, so the backup line appears only for a desktop database.
    if (!outcome.fileCopy.isEmpty())
        text += QStringLiteral("初始化前的整个数据库已备份为：\n%1\n")
                    .arg(QDir::toNativeSeparators(outcome.fileCopy));
    // tableSuffix completes the names of the three tables that kept the former rows.
    text += QStringLiteral(
                "原专家、项目及抽取结果另存于数据库的表 expert%1、project%1、projectList%1 中。\n")
                .arg(outcome.tableSuffix);
    text += QStringLiteral("抽取日志（DrawLog）已保留，以往的抽取仍可核验。\n\n"
                           "如需恢复数据，请联系技术支持：https://panelpick.org");
    return text;
}
