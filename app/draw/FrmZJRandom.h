#pragma once

#include "ManualDrawSession.h"
#include "SelfClosingDialog.h"

#include <QString>
#include <memory>

class QLineEdit;
class QPushButton;

// "专家随机抽取": the manual supplementary draw of a given number of experts
// of one class or evaluation specialty. "启动随机库" starts the spin, which
// shows the candidate under the cursor masked; "人工单个随机抽取" takes him,
// "自动批量随机抽取" takes the whole head-count one after another. The window
// has no close box: it closes itself when the draw is done or cannot go on.
class TZJRandomForm : public SelfClosingDialog {
    Q_OBJECT
public:
    // typeName: the specialty number of a technical request (classIndex 0);
    // classIndex 1 经济类, 2 造价类; count: the head-count.
    TZJRandomForm(QWidget* parent, const QString& typeName, int classIndex, int count,
                  const QString& billID);
    ~TZJRandomForm() override;
    // The text written as ICNO into every row drawn here.
    void setIcnoLabel(const QString& label);

    QPushButton* btnStartPool;  // 启动随机库
    QPushButton* btnSinglePick; // 人工单个随机抽取
    QPushButton* btnBatchPick;  // 自动批量随机抽取
    QLineEdit* edtExpert;       // the candidate under the cursor, masked

    const ManualDrawSession& session() const { return *session_; }

public slots:
    void btnStartPoolClick();
    void btnSinglePickClick();
    void btnBatchPickClick();

private:
    void spinStep();
    void showReply(const ManualDrawSession::Reply& reply);
    void updateButtons();

    std::unique_ptr<ManualDrawSession> session_;
};
