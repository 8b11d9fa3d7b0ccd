#pragma once

#include <QString>
#include <QStringList>

// init-data --yes: the main window's "初始化" without the question, which
// --yes answers. The database is copied first; the copy is named on out.
int initData(const QStringList& arguments, QString* out, QString* err);
