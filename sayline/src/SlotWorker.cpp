/*
 * Runs one speech slot's worker thread and the API calls that drive it. A start writes the request
 * under the slot mutex, raises the generation and resume ticket, and notifies the condition
 * variable. The loop in run then picks up converType_ and calls a pass function that moves
 * threadState_ on by one step per iteration. Buffer and file requests make card pieces, taken from
 * the shared piece cache or synthesised, and hand each over by raising waitUpperOp_ and suspending
 * until resume; conversions and PC sound run one synthesis with the mutex released. The line clock
 * is held from a start or resume until the worker waits again, and settle makes the caller wait
 * for that.
 */
#include "SlotWorker.h"

#include "FileConversion.h"
#include "PieceLoader.h"
#include "SentenceCutter.h"
#include "TextSpill.h"

#include <system_error>

namespace sayline {

namespace {

// The error_code overload swallows every failure, such as a file that is not there, so removing a
// piece file never throws out of the worker thread.
void removeFile(const std::filesystem::path& path) {
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
}

} // namespace

// The synthesiser's wait callback is pollWait, so a running synthesis sleeps up to poll_ between
// checks but wakes early on a stop or exit. The thread is started in the body, after every member
// above is initialised, so run never sees a half-built object.
SlotWorker::SlotWorker(int slot, Files files, SpeechcoreHandle engine,
                       std::chrono::milliseconds poll, LineClock* clock, PieceCache* cache)
    : slot_(slot), files_(std::move(files)), engine_(engine),
      synthesiser_(engine, [this] { pollWait(); }), poll_(poll), clock_(clock), cache_(cache) {
    thread_ = std::thread(&SlotWorker::run, this);
}

// exit_ and stopRequest_ are set under the mutex so no waiter can test its predicate and then miss
// the notify. Cache waiters are woken as well, because a worker blocked in the cache's fetch waits
// on the cache and not on changed_. The engine is destroyed only after join, when no synthesis can
// still be using it.
SlotWorker::~SlotWorker() {
    {
        std::lock_guard lock(mutex_);
        exit_ = true;
        stopRequest_ = true;
    }
    changed_.notify_all();
    wakeCacheWaiters();
    thread_.join();
    if (engine_ != nullptr)
        Speechcore_Destroy(engine_);
}

// --- API side ---

void SlotWorker::wakeCacheWaiters() {
    if (cache_ != nullptr)
        cache_->wake();
}

// The pointer is copied under the mutex so that cardPiece resetting or replacing piece_ cannot
// race with this read.
PieceCache::Audio SlotWorker::piece() const {
    std::lock_guard lock(mutex_);
    return piece_;
}

// Expects mutex_ to be held. The new generation makes any synthesis or hand-over of the previous
// request see itself as stale through current(). The new ticket lets a worker parked in suspend,
// whether idle or waiting for the API side, go on and pick up this request. Clearing stopRequest_
// undoes an earlier stop or cancel.
void SlotWorker::beginRequest(ConverType kind, Voice voice) {
    voice_ = voice;
    converType_ = kind;
    playActive_ = true;
    waitUpperOp_ = false;
    stopRequest_ = false;
    ++generation_;
    ++resumeTicket_;
}

// Starting at TTP_STATE_CONV_DELETE makes the buffer pass remove the previous piece file before
// synthesising. The clock is held before the notify, and settle then waits under the same lock
// until the worker suspends again.
void SlotWorker::startBuffer(const std::string& gbkText, Voice voice) {
    std::unique_lock lock(mutex_);
    text_ = TextSpill::keep(gbkText);
    threadState_ = TTP_STATE_CONV_DELETE;
    beginRequest(CO_BUF_TEXT, voice);
    holdLine();
    changed_.notify_all();
    wakeCacheWaiters();
    settle(lock);
}

// Like startBuffer, but it starts at THREAD_STATE_READ_FILE, so the worker reads and cuts the file
// on its own thread.
void SlotWorker::startFile(const std::filesystem::path& textFile, Voice voice) {
    std::unique_lock lock(mutex_);
    source_ = textFile.string();
    threadState_ = THREAD_STATE_READ_FILE;
    beginRequest(CO_FILE_TEXT, voice);
    holdLine();
    changed_.notify_all();
    wakeCacheWaiters();
    settle(lock);
}

// Unlike the two starts above, this neither holds the line clock nor waits for the worker. The
// caller follows progress through playActive() and converType(). threadState_ is left as it was,
// since the conversion passes do not read it.
void SlotWorker::startConversion(ConverType kind, const std::string& source,
                                 const std::string& target, Voice voice) {
    {
        std::lock_guard lock(mutex_);
        source_ = source;
        target_ = target;
        beginRequest(kind, voice);
    }
    changed_.notify_all();
    wakeCacheWaiters();
}

void SlotWorker::startAudio(ConverType kind, const std::string& source, Voice voice) {
    {
        std::lock_guard lock(mutex_);
        source_ = source;
        beginRequest(kind, voice);
    }
    changed_.notify_all();
    wakeCacheWaiters();
}

void SlotWorker::resume() {
    std::unique_lock lock(mutex_);
    // Lowered here rather than when the worker wakes: a poll that comes
    // before the worker has run must not take the piece already played for
    // a new one.
    waitUpperOp_ = false;
    // suspend waits for the ticket to differ from the value it saved, so two resumes before the
    // worker wakes still let it past only one wait.
    ++resumeTicket_;
    // Held here, on the caller's thread, not when the worker wakes: line
    // time must not move on before the worker has even started.
    holdLine();
    changed_.notify_all();
    settle(lock);
}

bool SlotWorker::stop(std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex_);
    converType_ = CO_NONE_TEXT;
    stopRequest_ = true;
    // The ticket both releases a worker in suspend and marks this stop. Because run copies the
    // ticket into seenTicket_ at the top of each loop, seenTicket_ >= ticket proves the worker has
    // seen stopRequest_. For example, if the ticket goes from 7 to 8, an idle_ left true while
    // seenTicket_ is 7 does not count.
    const uint64_t ticket = ++resumeTicket_;
    changed_.notify_all();
    wakeCacheWaiters();
    // Idle is only believed once the worker has looked at the slot after this
    // stop: an idle flag from before a request it has not yet picked up
    // would say nothing. system_clock: its timed wait is the one
    // ThreadSanitizer follows.
    const bool idle = changed_.wait_until(lock, std::chrono::system_clock::now() + limit, [&] {
        return (seenTicket_ >= ticket && idle_.load() && !waitUpperOp_.load()) || exit_.load();
    });
    playActive_ = false;
    // A hung engine must not stop line time for good.
    if (!idle)
        releaseLine();
    return idle;
}

// Changes neither converType_ nor the ticket and does not wait. A running synthesis sees
// stopRequest_ through its stop check, and its pass then clears converType_. A worker parked in
// suspend stays there, because its ticket has not moved.
void SlotWorker::cancel() {
    {
        std::lock_guard lock(mutex_);
        playActive_ = false;
        stopRequest_ = true;
    }
    changed_.notify_all();
    wakeCacheWaiters();
}

void SlotWorker::setTrace(TraceFile* trace, int channel) {
    std::lock_guard lock(mutex_);
    trace_ = trace;
    traceChannel_ = channel;
    traceOn_ = trace != nullptr;
}

// --- worker ---

void SlotWorker::step(int code, const char* message) {
    if (!traceOn_.load() || trace_ == nullptr)
        return;
    lastStep_ = code;
    trace_->workerLine(traceSource_, traceChannel_, code, message);
}

// holding_ keeps one slot from holding the clock twice, for example through a start and then a
// resume before the worker waits. Only a true result from hold() counts as held. Without a clock
// nothing is held, and settle returns at once.
void SlotWorker::holdLine() {
    if (clock_ != nullptr && !holding_)
        holding_ = clock_->hold();
}

// The notify matters because settle, on the API side, waits for holding_ to drop.
void SlotWorker::releaseLine() {
    if (!holding_)
        return;
    clock_->release();
    holding_ = false;
    changed_.notify_all();
}

void SlotWorker::settle(std::unique_lock<std::mutex>& lock) {
    // The limit only keeps a hung engine from stopping line time for good.
    // system_clock: its timed wait is the one ThreadSanitizer follows.
    changed_.wait_until(lock, std::chrono::system_clock::now() + std::chrono::seconds(60),
                        [this] { return !holding_ || exit_.load(); });
    releaseLine();
}

// The hold is released before the wait, so line time runs while the worker waits for the API side.
// The ticket is read in the same hold of the mutex in which the caller raised its flag, so a later
// resume always changes it.
void SlotWorker::suspend(std::unique_lock<std::mutex>& lock) {
    releaseLine();
    const uint64_t ticket = resumeTicket_;
    changed_.wait(lock, [&] { return resumeTicket_ != ticket || exit_.load(); });
}

// The synthesiser calls this between its checks while the mutex is free. It sleeps up to poll_ but
// returns at once on a stop or exit, so a stop is noticed within one poll.
void SlotWorker::pollWait() {
    std::unique_lock lock(mutex_);
    changed_.wait_until(lock, std::chrono::system_clock::now() + poll_,
                        [this] { return stopRequest_.load() || exit_.load(); });
}

// voice_ is copied before unlocking, because a newer request may overwrite it while the engine
// runs. The stop check runs without the mutex and so reads only atomics. The generation test makes
// a replaced request end early, and endsWithPlayActive lets cancel end a conversion by clearing
// playActive_. The lock is taken again before returning, as every caller expects.
PieceSynthesiser::Outcome SlotWorker::synthesise(std::unique_lock<std::mutex>& lock,
                                                 uint64_t generation, bool endsWithPlayActive,
                                                 const Piece& piece) {
    if (engine_ == nullptr)
        return PieceSynthesiser::Outcome::Failed;
    const Voice voice = voice_;
    lock.unlock();
    synthesiser_.applyVoice(voice.speed, voice.volume, voice.engineParam);
    const auto outcome = piece([this, generation, endsWithPlayActive] {
        return stopRequest_.load() || exit_.load() || !current(generation) ||
               (endsWithPlayActive && !playActive_.load());
    });
    lock.lock();
    return outcome;
}

PieceSynthesiser::Outcome SlotWorker::cardPiece(std::unique_lock<std::mutex>& lock,
                                                uint64_t generation, const std::string& gbkText) {
    // Reset first, so piece() shows null rather than the previous sentence while this one is made.
    piece_.reset();
    if (engine_ == nullptr)
        return PieceSynthesiser::Outcome::Failed;
    const Voice voice = voice_;
    lock.unlock();
    const PieceSynthesiser::StopCheck stop = [this, generation] {
        return stopRequest_.load() || exit_.load() || !current(generation);
    };
    // Runs only on this worker's thread, with the mutex released. It reads the mu-law file back so
    // the cache can keep and share the bytes.
    const auto synthesiseHere = [&]() -> PieceCache::Result {
        synthesiser_.applyVoice(voice.speed, voice.volume, voice.engineParam);
        const auto outcome = synthesiser_.toFile(gbkText, files_.mulaw.string(), stop);
        // Whatever the engine wrote is played, even after a failure.
        return {outcome,
                std::make_shared<const std::vector<uint8_t>>(PieceLoader::read(files_.mulaw))};
    };
    PieceCache::Result result;
    if (cache_ == nullptr) {
        result = synthesiseHere();
    } else {
        // The key uses the speed and volume levels rather than the raw values, so voices that map
        // to the same levels share a piece. The format string keeps card pieces apart from any
        // other format.
        const PieceCache::Key key{gbkText, PieceSynthesiser::level(voice.speed),
                                  PieceSynthesiser::level(voice.volume), voice.engineParam,
                                  "card A-law 8000 Hz"};
        result = cache_->fetch(key, stop, synthesiseHere);
    }
    lock.lock();
    piece_ = result.audio;
    return result.outcome;
}

// Each iteration does one step of the current request. The passes return after each state change,
// so exit_, stop and the generation are checked again between steps.
void SlotWorker::run() {
    std::unique_lock lock(mutex_);
    while (!exit_.load()) {
        seenTicket_ = resumeTicket_;
        // A stop overrides any request type and sends the loop into the idle branch.
        if (stopRequest_.load())
            converType_ = CO_NONE_TEXT;
        // Captured before dispatch. A pass that finds the generation changed after releasing the
        // mutex leaves converType_ and threadState_ to the newer request.
        const uint64_t generation = generation_.load();
        switch (converType_.load()) {
        case CO_NONE_TEXT:
            step(700, "线程，CO_NONE_TEXT，挂起线程");
            // idle_ is raised and notified before suspending, because stop's predicate waits for
            // it.
            idle_ = true;
            changed_.notify_all();
            suspend(lock);
            idle_ = false;
            step(701, "线程，CO_NONE_TEXT，线程被启动");
            break;
        case CO_BUF_TEXT:
            passBuffer(lock, generation);
            break;
        case CO_FILE_TEXT:
            passFile(lock, generation);
            break;
        case CO_TEXT_VOC:
        case CO_FILE_VOC:
        case CO_TEXT_WAV:
        case CO_FILE_WAV:
            passConversion(lock, generation);
            break;
        case CO_TEXT_AUDIO:
        case CO_FILE_AUDIO:
            passAudio(lock, generation);
            break;
        default:
            step(702, "线程，无对应的转换类型");
            converType_ = CO_NONE_TEXT;
            break;
        }
    }
    step(11, "线程，退出线程，ExitThread(0)");
    // A hold still owned at exit is released so the line clock is not left stopped.
    releaseLine();
    idle_ = true;
    changed_.notify_all();
}

void SlotWorker::passBuffer(std::unique_lock<std::mutex>& lock, uint64_t generation) {
    switch (threadState_.load()) {
    case TTP_STATE_CONV_DELETE:
        step(110, "线程(缓存),TTP_STATE_CONV_DELETE");
        removeFile(files_.mulaw);
        threadState_ = TTP_STATE_CONV_STR;
        break;
    case TTP_STATE_CONV_STR: {
        step(111, "线程(缓存),正在转换");
        const std::string text = text_;
        const auto outcome = cardPiece(lock, generation, text);
        // A newer request has already set threadState_ and converType_ for itself, so this pass
        // must not touch them.
        if (!current(generation))
            return;
        if (outcome == PieceSynthesiser::Outcome::Stopped || stopRequest_.load()) {
            step(112, "线程(缓存),上层挂机");
            converType_ = CO_NONE_TEXT;
        }
        // An engine failure is not reported: the piece is empty and plays as
        // silence, and the request ends normally.
        threadState_ = TTP_STATE_CONV_STR_OK;
        break;
    }
    case TTP_STATE_CONV_STR_OK:
        step(113, "线程(缓存),转换完成,将要挂起线程");
        // handOvers_ is raised before waitUpperOp_, so an API side that sees the flag also sees
        // the new count.
        ++handOvers_;
        waitUpperOp_ = true;
        step(513, "bWaitUpperOp = TRUE");
        changed_.notify_all();
        suspend(lock);
        waitUpperOp_ = false;
        step(114, "线程(缓存),转换完成,挂起的线程被启动");
        // If the resume came from a new start, the generation has changed and the new request
        // keeps its type.
        if (current(generation))
            converType_ = CO_NONE_TEXT;
        break;
    default:
        converType_ = CO_NONE_TEXT;
        break;
    }
}

void SlotWorker::passFile(std::unique_lock<std::mutex>& lock, uint64_t generation) {
    switch (threadState_.load()) {
    case THREAD_STATE_READ_FILE:
        step(210, "线程(文件处理)，读文件");
        text_ = TextSpill::read(source_);
        sentenceStart_ = 0;
        // An empty text ends at THREAD_STATE_NO_OP without any hand-over.
        threadState_ = text_.empty() ? THREAD_STATE_NO_OP : THREAD_STATE_PARSE_PARA;
        break;
    case THREAD_STATE_PARSE_PARA: {
        step(220, "线程(文件处理)，分析文件");
        step(222, "THREAD_STATE_PARSE_PARA");
        removeFile(files_.mulaw);
        // A mark right after a mark gives an empty sentence: it is silent and
        // the text goes on after it; only the end of the text ends it.
        while (sentenceStart_ < text_.size()) {
            const auto sentence = SentenceCutter::cut(text_, sentenceStart_);
            // The number of bytes the cutter consumed beyond the sentence text. For example, start
            // 10, next 22 and a 10-byte text give 2, which is traced as the Chinese-style mark,
            // while 1 is traced as the English-style one.
            const size_t dropped = sentence.next - sentenceStart_ - sentence.text.size();
            if (dropped == 2)
                step(223, "线程(文件处理)，IsChnDivide=OK");
            else if (dropped == 1)
                step(224, "线程(文件处理)，IsEngDivide=OK");
            if (!sentence.text.empty()) {
                sentence_ = sentence.text;
                sentenceNext_ = sentence.next;
                threadState_ = THREAD_STATE_CONV_PARA;
                return;
            }
            sentenceStart_ = sentence.next;
        }
        step(221, "线程(文件处理)，字符串指针大于长度");
        threadState_ = THREAD_STATE_PARSE_ALL_OK;
        break;
    }
    case THREAD_STATE_CONV_PARA: {
        step(230, "线程(文件处理)，正在转换段落");
        const std::string sentence = sentence_;
        const auto outcome = cardPiece(lock, generation, sentence);
        if (!current(generation))
            return;
        if (outcome == PieceSynthesiser::Outcome::Stopped || stopRequest_.load())
            converType_ = CO_NONE_TEXT;
        threadState_ = THREAD_STATE_PARA_OK;
        break;
    }
    case THREAD_STATE_PARA_OK:
        step(231, "线程(文件处理)，转换段落完成, 准备挂起线程");
        threadState_ = THREAD_STATE_PARSE_PARA;
        // Moved on before the hand-over, so the parse after resume starts just past this sentence.
        sentenceStart_ = sentenceNext_;
        ++handOvers_;
        waitUpperOp_ = true;
        step(232, "线程(文件处理)，转换段落完成, 挂起线程");
        changed_.notify_all();
        suspend(lock);
        waitUpperOp_ = false;
        // Unlike the buffer pass, a plain resume keeps the file going; only a stop of the current
        // request ends it.
        if (stopRequest_.load() && current(generation))
            converType_ = CO_NONE_TEXT;
        break;
    case THREAD_STATE_NO_OP:
        step(240, "线程(文件处理)，THREAD_STATE_NO_OP");
        converType_ = CO_NONE_TEXT;
        break;
    case THREAD_STATE_PARSE_ALL_OK:
        step(241, "线程(文件处理)，段落分析全部完成");
        // Set and waited for under one hold of the mutex: the API side's
        // resume for the last sentence cannot come in between and be lost.
        suspend(lock);
        if (current(generation))
            converType_ = CO_NONE_TEXT;
        break;
    default:
        step(243, "线程(文件处理)，default(有问题)");
        converType_ = CO_NONE_TEXT;
        break;
    }
}

// The whole request is one synthesis. The text comes from the named file or from the source string
// itself, and FileConversion writes target in VOC or WAV format, with the mu-law path also passed
// to it.
void SlotWorker::passConversion(std::unique_lock<std::mutex>& lock, uint64_t generation) {
    const int kind = converType_.load();
    const bool fromFile = kind == CO_FILE_VOC || kind == CO_FILE_WAV;
    const auto format = kind == CO_TEXT_VOC || kind == CO_FILE_VOC ? FileConversion::Format::Voc
                                                                   : FileConversion::Format::Wav;
    const std::string text =
        fromFile ? TextSpill::read(source_) : std::string(TextSpill::keep(source_));
    const std::string target = target_;
    synthesise(lock, generation, true, [&](const auto& stop) {
        return FileConversion::run(synthesiser_, text, target, format, files_.mulaw, stop);
    });
    // The outcome is not kept. Completion shows only as converType_ and playActive_ dropping, and
    // only for a request that is still current.
    if (current(generation)) {
        converType_ = CO_NONE_TEXT;
        playActive_ = false;
    }
}

// Same as passConversion, but the speech goes to the PC sound device and no target is read.
void SlotWorker::passAudio(std::unique_lock<std::mutex>& lock, uint64_t generation) {
    const bool fromFile = converType_.load() == CO_FILE_AUDIO;
    const std::string text =
        fromFile ? TextSpill::read(source_) : std::string(TextSpill::keep(source_));
    synthesise(lock, generation, true,
               [&](const auto& stop) { return synthesiser_.toSoundDevice(text, stop); });
    if (current(generation)) {
        converType_ = CO_NONE_TEXT;
        playActive_ = false;
    }
}

} // namespace sayline
