/*
 * Fills a new database with a made-up register inside one transaction that opens with
 * BeginTransaction and ends with FinishTransaction. Every random choice comes from one Mersenne
 * Twister seeded from the shape, so a given shape yields the same rows each time. Tables are
 * filled in a fixed order: specialty tree, industries, cities, employers, experts with their
 * specialty links, past projects with result rows, upcoming projects with demand and avoided-unit
 * rows, then agencies and the optional reference lists. Each table is written through a BulkInsert
 * that groups rows into multi-row INSERTs, and after the first failure no further rows are added.
 */
#include "RegisterGenerator.h"

#include "Clock.h"
#include "PinyinInitials.h"
#include "Services.h"
#include "SqlRun.h"

#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVariantList>
#include <random>

namespace {

// Names are built by indexing these lists with values from the generator, so reordering an entry
// changes every generated name for the same seed.
const QStringList kSurnames{"王", "李", "张", "刘", "陈", "杨", "赵", "黄", "周", "吴", "徐",
                            "孙", "胡", "朱", "高", "林", "何", "郭", "马", "罗", "梁", "宋",
                            "郑", "谢", "韩", "唐", "冯", "于", "董", "萧", "程", "曹"};
const QStringList kGivenParts{"建", "国", "海", "燕", "志", "强", "丽", "华", "文", "杰",
                              "秀", "英", "平", "晓", "东", "明", "伟", "芳", "军", "敏",
                              "静", "磊", "洋", "勇", "艳", "涛", "超", "霞", "刚", "峰"};
const QStringList kCities{"南京", "苏州", "无锡", "常州", "镇江", "扬州",  "泰州",
                          "南通", "盐城", "淮安", "宿迁", "徐州", "连云港"};
const QStringList kIndustries{"建筑工程", "市政工程", "水利水电", "交通运输",
                              "信息技术", "医疗卫生", "环境保护", "电力能源",
                              "农业林业", "教育装备", "财务会计", "工程造价"};
const QStringList kRoots{"工程建设", "政府采购", "咨询服务", "机电设备"};
const QStringList kLeaves{"房屋建筑", "市政道路", "给排水",   "园林绿化", "计算机软件", "网络设备",
                          "医疗器械", "办公家具", "工程监理", "造价咨询", "招标代理",   "环境评估",
                          "电气设备", "暖通空调", "电梯",     "消防工程"};
const QStringList kEmployerKinds{
    "建筑设计研究院", "市政工程有限公司", "水利勘测设计院", "信息中心",       "人民医院",
    "会计师事务所",   "工程咨询有限公司", "交通规划设计院", "环境科学研究所", "电力设计院"};
const QStringList kClasses{"技术类", "经济类", "造价类"};
// The first state fills three of the five entries, so a uniform index gives it three times in five
// and each of the other two once in five.
const QStringList kStates{"同意参加评标", "同意参加评标", "同意参加评标", "没时间", "联系不上"};

// Numbered names once the list of real ones is used up.
QString nameFrom(const QStringList& names, int n) {
    // names must not be empty. With the 13 cities, n = 15 gives round 1 and index 2, which is the
    // third city with "2" appended. Any n below 13 returns the plain name.
    const qsizetype round = n / names.size();
    return names[n % names.size()] + (round ? QString::number(round + 1) : QString());
}

// Many rows per INSERT, every value bound. The statement for a full batch is
// prepared once; batches stay small because the SQLite driver looks up each
// placeholder by walking the list of all of them.
class BulkInsert {
public:
    // error may be shared by several inserters, and it receives the message of whichever one
    // fails. full_ is bound to db here but is prepared only when the first full batch is flushed.
    BulkInsert(QSqlDatabase db, QString table, QStringList columns, QString* error)
        : db_(db), table_(std::move(table)), columns_(std::move(columns)), error_(error),
          full_(db) {}

    // row must hold exactly one value per column, because the values are appended flat to pending_
    // and bound by position. The 25th row triggers a flush at once, so pending_ never holds more
    // than one full batch.
    bool add(const QVariantList& row) {
        pending_ += row;
        if (++rows_ == kRowsPerStatement)
            return flush();
        return true;
    }

    // A full batch reuses the prepared full_ statement. A shorter final batch gets a one-off query
    // prepared for exactly its row count. Pending rows are discarded whether or not the run
    // succeeds, so a later flush never resends them.
    bool flush() {
        if (rows_ == 0)
            return true;
        bool ok = true;
        QSqlQuery partial(db_);
        QSqlQuery* q = &partial;
        if (rows_ == kRowsPerStatement) {
            // A failed prepare leaves fullPrepared_ false, so the next full batch tries to prepare
            // again.
            if (!fullPrepared_)
                fullPrepared_ = full_.prepare(statement(rows_));
            ok = fullPrepared_;
            q = &full_;
        } else {
            ok = partial.prepare(statement(rows_));
        }
        QString error;
        ok = ok && RunPrepared(*q, pending_, &error);
        // The runner's message is used when it has one, otherwise the driver's last error. The
        // table name is appended so the message shows which table failed.
        if (!ok && error_)
            *error_ = (error.isEmpty() ? q->lastError().text() : error) + "\n" + table_;
        pending_.clear();
        rows_ = 0;
        return ok;
    }

private:
    // A full statement binds 25 times the column count; the expert table's 13 columns give 325
    // placeholders.
    static constexpr int kRowsPerStatement = 25;

    QString statement(int rows) const {
        // For columns {a, b} and rows = 2 this builds INSERT INTO T (a, b) VALUES (?, ?), (?, ?).
        const QString one = "(" + QStringList(columns_.size(), "?").join(", ") + ")";
        return "INSERT INTO " + table_ + " (" + columns_.join(", ") + ") VALUES " +
               QStringList(rows, one).join(", ");
    }

    QSqlDatabase db_;
    QString table_;
    QStringList columns_;
    QString* error_;
    QSqlQuery full_;
    bool fullPrepared_ = false;
    QVariantList pending_;
    int rows_ = 0;
};

} // namespace

// Every Shape default is kept except the date.
RegisterGenerator::Shape RegisterGenerator::demo(const QDate& today) {
    Shape s;
    s.today = today;
    return s;
}

RegisterGenerator::Shape RegisterGenerator::benchmark(int experts, const QDate& today) {
    Shape s;
    s.experts = experts;
    s.industries = 200;
    s.specialtyRoots = 4;
    s.specialties = 500;
    s.employers = 5000;
    s.cities = 50;
    s.disabledPercent = 20;
    s.designatedPercent = 0;
    s.pastProjects = 2000;
    s.resultsPerPastProject = 10;
    s.upcomingProjects = 1;
    s.agencies = 0;
    s.referenceLists = false;
    s.today = today;
    return s;
}

QString RegisterGenerator::upcomingBillID(int n) {
    // The number is one-based and zero-padded to eight digits: n = 0 gives PRJ00000001.
    return QStringLiteral("PRJ%1").arg(n + 1, 8, 10, QChar('0'));
}

QString RegisterGenerator::expertID(int n) {
    // The width of 4 is a minimum, so n = 0 gives 0001 and n = 9999 gives 10000 rather than
    // wrapping.
    return QStringLiteral("%1").arg(n + 1, 4, 10, QChar('0'));
}

int RegisterGenerator::specialtyID(int n) {
    // Second-level ids start at 1000, while root ids run from 1 to specialtyRoots, so the two
    // ranges stay apart while there are fewer than 1000 roots.
    return 1000 + n;
}

QString RegisterGenerator::industryName(int n) {
    return nameFrom(kIndustries, n);
}

QString RegisterGenerator::employerName(int n) {
    // The kind varies fastest, then the city, then a round marker. With 10 kinds and 13 cities, n
    // = 23 gives the third city and fourth kind. n = 130 gives the first city with 第2 and the
    // first kind.
    const QString city = kCities[(n / kEmployerKinds.size()) % kCities.size()];
    const int round = n / static_cast<int>(kEmployerKinds.size() * kCities.size());
    return city + (round ? QStringLiteral("第%1").arg(round + 1) : QString()) +
           kEmployerKinds[n % kEmployerKinds.size()];
}

bool RegisterGenerator::fill(QSqlDatabase db, const Shape& shape, QString* error) {
    // All rows draw from this one sequence in a fixed order, so adding, removing or moving a
    // below() call changes every row generated after it.
    std::mt19937 gen(shape.seed);
    // below(n) is uniform over 0..n-1, so n must be positive; every count it is given here must be
    // nonzero.
    auto below = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(gen); };
    if (!BeginTransaction(db, error))
        return false;
    bool ok = true;

    BulkInsert tree(db, "SpecialityClass", {"pr_ID", "Pr_parent", "pr_name", "pr_code", "pr_info"},
                    error);
    // Roots take ids 1..specialtyRoots and a parent that is a null of int type.
    for (int r = 0; r < shape.specialtyRoots && ok; ++r)
        ok = tree.add({r + 1, QVariant(QMetaType::fromType<int>()), nameFrom(kRoots, r),
                       QString::number(r + 1), QString()});
    for (int n = 0; n < shape.specialties && ok; ++n)
        ok = tree.add({specialtyID(n), n % shape.specialtyRoots + 1, nameFrom(kLeaves, n),
                       QString::number(specialtyID(n)), QString()});
    ok = ok && tree.flush();

    BulkInsert industries(db, "specialty", {"specialtyName", "specialtyNameNO"}, error);
    for (int n = 0; n < shape.industries && ok; ++n)
        ok = industries.add({industryName(n), QStringLiteral("%1").arg(n + 1, 4, 10, QChar('0'))});
    ok = ok && industries.flush();

    BulkInsert cities(db, "City", {"city"}, error);
    for (int n = 0; n < shape.cities && ok; ++n)
        ok = cities.add({nameFrom(kCities, n)});
    ok = ok && cities.flush();

    BulkInsert units(db, "Unit", {"unitCode", "UnitName", "UnitTel"}, error);
    for (int n = 0; n < shape.employers && ok; ++n)
        ok = units.add({QStringLiteral("%1").arg(n + 1, 5, 10, QChar('0')), employerName(n),
                        QStringLiteral("025-%1").arg(84000000 + n)});
    ok = ok && units.flush();

    BulkInsert experts(db, "expert",
                       {"expertID", "expertName", "PY", "sex", "birthday", "Employer", "Mobile",
                        "TEL", "specialty", "specialtyClass", "City", "enabled", "ischeck"},
                       error);
    BulkInsert links(db, "expertSpecialtyType", {"eid", "tid"}, error);
    // Kept for the past projects' result rows, which carry the name as a
    // draw writes it.
    QStringList names;
    // A name has two characters, or three when below(3) is nonzero (two times in three), so names
    // can repeat between experts.
    for (int n = 0; n < shape.experts && ok; ++n) {
        const QString name = kSurnames[below(kSurnames.size())] +
                             kGivenParts[below(kGivenParts.size())] +
                             (below(3) ? kGivenParts[below(kGivenParts.size())] : QString());
        names << name;
        // roll 0–69 gives the first class (70 %), 70–84 the second (15 %) and 85–99 the third (15
        // %).
        const int roll = below(100);
        const QString cls = kClasses[roll < 70 ? 0 : roll < 85 ? 1 : 2];
        // The elements of a braced list are evaluated left to right, so the below() calls inside
        // it happen in a fixed order and the data stays reproducible. enabled is false for about
        // disabledPercent percent of experts, and ischeck is 1 for about designatedPercent
        // percent.
        ok = experts.add(
            {expertID(n), name, PinyinInitials(name), below(2) ? "女" : "男",
             QDateTime(QDate(1955 + below(40), 1 + below(12), 1 + below(28)), QTime(0, 0)),
             employerName(below(shape.employers)),
             QStringLiteral("139%1").arg(n, 8, 10, QChar('0')),
             QStringLiteral("025-%1").arg(83000000 + n), industryName(below(shape.industries)), cls,
             nameFrom(kCities, below(shape.cities)), below(100) >= shape.disabledPercent,
             below(100) < shape.designatedPercent ? 1 : 0});
        // Technical experts evaluate one to three specialties; a few of the
        // others also hold one.
        const int count = cls == kClasses[0] ? 1 + below(3) : (below(10) == 0 ? 1 : 0);
        // Links step by 7 from a random first leaf and wrap around. With 16 leaves, first = 12 and
        // count = 3 give the leaves 12, 3 and 10.
        int first = below(shape.specialties);
        for (int k = 0; k < count && ok; ++k)
            ok = links.add({expertID(n), specialtyID((first + k * 7) % shape.specialties)});
    }
    ok = ok && experts.flush() && links.flush();

    BulkInsert projects(db, "project",
                        {"BillID", "ProJectName", "ProjcetUnit", "EditDate", "PBBeginDate",
                         "PBENDDate", "KBDD", "city", "gap_day", "num3", "TypeName", "specialty",
                         "num", "num2", "IsSave"},
                        error);
    BulkInsert results(db, "ProjectList",
                       {"billid", "expertID", "expertName", "TEL", "Mobile", "Employer",
                        "specialtyClass", "state", "ischeck", "pf", "dialcount", "sms", "ICNO",
                        "reType", "reClass"},
                       error);
    const QTime nineOClock(9, 0);
    for (int p = 0; p < shape.pastProjects && ok; ++p) {
        const QString bill = QStringLiteral("HIS%1").arg(p + 1, 8, 10, QChar('0'));
        const QDate day = shape.today.addDays(-1 - below(365));
        ok = projects.add({bill, QStringLiteral("历史项目%1").arg(p + 1),
                           employerName(below(shape.employers)), QDateTime(day, nineOClock),
                           QDateTime(day, nineOClock), QDateTime(day, nineOClock),
                           QStringLiteral("开标室%1").arg(1 + below(5)), QString(), 0, 0, -1,
                           QString(), 0, 0, 1});
        for (int r = 0; r < shape.resultsPerPastProject && ok; ++r) {
            const int e = below(shape.experts);
            // names.value(e) returns the name generated for expert e above, and the mobile is
            // rebuilt from e in the same format, so the result row matches the expert row.
            ok = results.add({bill, expertID(e), names.value(e), QString(),
                              QStringLiteral("139%1").arg(e, 8, 10, QChar('0')), QString(),
                              kClasses[0], kStates[below(kStates.size())], 1, 1, 1, QString(),
                              QString(), QString(), QString()});
        }
    }
    // projects is not flushed here, because the upcoming projects below go through the same
    // inserter and the flush after them writes whatever remains.
    ok = ok && results.flush();

    BulkInsert demand(db, "ProjectSpeciality",
                      {"billID", "specialtyClass", "typeName", "typeNameText", "specialty", "num",
                       "AgreeNum", "finishNum"},
                      error);
    BulkInsert avoidedUnits(db, "projectHbdw", {"BillID", "bidderName"}, error);
    for (int p = 0; p < shape.upcomingProjects && ok; ++p) {
        const QString bill = upcomingBillID(p);
        // Upcoming project p is edited today and evaluated 7 + p days later.
        const QDate day = shape.today.addDays(7 + p);
        ok = projects.add({bill, QStringLiteral("%1号楼工程评标").arg(p + 1),
                           employerName(below(shape.employers)), QDateTime(shape.today, nineOClock),
                           QDateTime(day, QTime(0, 0)), QDateTime(day, nineOClock),
                           QStringLiteral("开标一室"), QString(), 30, 2, -1, QString(), 0, 0, 0});
        const int leaf = below(shape.specialties);
        // Each upcoming project gets four demand rows: three experts from a random leaf, two from
        // industry p, and one each from the other two classes. leaf % specialtyRoots is the
        // zero-based index of the root the leaf was attached to above, so the path text matches
        // the tree.
        ok = ok && demand.add({bill, kClasses[0], specialtyID(leaf),
                               nameFrom(kRoots, leaf % shape.specialtyRoots) + "/" +
                                   nameFrom(kLeaves, leaf),
                               QString(), 3, 0, 0});
        ok = ok && demand.add({bill, kClasses[0], QVariant(QMetaType::fromType<int>()),
                               industryName(p), industryName(p), 2, 0, 0});
        ok = ok && demand.add({bill, kClasses[1], QVariant(QMetaType::fromType<int>()), kClasses[1],
                               QString(), 1, 0, 0});
        ok = ok && demand.add({bill, kClasses[2], QVariant(QMetaType::fromType<int>()), kClasses[2],
                               QString(), 1, 0, 0});
        ok = ok && avoidedUnits.add({bill, employerName(below(shape.employers))});
    }
    ok = ok && projects.flush() && demand.flush() && avoidedUnits.flush();

    // Made from their number alone, after everything drawn from the random
    // sequence, so that they change nothing else a shape gives.
    static const QStringList kAgencyNames{
        QStringLiteral("华诚招标代理有限公司"), QStringLiteral("远达工程咨询有限公司"),
        QStringLiteral("正信项目管理有限公司"), QStringLiteral("中衡招标有限公司"),
        QStringLiteral("明德采购咨询有限公司"), QStringLiteral("国信招标集团有限公司"),
        QStringLiteral("恒通建设咨询有限公司"), QStringLiteral("立信造价咨询有限公司")};
    static const QStringList kCategories{
        QStringLiteral("中央投资项目"),     QStringLiteral("工程建设项目"),
        QStringLiteral("机电产品国际招标"), QStringLiteral("政府采购"),
        QStringLiteral("药品招标"),         QStringLiteral("科技项目招标"),
        QStringLiteral("资产处置拍卖")};
    BulkInsert agencies(db, "DL", {"DLID", "DLName", "DLTel", "DLlxr", "zz", "dltype", "dltype2"},
                        error);
    // Agency n joins city name n with agency name n, each numbered once its list runs out. Its two
    // categories are consecutive entries in the list, wrapping around, so agency 6 gets the last
    // category and the first.
    for (int n = 0; n < shape.agencies && ok; ++n)
        ok = agencies.add({QStringLiteral("%1").arg(n + 1, 4, 10, QChar('0')),
                           nameFrom(kCities, n) + nameFrom(kAgencyNames, n),
                           QStringLiteral("025-8%1").arg(6000000 + n), QStringLiteral("联系人"),
                           QStringLiteral("甲级"), kCategories[n % kCategories.size()],
                           kCategories[(n + 1) % kCategories.size()]});
    ok = ok && agencies.flush();
    // The reference lists hold fixed values and make no random draws.
    if (shape.referenceLists) {
        BulkInsert funding(db, "tz", {"str"}, error);
        for (const char* s : {"财政资金", "国有企业自筹", "银行贷款", "外商投资"})
            ok = ok && funding.add({QString::fromUtf8(s)});
        ok = ok && funding.flush();
        BulkInsert methods(db, "zb", {"str"}, error);
        for (const char* s : {"公开招标", "邀请招标", "竞争性谈判", "单一来源采购"})
            ok = ok && methods.add({QString::fromUtf8(s)});
        ok = ok && methods.flush();
    }

    // ok is false if any step failed, and error already holds that step's message with its table
    // name.
    return FinishTransaction(db, ok, error);
}

bool RegisterGenerator::fillDemo(QSqlDatabase db, QString* error) {
    // Only the dates follow the clock service's today; everything else stays tied to the default
    // seed.
    return fill(db, demo(Services::clock().now().date()), error);
}
