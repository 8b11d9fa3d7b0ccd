#pragma once

#include <QString>
#include <QStringList>

// import-experts FILE [--sheet NAME]: the import window's rules without the
// window; the memo lines, then "imported N experts, M links, K rows refused".
// 0 when the file could be read (even with refused rows), 1 when it could not,
// 2 for a wrong command line.
int importExperts(const QStringList& arguments, QString* out, QString* err);

// export-experts FILE.xlsx [--query TEXT]: the experts the search box finds
// for TEXT (all without it), written as the search grid exports them.
int exportExperts(const QStringList& arguments, QString* out, QString* err);
