/*
 * Implements init-data. The line must be exactly "--yes"; then it opens the database, sets the
 * tool user and calls InitialiseData. A failure prints the outcome's error with code 1, and
 * success prints TSysDM::initialisedMessage.
 */
#include "AdminInitData.h"

#include "AdminSupport.h"
#include "DMsys.h"

int initData(const QStringList& arguments, QString* out, QString* err) {
    // The window asks before it empties anything; the tool asks for --yes.
    if (arguments != QStringList{"--yes"}) {
        *err += QStringLiteral("usage: panelpick-admin init-data --yes\n"
                               "empties the expert register and every project after copying "
                               "the database; users, reference lists and the draw log stay\n");
        return 2;
    }
    ToolServices services(err);
    TSysDM dm;
    if (!openToolDatabase(dm, err))
        return 1;
    dm.setCurrentUser(toolUser());
    const DataInitialiser::Outcome outcome = dm.InitialiseData();
    if (!outcome.ok) {
        *err += QStringLiteral("数据初始化失败，数据未作任何改动：%1\n").arg(outcome.error);
        return 1;
    }
    *out += TSysDM::initialisedMessage(outcome) + "\n";
    return 0;
}
