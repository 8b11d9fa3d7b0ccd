#pragma once

#include "CallAnswerRecorder.h"
#include "CallEngine.h"
#include "CardWindow.h"

#include <QString>
#include <memory>

class QPushButton;
class QTabWidget;
class ResultListModel;

// "电话通知": calls one project's drawn experts on the voice card, speaks the
// notification and records their answers in the project's result. The draw
// window fills the queue and the text, names the project and shows it
// modally; dialling starts at "开始启动拔号". An expert who is not coming
// may be replaced by an automatic supplementary draw, whose number is
// called in turn. The call log is kept in "语音卡日志.txt" in the program's
// folder at close.
class Tmain : public CardWindow {
    Q_OBJECT
public:
    explicit Tmain(QWidget* parent = nullptr);
    ~Tmain() override;

    QPushButton* btn1;
    QTabWidget* pages;
    QPushButton* btnDelete;

    // The project whose experts are called; opens its result rows (qry).
    void setBillID(const QString& billID);
    QString BillID;
    // The project's result rows; null until a project is named.
    ResultListModel* qry() const { return qry_.get(); }

    void btn1Click();
    void Timer1Timer() override;

    // Writes the expert's answer; one who is not coming may be replaced by
    // an automatic supplementary draw (AutoSupplement), as
    // panelpick-admin notify does.
    void UpdateState(const QString& state, const QString& number);

    QString billID() const override { return BillID; }
    void updateState(const QString& state, const QString& number) override {
        UpdateState(state, number);
    }
    void reloadResults() override;

    static inline const QString kLogFile = QStringLiteral("语音卡日志.txt");
    static inline const QString kAgreed = QStringLiteral("同意参加评标");

signals:
    // The project's result rows changed: the draw window shows them anew.
    void resultsChanged();

protected:
    void FormShow() override;
    void FormClose() override;

private:
    void FormCreate();
    void saveLog();

    std::unique_ptr<ResultListModel> qry_;
    CallAnswerRecorder recorder_;
    CallEngine engine_;
    bool written_ = false;
};
