/*
 * Drives one manual supplementary draw as a state machine over Mode, forwarding pool and pick work
 * to the DrawEngine and reading size and cursor from its qryTypeSeek() pool. The expected order is
 * constructor, openPool(), start(), then spin() steps with either pickSingle() or beginBatch(),
 * pickNextOfBatch() and finishBatch(). Each action first checks the can* test for the current mode
 * and returns an empty Reply when it fails. finish() sets Over and stopped_, after which no action
 * passes its check and isSpinning() is false.
 */
#include "ManualDrawSession.h"

#include "CandidateRules.h"

ManualDrawSession::ManualDrawSession(DrawEngine& engine, const QString& billID,
                                     const QString& typeName, int classIndex, int count)
    : engine_(engine), billID_(billID), typeName_(typeName.trimmed()), classIndex_(classIndex),
      count_(count) {
    // An index outside 0 to 2 leaves classText_ empty, which openPool() refuses.
    switch (classIndex) {
    case 0:
        classText_ = CandidateRules::kTechnical;
        // A later automatic replacement of an expert drawn here draws from
        // the same specialty.
        reType_ = typeName_;
        break;
    case 1:
        classText_ = CandidateRules::kEconomic;
        break;
    case 2:
        classText_ = CandidateRules::kCost;
        break;
    default:
        break;
    }
}

DrawEngine::Outcome ManualDrawSession::openPool() {
    if (classText_.isEmpty()) {
        // The pool is closed so that one opened earlier is not left behind for poolSize() and
        // spin().
        engine_.qryTypeSeek().close();
        return {DrawEngine::Status::Refused,
                QStringLiteral("专家类别无效：%1").arg(QString::number(classIndex_))};
    }
    if (classIndex_ == 0)
        return engine_.openSpecialtyPool(billID_, typeName_);
    return engine_.openClassPool(billID_, classText_);
}

int ManualDrawSession::poolSize() const {
    return engine_.qryTypeSeek().size();
}

bool ManualDrawSession::isSpinning() const {
    return !stopped_ && (mode_ == Mode::Spinning || mode_ == Mode::Single || mode_ == Mode::Batch);
}

ManualDrawSession::Reply ManualDrawSession::finish(const QString& message, const QString& detail) {
    stopped_ = true;
    mode_ = Mode::Over;
    return {message, detail, true};
}

ManualDrawSession::Reply ManualDrawSession::start() {
    if (!canStart())
        return {};
    stopped_ = false;
    // For example, with count 3 and 2 candidates the session ends with kPoolTooSmall and never
    // spins.
    if (poolSize() == 0)
        return finish(kEmptyPool);
    if (poolSize() < count_)
        return finish(kPoolTooSmall);
    mode_ = Mode::Spinning;
    return {};
}

QString ManualDrawSession::spin() {
    if (isSpinning())
        engine_.moveToRandomCandidate();
    return shownName();
}

QString ManualDrawSession::masked(const QString& name) {
    // The surname only, whole even outside the basic plane.
    const qsizetype first = !name.isEmpty() && name.front().isHighSurrogate() ? 2 : 1;
    return name.left(first) + QStringLiteral("**");
}

QString ManualDrawSession::shownName() const {
    const Candidate* c = engine_.qryTypeSeek().current();
    return c ? masked(c->name) : QString();
}

// Returns true on a pick and on the kAlreadyInResult refusal, which carries its message but leaves
// the session open. Every other refusal and every failure ends the session with kDrawError, with
// the engine's message as detail.
bool ManualDrawSession::pickCurrent(Reply* failure, bool* picked) {
    *picked = false;
    const DrawEngine::Outcome out = engine_.manualPick(billID_, classText_, icno_, reType_);
    switch (out.status) {
    case DrawEngine::Status::Done:
        ++drawn_;
        *picked = true;
        return true;
    case DrawEngine::Status::Refused:
        // The candidate under the cursor went into the result another way
        // meanwhile; he has left the pool and the spin goes on.
        if (out.message == DrawEngine::kAlreadyInResult) {
            *failure = {out.message, {}, false};
            return true;
        }
        *failure = finish(kDrawError, out.message);
        return false;
    case DrawEngine::Status::Failed:
        break;
    }
    *failure = finish(kDrawError, out.message);
    return false;
}

ManualDrawSession::Reply ManualDrawSession::pickSingle() {
    if (!canPickSingle())
        return {};
    if (poolSize() == 0)
        return finish(kNothingLeft);
    // The mode is set before any pick, so once a single pick has been tried the batch stays
    // closed.
    mode_ = Mode::Single;
    if (drawn_ >= count_)
        return finish(kDone);
    Reply reply;
    bool picked = false;
    if (!pickCurrent(&reply, &picked))
        return reply;
    // For example, with count 2 the second successful pick makes drawn_ 2, and the session
    // finishes with kDone.
    if (picked && drawn_ >= count_)
        return finish(kDone);
    return reply;
}

ManualDrawSession::Reply ManualDrawSession::beginBatch() {
    if (!canPickBatch())
        return {};
    if (poolSize() == 0)
        return finish(kNothingLeft);
    mode_ = Mode::Batch;
    return {};
}

bool ManualDrawSession::batchNeedsMore() const {
    return mode_ == Mode::Batch && !stopped_ && drawn_ < count_;
}

ManualDrawSession::Reply ManualDrawSession::pickNextOfBatch() {
    if (!batchNeedsMore())
        return {};
    // Candidates sharing a drawn expert's mobile number have left the pool
    // too, so it may run out before the head-count.
    if (!engine_.qryTypeSeek().current())
        return finish(kShortOfExperts);
    Reply reply;
    bool picked = false;
    // The return value is not needed here: a failure already marks the reply finished.
    pickCurrent(&reply, &picked);
    return reply;
}

ManualDrawSession::Reply ManualDrawSession::finishBatch() {
    if (mode_ != Mode::Batch)
        return {};
    return finish(kDone);
}
