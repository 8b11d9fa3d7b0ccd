/*
 * Drives tone-mode calls one tick at a time, using each channel's Step. Step 0 takes a queued
 * number and dials it, 100 waits for the call-progress outcome, and 101 plays the message and
 * reads keys. Steps 102 to 104 act on the key pressed, and 999 waits for the closing words before
 * it resets the line. A failed call sends its number back to the host's queue while DialCount is
 * below dialLimit_; otherwise the row is written as given up. Answers are written through the
 * host, and afterChannels has the host reload its result list.
 */
#include "ToneModeSteps.h"

#include "CallLogEntry.h"
#include "ConfigIni.h"
#include "EngineHost.h"
#include "LinecardPort.h"
#include "SaylinePort.h"
#include "TonecheckPort.h"

namespace {

// Speed and volume for the message itself; the closing words at 102 and 103 use the kClosing
// values instead.
constexpr int kSpeed = 45;
constexpr int kVolume = 100;
// Cap on the ticks step 999 waits for the closing words before it resets the line anyway.
constexpr int kClosingTicks = 9;
// The state written to the result row once a number has no dials left.
const QString kGivenUp = QStringLiteral("联系不上");

} // namespace

void ToneModeSteps::driverMissing() {
    host_.showMessage(QStringLiteral("加载板卡失败，请确定已安装对应语音卡或者语音卡识别成功."),
                      QStringLiteral("提示"));
}

// The grid shows this text for a line that may not dial. For example, channel 0 gets an empty
// string (open); channel 1 gets the closed text unless ToneAllLines is set.
QString ToneModeSteps::closedOutsideLine(int c) const {
    return c == 0 || allLines_ ? QString() : QStringLiteral("手工关闭通道");
}

void ToneModeSteps::readSettings() {
    // One is added to CallCount. With the default 3 the limit is 4, so a number is requeued while
    // its DialCount is 1 to 3 and given up at 4.
    dialLimit_ = ConfigIni::readInt("COMSET", "CallCount", 3) + 1;
    allLines_ = ConfigIni::readBool("COMSET", "ToneAllLines", false);
}

void ToneModeSteps::ChannelStep(int c) {
    // Any Step not listed here, such as one set by another mode, is ignored on this tick.
    switch (table_[c].Step) {
    case 0:
        dial(c);
        break;
    case 100:
        dialling(c);
        break;
    case 101:
        listening(c);
        break;
    case 102:
        // Key 2 ends here: the closing words start and Step moves to 999, so closing() lets them
        // finish before the hang-up.
        speech_.Sayline_StartPlayText(c, QStringLiteral("谢谢!希望下次您能参加！再见!"), 0, 0,
                                      kClosingSpeed, kClosingVolume, 0);
        log(QStringLiteral("状态为102，准备跳转到999，放弃"));
        table_[c].Step = 999;
        record(c, QStringLiteral("没时间"));
        break;
    case 103:
        speech_.Sayline_StartPlayText(c, QStringLiteral("谢谢您的参加！再见!"), 0, 0, kClosingSpeed,
                                      kClosingVolume, 0);
        log(QStringLiteral("状态为103,准备跳转到999，参加"));
        table_[c].Step = 999;
        record(c, QStringLiteral("同意参加评标"));
        break;
    case 104:
        // Key 9 plays the message again and returns to 101, so keys are read once more and the end
        // of this playing is watched afresh.
        speech_.Sayline_StartPlayText(c, message(QStringLiteral("现在重新播放一次：")), 0, 0,
                                      kSpeed, kVolume, 0);
        log(QStringLiteral("状态为104,跳转到101重进流程，重新放音"));
        table_[c].Step = 101;
        break;
    case 999:
        closing(c);
        break;
    default:
        break;
    }
}

void ToneModeSteps::dial(int c) {
    channel_structure& ch = table_[c];
    // Only an idle outside line (LineType 1) dials, and only while the host still has numbers
    // queued.
    if (ch.LineType != 1 || ch.Status != 0 || host_.queueCount() == 0)
        return;
    takeNumber(c);
    setActivity(c, QStringLiteral("拨打电话：") + ch.Phone);
    log(QStringLiteral("状态为0，准备跳到到100,通道属性外呼，空闲，电话为") + ch.Phone);
    seizeAndDial(c);
    // The count is read after the dial has started, so a failure on this call compares it against
    // dialLimit_.
    ch.DialCount = dialCount(ch.Phone);
    ch.Step = 100;
}

void ToneModeSteps::dialling(int c) {
    channel_structure& ch = table_[c];
    // The timeout is checked before the progress result, so a call that connects only after the
    // timeout is never seen as connected.
    if (card_.ElapseTime(c, kDialTimer) >= kAnswerTimeout) {
        log(QStringLiteral("状态为100，超时了,复位通道，将号码加入列表重拔，电话为") + ch.Phone);
        ch.ToneResult = CallLogEntry::kTimeout;
        requeueOrGiveUp(c);
        ResetChannel(c);
        return;
    }
    const int code = tone_.Sig_CheckDial(c);
    if (TonecheckPort::dialFailed(code)) {
        ch.ToneResult = QString::number(code);
        requeueOrGiveUp(c);
        log(QStringLiteral(
                "状态为100，复位通道，遇忙、没人接听，没有信号,将号码加入列表重拔，电话为") +
            ch.Phone);
        ResetChannel(c);
    } else if (code == TonecheckPort::kConnected) {
        ch.ToneResult = QString::number(code);
        // Clears the key buffer on answer, so digits collected before the callee answered are not
        // read as choices.
        card_.InitDtmfBuf(c);
        setActivity(c, activity(c) + QStringLiteral("..对方摘机，开始放音"));
        speech_.Sayline_StartPlayText(c, message(QStringLiteral("现在重新播放一次:")), 0, 0, kSpeed,
                                      kVolume, 0);
        log(QStringLiteral("状态为100，准备跳转到101,连接成功，电话为") + ch.Phone);
        ch.Step = 101;
    }
}

void ToneModeSteps::listening(int c) {
    channel_structure& ch = table_[c];
    const int key = nextKey(c);
    // Key 1 goes to 103 (agreed), 2 to 102 (no time) and 9 to 104 (replay); any other key is only
    // logged. -1 is taken as no key at all.
    const int next = key == 1 ? 103 : key == 2 ? 102 : key == 9 ? 104 : 0;
    if (next != 0) {
        noteKey(c, key);
        card_.InitDtmfBuf(c);
        speech_.Sayline_StopPlayText(c);
        log(QStringLiteral("状态为101,准备跳转到%1，按键为%2").arg(next).arg(key));
        ch.Step = next;
    } else if (key != -1) {
        noteKey(c, key);
        card_.InitDtmfBuf(c);
        log(QStringLiteral("状态为101，不作任何处理，按键为%1").arg(key));
    }
    // The Step == 101 test stops a deciding key pressed on this same tick from also being treated
    // as silence. Only a message that ends with no deciding key requeues or gives up the number.
    if (speech_.Sayline_CheckPlayTextEnd(c) == SaylinePort::kFinished && ch.Step == 101) {
        log(QStringLiteral("状态为101，声音放完了，没有接收到按键"));
        requeueOrGiveUp(c);
        ResetChannel(c);
    }
}

void ToneModeSteps::closing(int c) {
    channel_structure& ch = table_[c];
    log(QStringLiteral("状态为999，声音继续播放中，等待播放完成挂机或9次挂次"));
    // With kClosingTicks at 9, ticks 1 to 9 wait for the speech; on the tenth tick ClosingTicks is
    // 10 and the line resets even if the speech is still playing.
    ch.ClosingTicks += 1;
    if (speech_.Sayline_CheckPlayTextEnd(c) == SaylinePort::kFinished ||
        ch.ClosingTicks > kClosingTicks) {
        speech_.Sayline_StopPlayText(c);
        ch.ClosingTicks = 0;
        ResetChannel(c);
        log(QStringLiteral("状态为999，结束"));
    }
}

// The line dropped or gave a busy tone mid-call: the same requeue or give-up rule as
// requeueOrGiveUp applies, with its own log text, and then the channel resets.
void ToneModeSteps::busyTone(int c) {
    channel_structure& ch = table_[c];
    if (ch.DialCount < dialLimit_) {
        host_.append(ch.Phone);
        log(QStringLiteral("外线直接挂机，或忙音，在本窗体复位，小于指定次数重新拔号"));
    } else {
        log(QStringLiteral("外线直接挂机，或忙音，在本窗体复位，大于等于指定次数不再拔号"));
        record(c, kGivenUp);
    }
    ResetChannel(c);
}

void ToneModeSteps::requeueOrGiveUp(int c) {
    if (table_[c].DialCount < dialLimit_)
        host_.append(table_[c].Phone);
    else
        record(c, kGivenUp);
}

void ToneModeSteps::record(int c, const QString& state) {
    // The state is kept on the channel as well as sent to the host for the row matched by this
    // phone number.
    table_[c].StateWritten = state;
    host_.updateState(state, table_[c].Phone);
}

void ToneModeSteps::afterChannels() {
    host_.reloadResults();
}

void ToneModeSteps::beforeReset(int c) {
    log(QStringLiteral("通道被复位，通道号：%1").arg(c));
}

// Clears the counters so the next call on this channel starts with a fresh closing count and dial
// count.
void ToneModeSteps::clearModeFields(channel_structure& ch) {
    ch.ClosingTicks = 0;
    ch.DialCount = 0;
}

bool ToneModeSteps::answered(int step) const {
    // The steps reached only after the callee pressed a deciding key, plus the closing step that
    // follows them.
    return step == 102 || step == 103 || step == 999;
}
