#pragma once

#include <QString>

// Shown instead of a window that this build does not have yet.
void ShowNotYetAvailable(const QString& caption);
