/*
 * A compound box: a caption, a read-only number box, a read-only text box and a pick button. The
 * picker fills both boxes, and an event filter on both boxes turns a double-click into a pick. On
 * the number box, the filter also turns backspace or delete into clearing it and refuses typed
 * characters with a message. Clearing the number also clears the text, so the two never disagree.
 */
#include "SpecialtyKeyBox.h"

#include "FrmSelect.h"
#include "PromptService.h"
#include "Services.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

SpecialtyKeyBox::SpecialtyKeyBox(const QString& caption, QWidget* parent) : QWidget(parent) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    lblCaption = new QLabel(caption, this);
    edtKey = new QLineEdit(this);
    edtKey->setMaximumWidth(70);
    // Read-only keeps out pasting and dropping; the keys are filtered below.
    edtKey->setReadOnly(true);
    edtText = new QLineEdit(this);
    edtText->setReadOnly(true);
    edtText->setMinimumWidth(180);
    btnPick = new QPushButton(QStringLiteral("..."), this);
    btnPick->setAutoDefault(false);
    btnPick->setMaximumWidth(32);
    // Both boxes get the tooltip and the filter.
    for (QLineEdit* box : {edtKey, edtText}) {
        box->setToolTip(hint());
        box->installEventFilter(this);
    }
    layout->addWidget(lblCaption);
    layout->addWidget(edtKey);
    layout->addWidget(edtText);
    layout->addWidget(btnPick);

    connect(btnPick, &QPushButton::clicked, this, &SpecialtyKeyBox::pick);
    // The text follows the number only when the number is emptied; the picker sets both itself.
    connect(edtKey, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (text.isEmpty())
            edtText->clear();
    });
}

std::optional<int> SpecialtyKeyBox::key() const {
    bool ok = false;
    // An empty or non-numeric box fails toInt, so the result is nullopt. For example, "12" gives
    // 12 and "" gives none.
    const int value = edtKey->text().toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

void SpecialtyKeyBox::pick() {
    TSelectForm::pickInto(window(), edtKey, edtText);
}

bool SpecialtyKeyBox::eventFilter(QObject* watched, QEvent* event) {
    // This applies to either box, since both are watched.
    if (event->type() == QEvent::MouseButtonDblClick) {
        pick();
        return true;
    }
    // All other events, and every event of the text box except the double-click, go to the default
    // handling.
    if (watched != edtKey || event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete) {
        // Part of a number would name another specialty than the text shows.
        edtKey->clear();
        return true;
    }
    // Enter belongs to the window (it searches); moving about is harmless.
    const QString text = key->text();
    // Keys with no printable text, such as Enter, Tab and the arrows, go on untouched.
    if (text.isEmpty() || !text.at(0).isPrint())
        return false;
    Services::prompt().info(typingRefused());
    return true;
}
