#pragma once

#include "DrawEngine.h"

#include <QString>

// One manual supplementary draw: a given number of experts of one class or
// evaluation specialty added to a project's result from the manual pool.
// The pool is started, then spins (the cursor jumps to a random candidate at
// every step and the window shows it masked); the user takes the candidate
// under the cursor one click at a time, or lets a batch take them all. Once
// one way of picking is used, the other is closed. Every pick is committed at
// once, with its audit rows, by the draw engine.
//
// The session decides and tells the window what to show and whether to
// close; the window runs the spin and paces it.
class ManualDrawSession {
public:
    enum class Mode { Created, Spinning, Single, Batch, Over };

    // What the window does after an action: show message (after detail, the
    // database's reason of a failure, when there is one) and close when
    // finished.
    struct Reply {
        QString message;
        QString detail;
        bool finished = false;
    };

    // classIndex 0 技术类 (drawn by the specialty number typeName), 1 经济类,
    // 2 造价类.
    ManualDrawSession(DrawEngine& engine, const QString& billID, const QString& typeName,
                      int classIndex, int count);

    // Opens the request's pool; one that cannot be opened stays empty and the
    // outcome says why.
    DrawEngine::Outcome openPool();
    // Written as ICNO into every row drawn here.
    void setIcnoLabel(const QString& label) { icno_ = label; }

    const QString& billID() const { return billID_; }
    const QString& classText() const { return classText_; }
    // The specialty number of a technical request, else empty.
    const QString& reType() const { return reType_; }
    const QString& icnoLabel() const { return icno_; }
    int count() const { return count_; }
    int drawn() const { return drawn_; }
    int poolSize() const;
    Mode mode() const { return mode_; }
    bool stopped() const { return stopped_; }

    bool canStart() const { return mode_ == Mode::Created; }
    bool canPickSingle() const { return mode_ == Mode::Spinning || mode_ == Mode::Single; }
    bool canPickBatch() const { return mode_ == Mode::Spinning; }
    // Whether the window keeps spinning.
    bool isSpinning() const;

    // "启动随机库": refuses (and finishes) an empty pool or one smaller than
    // the head-count; otherwise the spin begins.
    Reply start();
    // One step of the spin; returns the masked name now under the cursor.
    QString spin();
    // The masked name of the candidate under the cursor; empty when none.
    QString shownName() const;

    // "人工单个随机抽取": takes the candidate under the cursor.
    Reply pickSingle();
    // "自动批量随机抽取": begin, then while batchNeedsMore() pick the next one
    // and spin, then finish.
    Reply beginBatch();
    bool batchNeedsMore() const;
    Reply pickNextOfBatch();
    Reply finishBatch();

    // The first character of the name followed by "**".
    static QString masked(const QString& name);

    // Spin steps between two picks of a batch.
    static inline const int kBatchSpins = 101;
    // Pacing of one spin step.
    static inline const int kSpinStepMs = 10;

    static inline const QString kEmptyPool = QStringLiteral("符合条件专家数为0，不能抽取！");
    static inline const QString kPoolTooSmall = QStringLiteral("符合条件专家数小于预计抽取人数！");
    static inline const QString kNothingLeft =
        QStringLiteral("没有符合条件的专家，将退出抽取界面！");
    static inline const QString kDone = QStringLiteral("抽取完成，将退出抽取界面！");
    static inline const QString kShortOfExperts = QStringLiteral("符合条件的专家不足，将退出抽取!");
    static inline const QString kDrawError = QStringLiteral("抽取错误，请重新打开进行抽取");

private:
    Reply finish(const QString& message, const QString& detail = {});
    // Picks the candidate under the cursor; false when the pick failed.
    bool pickCurrent(Reply* failure, bool* picked);

    DrawEngine& engine_;
    QString billID_;
    QString typeName_;
    QString classText_;
    QString reType_;
    QString icno_;
    int classIndex_;
    int count_;
    int drawn_ = 0;
    Mode mode_ = Mode::Created;
    bool stopped_ = false;
};
