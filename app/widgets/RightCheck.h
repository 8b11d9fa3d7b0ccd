#pragma once

#include <QString>

// The check at the click of a function that a right guards: true when the
// current user holds the right; otherwise the user is told
// "没有权限对此功能进行操作，请联系管理员！" and false is returned.
bool CheckRight(const QString& rightColumn);
