/*
 * Builds the bound SQL pieces of a candidate query. Heads select the columns the rules read, and
 * demand clauses filter by specialty class, industry or specialty type while leaving out experts
 * already in the project's result. The exclusion clause adds avoided units and experts, enabled
 * experts only, the city and the recent-draw window. Every piece after the head starts with "
 * and", so they can be joined in any order after "Where 1=1". The dialect supplies the
 * engine-specific not-among, enabled and date-range conditions.
 */
#include "CandidateRules.h"

#include "DemandRow.h"
#include "DrawProject.h"
#include "SqlDialect.h"

namespace {

// Only what the rules look at: a pool is read whole for every demand row, and
// the result row copies the rest from the register when it is written.
const QString kColumns = QStringLiteral(
    "expert.expertID, expert.Mobile, expert.Employer, expert.specialtyClass, expert.ischeck");

QString columns(bool withNames) {
    return withNames ? kColumns + QStringLiteral(", expert.expertName") : kColumns;
}

} // namespace

BoundSql CandidateRules::classHead(bool withNames) {
    // "Where 1=1" lets every clause that follows begin with " and".
    return BoundSql("Select " + columns(withNames) + " from expert  Where 1=1");
}

// The industry head never reads names.
BoundSql CandidateRules::industryHead() {
    return BoundSql("Select " + kColumns + " from expert  Where 1=1 ");
}

BoundSql CandidateRules::specialtyHead(bool withNames) {
    return BoundSql("Select " + columns(withNames) +
                    " from expert  inner join expertSpecialtyType on expert.expertId = "
                    "expertSpecialtyType.eid  Where 1=1 ");
}

BoundSql CandidateRules::notYetDrawn(const QString& billID) const {
    return BoundSql(dialect_.notAmong("expert.expertid", "pl.expertid",
                                      "from projectList pl where pl.billid = ?"),
                    {billID});
}

BoundSql CandidateRules::byClass(const QString& specialtyClass, const QString& billID) const {
    return BoundSql(" and expert.specialtyClass = ?", {specialtyClass}) + notYetDrawn(billID);
}

BoundSql CandidateRules::byIndustry(const QString& industry, const QString& billID) const {
    // The industry is trimmed before binding, so spaces around it do not stop a match.
    return BoundSql(" and expert.specialty = ?", {industry.trimmed()}) + notYetDrawn(billID);
}

BoundSql CandidateRules::bySpecialty(int typeName, const QString& billID) const {
    return BoundSql(" and expertSpecialtyType.tid = ? ", {typeName}) + notYetDrawn(billID);
}

BoundSql CandidateRules::BuildExclusionClause(const DrawProject& project) const {
    const QString& b = project.billID;
    // The avoided units stay a "not in": an expert without an employer is
    // left out whenever the project avoids some unit, as the rule has it.
    BoundSql out(" and (expert.employer not in (SELECT bidderName FROM projectHbdw where BillID = "
                 "? and bidderName is not null))" +
                     dialect_.notAmong("expert.expertID", "he.expertID",
                                       "from ProjectHbExpert he Where he.BillID = ?"),
                 {b, b});
    out += BoundSql(dialect_.enabledCondition());
    const QString city = project.city.trimmed();
    // A city that is empty after trimming adds no city filter.
    if (!city.isEmpty())
        out += BoundSql(" and expert.city  = ? ", {city});
    // The window applies only with a positive gap and a valid evaluation time.
    if (project.gapDay > 0 && project.pbBeginDate.isValid()) {
        const Window w = recentDrawWindow(project);
        const BoundSql between = dialect_.dateTimeBetween("rp.PBBeginDate", w.from, w.to);
        // The date condition's text follows "where" and its values are bound after those of the
        // earlier clauses.
        out += BoundSql(dialect_.notAmong("expert.expertid", "rl.expertid",
                                          "from projectList rl inner join project rp on "
                                          "rp.BillID = rl.BillID where" +
                                              between.text()),
                        between.values());
    }
    return out;
}

CandidateRules::Window CandidateRules::recentDrawWindow(const DrawProject& project) {
    // For example, with a gap of 3 days and evaluation on day D, the window runs from D−3 at
    // 23:59:59 to D at 23:59:59.999.
    const QDate day = project.pbBeginDate.date();
    // From 23:59:59 of the day gap_day days before the evaluation up to the
    // end of the evaluation day's last second.
    return {QDateTime(day.addDays(-project.gapDay), QTime(23, 59, 59)),
            QDateTime(day, QTime(23, 59, 59, 999))};
}

BoundSql CandidateRules::capClause(const QString& billID, int cap) {
    // For example, with a cap of 2, an employer that already has two result rows in the project is
    // left out.
    return BoundSql(" and expert.Employer not in(select Employer from projectList Where BillID = ? "
                    "group by Employer having COUNT(Employer)>= ?)",
                    {billID, cap});
}

BoundSql CandidateRules::fullQuery(const BoundSql& head, const BoundSql& demand,
                                   const BoundSql& exclusion) {
    // Exclusion comes after the demand clause. Because every piece begins with " and", a clause
    // appended to the head also works.
    return head + demand + exclusion + BoundSql(" order by expert.expertID");
}

CandidateRules::Demand CandidateRules::forDemandRow(const DemandRow& row,
                                                    const QString& billID) const {
    // Any class other than technical filters by class. A technical row uses its industry when one
    // is given, else its specialty type number, where a non-numeric number becomes 0.
    if (row.specialtyClass != kTechnical)
        return {classHead(), byClass(row.specialtyClass, billID)};
    if (!row.specialty.trimmed().isEmpty())
        return {industryHead(), byIndustry(row.specialty, billID)};
    return {specialtyHead(), bySpecialty(row.typeName.toInt(), billID)};
}

CandidateRules::Replacement CandidateRules::forTechnicalReplacement(const DrawProject& project,
                                                                    const QString& reType,
                                                                    const QString& reClass) const {
    Replacement out;
    const QString& b = project.billID;
    // An empty or missing project type number falls back to the project's industry.
    if (project.typeName.isNull() || project.typeName.toString().trimmed().isEmpty()) {
        out.head = industryHead();
        out.clause = byIndustry(project.specialty, b);
        out.reClass = project.specialty.trimmed();
    } else {
        out.head = specialtyHead();
        out.clause = bySpecialty(project.typeName.toInt(), b);
        out.reType = QString::number(project.typeName.toInt());
    }
    // A non-numeric declined type makes the result invalid, unless a declined industry below
    // replaces it.
    if (!reType.trimmed().isEmpty()) {
        bool isNumber = false;
        const int t = reType.trimmed().toInt(&isNumber);
        out.valid = isNumber;
        out.head = specialtyHead();
        out.clause = bySpecialty(t, b);
        out.reType = reType.trimmed();
        out.reClass.clear();
    }
    // A declined industry overrides everything before it and always makes the result valid.
    if (!reClass.trimmed().isEmpty()) {
        out.valid = true;
        out.head = industryHead();
        out.clause = byIndustry(reClass, b);
        out.reType.clear();
        out.reClass = reClass.trimmed();
    }
    if (project.num3 > 0)
        out.head += capClause(b, project.num3);
    return out;
}
