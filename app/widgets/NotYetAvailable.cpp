/*
 * Tells the user, through the prompt service, that the named function is not provided yet.
 */
#include "NotYetAvailable.h"

#include "PromptService.h"
#include "Services.h"

void ShowNotYetAvailable(const QString& caption) {
    Services::prompt().info(QStringLiteral("“%1”功能尚未提供。").arg(caption));
}
