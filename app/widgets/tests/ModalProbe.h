#pragma once

#include <QString>
#include <QWidget>
#include <functional>

// Runs an action that may open a modal window and tells which one opened:
// the window's caption, or empty when none did. The window is handed to
// inspect (when given) while it is open, and then closed.
class ModalProbe {
public:
    static QString captionOpenedBy(const std::function<void()>& action,
                                   const std::function<void(QWidget*)>& inspect = {});
};
