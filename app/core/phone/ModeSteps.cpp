/*
 * Runs the card lifecycle that both call modes share. InitCard loads the driver, enables every
 * channel the card reports, sorts each line into the table and the grid, and attaches speech.
 * EngineTick then, on each timer tick, reads the settings again, refreshes the status column and
 * walks every channel: it ends rests, runs the mode's step and handles busy tone. CloseCard
 * releases speech and the card and stops later ticks. ResetChannel is the one way back to idle: it
 * writes the call record, clears the fields and hangs up, starting a rest for that line alone.
 */
#include "ModeSteps.h"

#include "CallLogStore.h"
#include "CalleeStore.h"
#include "Clock.h"
#include "EngineHost.h"
#include "LinecardPort.h"
#include "SaylinePort.h"
#include "Services.h"
#include "TonecheckPort.h"

#include <algorithm>

namespace {

// Passed to EnableCard as the buffer size for the whole card.
constexpr int kCardBufferBytes = 51200;
const QString kNoCalls = QStringLiteral("本通道不能作为呼出通道");
const QString kNoSpeech = QStringLiteral("本通道没有语音资源，不能作为呼出通道");

// The text for the status column: 0 and 1 have words of their own, and every other value, 2
// included, shares the third.
QString statusWord(int status) {
    switch (status) {
    case 0:
        return QStringLiteral("空闲");
    case 1:
        return QStringLiteral("占用");
    default:
        return QStringLiteral("无效");
    }
}

} // namespace

ModeSteps::ModeSteps(LinecardPort& card, TonecheckPort& tone, SaylinePort& speech, EngineHost& host,
                     QSqlDatabase db)
    : card_(card), tone_(tone), speech_(speech), host_(host), db_(db) {}

bool ModeSteps::InitCard() {
    // A second InitCard starts from an empty table and clears stopped_, so ticks run again after a
    // CloseCard.
    table_.clear();
    started_ = false;
    stopped_ = false;
    readSettings();
    if (card_.LoadDRV() != 0) {
        driverMissing();
        return false;
    }
    // A negative channel count is taken as zero, which still enables the card and gives a grid
    // with only its header row.
    const int n = std::max(0, card_.CheckValidCh());
    // A failed start goes to the host's terminate, and started_ stays false, so a later CloseCard
    // does nothing.
    if (card_.EnableCard(n, kCardBufferBytes) != 0) {
        host_.terminate(QStringLiteral("初始化卡失败!"));
        return false;
    }
    started_ = true;
    tone_.Sig_Init(0);
    // One row per channel plus the header row, to match the c + 1 row numbering used throughout; a
    // width of 0 keeps the first column's own width.
    host_.setUpGrid(n + 1, {"通道序号", "通道类型", "通道状态", "通道内容"}, {0, 60, 60, 200});
    setUpChannels(n);
    attachSpeech();
    host_.setCardSerial(QString::number(card_.NewReadPass(0)));
    return true;
}

void ModeSteps::setUpChannels(int n) {
    // assign rebuilds every entry from a default channel_structure, so no state survives from an
    // earlier start.
    table_.assign(static_cast<size_t>(n), channel_structure{});
    for (int c = 0; c < n; ++c) {
        channel_structure& ch = table_[c];
        card_.StartSigCheck(c);
        card_.InitDtmfBuf(c);
        host_.setCell(c + 1, 0, QStringLiteral("第%1通道").arg(c));
        const int type = card_.CheckChType(c);
        QString why = kNoCalls;
        if (type == 0) {
            host_.setCell(c + 1, 1, QStringLiteral("内线通道"));
            ch.LineType = 0;
        } else if (type == 1) {
            host_.setCell(c + 1, 1, QStringLiteral("外线通道"));
            // The mode decides whether an outside line dials; a non-empty reason closes the line
            // (LineType 2) and is shown in the grid.
            why = closedOutsideLine(c);
            ch.LineType = why.isEmpty() ? 1 : 2;
        } else {
            host_.setCell(c + 1, 1, QStringLiteral("通道悬空"));
            ch.LineType = 2;
        }
        // Only an outside line that dials starts free; inside, closed and unconnected lines get
        // status 2, not usable for calls.
        ch.Status = ch.LineType == 1 ? 0 : 2;
        // Inside and unconnected lines show the no-calls text, closed outside lines their mode's
        // reason, and lines that dial an empty cell.
        setActivity(c, why);
        ch.Phone.clear();
    }
}

// Every line that may dial gets a speech channel of its own; one left
// without (more lines than speech channels) could only ever ring a callee
// and hang up, so it is taken out of service.
void ModeSteps::attachSpeech() {
    speech_.Sayline_Init();
    speechChannels_ = speech_.Sayline_GetTotalTTSChannel();
    for (int c = 0; c < static_cast<int>(table_.size()); ++c) {
        channel_structure& ch = table_[c];
        if (ch.LineType != 1)
            continue;
        ch.Speech = c < speechChannels_ && speech_.Sayline_AddTTSToChannel(c) >= 0;
        if (!ch.Speech) {
            ch.Status = 2;
            setActivity(c, kNoSpeech);
        }
    }
}

void ModeSteps::EngineTick(qint64 nowMs) {
    if (stopped_)
        return;
    // Stored before any step runs, so a ResetChannel called from a step or from busyTone sets the
    // rest from this tick's time.
    nowMs_ = nowMs;
    readSettings();
    refreshGrid();
    for (int c = 0; c < static_cast<int>(table_.size()); ++c) {
        channel_structure& ch = table_[c];
        // A rest that has run out ends first, and the channel then steps in the same tick; a line
        // still resting skips its step.
        if (ch.ResumeAtMs >= 0 && nowMs_ >= ch.ResumeAtMs)
            restOver(c);
        if (ch.ResumeAtMs < 0)
            ChannelStep(c);
        // A step may stop the engine (polarity mode closing the host), and then no further channel
        // runs.
        if (stopped_)
            return;
        // A busy tone counts only while a number is on the line and the mode has no answer yet; a
        // tone result set earlier is kept.
        if (tone_.Sig_CheckBusy(c) == 1 && !ch.Phone.isEmpty() && !answered(ch.Step)) {
            if (ch.ToneResult.isEmpty())
                ch.ToneResult = CallLogEntry::kBusyTone;
            busyTone(c);
        }
    }
    afterChannels();
}

void ModeSteps::refreshGrid() {
    for (int c = 0; c < static_cast<int>(table_.size()); ++c)
        host_.setCell(c + 1, 2, statusWord(table_[c].Status));
}

void ModeSteps::CloseCard() {
    if (!started_)
        return;
    // Only channels below the speech count are walked, and only those with speech attached are
    // stopped and detached, before speech and then the card are released.
    for (int c = 0; c < std::min(speechChannels_, static_cast<int>(table_.size())); ++c) {
        if (!table_[c].Speech)
            continue;
        speech_.Sayline_StopPlayText(c);
        speech_.Sayline_DelTTSFromChannel(c);
    }
    speech_.Sayline_Release();
    card_.DisableCard();
    card_.FreeDRV();
    started_ = false;
    // stopped_ makes every later EngineTick return at once.
    stopped_ = true;
}

// The line is hung up at once; the rest before it is made ready again is
// this channel's alone, so the other lines go on meanwhile.
void ModeSteps::ResetChannel(int c) {
    // beforeReset runs while the fields still hold the finished call.
    beforeReset(c);
    channel_structure& ch = table_[c];
    // Only a call that took a number is recorded, and this happens before the fields below are
    // cleared, because recordCall reads them.
    if (!ch.Phone.isEmpty() && keepsCallRecords())
        recordCall(c);
    ch.Status = 0;
    setActivity(c, QString());
    ch.Phone.clear();
    ch.Step = 0;
    clearModeFields(ch);
    ch.StartedAt = QDateTime();
    ch.ToneResult.clear();
    ch.Keys.clear();
    ch.StateWritten.clear();
    // Only outside lines are hung up and rest; with nowMs_ at 5000 the rest ends at 6000, and the
    // first tick at or after that calls restOver, after which the free line may dial again.
    if (ch.LineType == 1) {
        card_.HangUp(c);
        ch.ResumeAtMs = nowMs_ + kRestMs;
    }
}

int ModeSteps::nextKey(int c) {
    // For example, a code of 255 comes back as -1 (none), while the key values 1 to 9 pass through
    // unchanged.
    return static_cast<qint8>(card_.GetDtmfCode(c));
}

void ModeSteps::seizeAndDial(int c) {
    channel_structure& ch = table_[c];
    card_.StartSigCheck(c);
    card_.OffHook(c);
    ch.Status = 1;
    // The answer timer starts before dialling, so the timeout includes the time the dial takes.
    card_.StartTimer(c, kDialTimer);
    tone_.Sig_StartDial(c, ch.Phone, QStringLiteral(",,"), 0);
}

void ModeSteps::restOver(int c) {
    // Setting -1 lets EngineTick step the channel again, and signal checking and tone detection
    // start afresh for the next call.
    table_[c].ResumeAtMs = -1;
    card_.StartSigCheck(c);
    tone_.Sig_ResetCheck(c);
}

void ModeSteps::recordCall(int c) {
    const channel_structure& ch = table_[c];
    CallLogEntry e;
    e.billid = host_.billID();
    e.mobile = ch.Phone;
    e.line = c;
    e.startedAt = ch.StartedAt;
    // The end time is the moment of the reset, taken from the same clock as StartedAt.
    e.endedAt = Services::clock().now();
    e.toneResult = ch.ToneResult;
    e.keyPressed = ch.Keys;
    e.stateWritten = ch.StateWritten;
    // Asked before the hang-up, while the call is still the line's own.
    e.recording = card_.callRecording(c);
    e.sipResponse = card_.callResponse(c);
    QString error;
    // A failed save is only logged; the reset carries on without the record.
    if (!CallLogStore::append(db_, e, &error))
        log(QStringLiteral("通话记录未能保存：") + error);
}

void ModeSteps::log(const QString& line) {
    host_.writeLog(line);
}

void ModeSteps::setActivity(int c, const QString& text) {
    host_.setCell(c + 1, 3, text);
}

QString ModeSteps::activity(int c) const {
    return host_.cell(c + 1, 3);
}

void ModeSteps::takeNumber(int c) {
    channel_structure& ch = table_[c];
    ch.Phone = host_.takeFirst();
    // The start is stamped here, so the record spans from taking the number to the reset.
    ch.StartedAt = Services::clock().now();
    ch.ToneResult.clear();
    ch.Keys.clear();
    ch.StateWritten.clear();
}

void ModeSteps::noteKey(int c, int key) {
    QString& keys = table_[c].Keys;
    // Keys build up with commas between them: 3 and then 1 give "3,1".
    if (!keys.isEmpty())
        keys += ',';
    keys += QString::number(key);
}

QString ModeSteps::message(const QString& separator) const {
    const QString text = host_.notificationText();
    // The text "A\r\n" with separator "S" gives "A\r\nSA\r\n"; the text is read again on each
    // call, so an edit made while calls go on reaches the next sentence.
    return text + separator + text;
}

bool ModeSteps::writeState(int c, const QString& state) {
    channel_structure& ch = table_[c];
    QString error;
    if (!CalleeStore::writeState(db_, host_.billID(), ch.Phone, state, &error)) {
        log(QStringLiteral("数据库错误：") + error);
        return false;
    }
    // StateWritten changes only after a successful write, so the call record shows what the result
    // row holds.
    ch.StateWritten = state;
    return true;
}

int ModeSteps::dialCount(const QString& number) {
    int count = 0;
    QString error;
    // count starts at 0, and that is what comes back unless raiseDialCount sets it.
    if (!CalleeStore::raiseDialCount(db_, host_.billID(), number, &count, &error))
        log(QStringLiteral("数据库错误：") + error);
    return count;
}
