#pragma once

#include "CardTestSteps.h"
#include "CardWindow.h"

class QLineEdit;
class QPushButton;

// "电话通知" from the parameter dialog: a trial of the voice card, its call
// progress and the speech speed and volume just saved. Numbers typed in are
// dialled on every outside line, the text is spoken and the keys 1, 2 and 9
// followed; nothing is written to the database or to a file.
class Tmaintest : public CardWindow {
    Q_OBJECT
public:
    explicit Tmaintest(QWidget* parent = nullptr);
    ~Tmaintest() override;

    QLineEdit* edt1;
    QPushButton* btn1;
    QPushButton* btnDEL;
    QPushButton* btnStart;

    void btn1Click();
    void btnDELClick();
    void btnStartClick();
    void Timer1Timer() override;

    QString billID() const override { return {}; }
    void updateState(const QString&, const QString&) override {}
    void reloadResults() override {}

    static const QString kTrialText;

protected:
    void FormShow() override;
    void FormClose() override;

private:
    CardTestSteps steps_;
};
