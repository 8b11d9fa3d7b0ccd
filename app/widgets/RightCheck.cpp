/*
 * Guards a function by the current user's right and tells the user when it is missing.
 */
#include "RightCheck.h"

#include "DMsys.h"
#include "PromptService.h"
#include "Services.h"

bool CheckRight(const QString& rightColumn) {
    if (UserHasRight(rightColumn))
        return true;
    Services::prompt().info(QStringLiteral("没有权限对此功能进行操作，请联系管理员！"));
    return false;
}
