#pragma once

#include <QWidget>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

// An evaluation specialty chosen for a search: its number and its text,
// filled only from the specialty picker ("..." or a double-click on either
// box). Nothing can be typed into the number box; backspace or delete
// empties it, and the text with it.
class SpecialtyKeyBox : public QWidget {
    Q_OBJECT
public:
    SpecialtyKeyBox(const QString& caption, QWidget* parent);

    static QString hint() {
        return QStringLiteral(
            "点击右边按纽或在输入框中双击，进入参评专业选择，选中专业，点选择返回");
    }
    static QString typingRefused() {
        return QStringLiteral("输入只能从右侧按纽选择，不能输入，可以删除！");
    }

    QLabel* lblCaption;
    QLineEdit* edtKey;
    QLineEdit* edtText;
    QPushButton* btnPick;

    // The chosen specialty's pr_id; none when the box is empty.
    std::optional<int> key() const;

public slots:
    void pick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
