#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

class QAction;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QToolBar;
class ResultListModel;
class PickListDelegate;

// "抽取专家": one project's draw result and everything done with it. While
// the project has no result its demand, avoidance and draw conditions can be
// set and the panel drawn; afterwards the result is redrawn, supplemented,
// printed and handed to the telephone or message notification. Every draw
// is the data module's; this window asks the questions and shows the list.
class TFormRandom : public QDialog {
    Q_OBJECT
public:
    TFormRandom(QWidget* parent, const QString& billID);
    ~TFormRandom() override;

    QToolBar* tlbMain;
    QAction* btn1;           // 抽取专业
    QAction* btn2;           // 回避条件
    QAction* btnModify;      // 其他条件
    QAction* btnFirstRandom; // 抽取专家
    QAction* btnReRandom;    // 重新抽取
    QAction* btnZD;          // 应急抽取
    QAction* btnBC;          // 专家补抽
    QAction* btnPrint;       // 项目打印
    QAction* btnTEL;         // 语音通知
    QAction* btnSmsSend;     // 短信通知
    QAction* btnClose;       // 退出抽取
    QLineEdit* dbedtbillID;
    QLabel* lblProject;
    QPushButton* btnShow;
    QTableView* dbgrdh;

    QString billID() const { return billID_; }
    ResultListModel* qryS() const { return qryS_; }

    // What the last "语音通知" composed: the spoken text and the numbers to
    // call, in order.
    QString notificationText() const { return notificationText_; }
    QStringList dialQueue() const { return dialQueue_; }
    // Whether the last "项目打印" chose every drawn expert (else only those
    // who agreed to attend).
    bool printsEveryone() const { return printsEveryone_; }

public slots:
    void btn1Click();
    void btn2Click();
    void btnModifyClick();
    void btnFirstRandomClick();
    void btnReRandomClick();
    void btnZDClick();
    void btnBCClick();
    void btnPrintClick();
    void btnTELClick();
    void btnSmsSendClick();
    void btnCloseClick();
    void btnShowClick();
    // A state chosen in the grid for a row: a failed contact asks whether a
    // replacement is to be drawn; the state is written either way.
    void dbgrdhColumns5UpdateData(int row, const QString& state);
    // F6: the last candidate query and this result.
    void showCheckWindow();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void done(int result) override;

private:
    // Re-reads the project row and the result.
    void reopen();
    void qrySReopen();
    // The initial draw or the redraw, with the progress window up meanwhile.
    void drawWithProgress(bool redraw);
    // Writes a pending grid edit; false after showing why it could not be.
    bool postPending();
    bool hasResult();
    // Refuses a change of the draw's conditions once experts are drawn.
    bool refusedForResult(const QString& message);
    void setDetailColumnsVisible(bool visible);

    QString billID_;
    ResultListModel* qryS_;
    PickListDelegate* stateDelegate_;
    QString notificationText_;
    QStringList dialQueue_;
    bool printsEveryone_ = true;
};
