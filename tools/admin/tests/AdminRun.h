#pragma once

#include "AdminCommand.h"
#include "TestDatabase.h"

#include <gtest/gtest.h>

// Runs panelpick-admin on the test's database, opened by the tool the way the
// program opens it: the test's own connection is closed for the run and taken
// up again afterwards. out and err hold this run's output only.
inline int runAdminOn(TestDatabase& db, const QStringList& args, QString* out, QString* err) {
    out->clear();
    err->clear();
    db.handOver();
    const int rc = runAdmin(args, out, err);
    EXPECT_TRUE(db.reopen()) << db.error().toStdString();
    return rc;
}
