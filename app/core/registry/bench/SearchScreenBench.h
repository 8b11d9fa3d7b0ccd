#pragma once

#include "DbEngine.h"

#include <QSqlDatabase>

class SqlListModel;

// The rows a maximised list shows at once.
constexpr int kScreenRows = 40;

// Reads what a view shows of the first screen.
void touchFirstScreen(SqlListModel& model);

// Times the expert search's first screen on a filled register (the median
// and the fastest of five runs), one line per search (everything, a name, initials, a number, an
// evaluation specialty, all boxes at once), each followed by the plan the engine chose for the page
// it reads. A search for text inside a column (LIKE '%…%') cannot use an index and reads the whole
// table; the specialty reads its links by index.
void benchSearchFirstScreen(const QSqlDatabase& db, DbEngine engine, int experts);
