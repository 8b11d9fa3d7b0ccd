/*
 * Implements polarity mode. A line dials, waits a few ticks for the dial to settle and then reads
 * its polarity as a reference; any change from it is taken as the callee answering, and a return
 * to it as the callee hanging up. After an answer the notification text plays while keys are read:
 * 1 records agreement, 2 declines, and any other key replays the text. A text that plays to its
 * end is played at most three times before the call closes. Steps are numbers in the channel's
 * Step, which ChannelStep dispatches once per tick, and a busy tone puts the number back at the
 * end of the queue.
 */
#include "PolarityModeSteps.h"

#include "CallLogEntry.h"
#include "EngineHost.h"
#include "LinecardPort.h"
#include "SaylinePort.h"
#include "TonecheckPort.h"

namespace {

constexpr int kSpeed = 45;
constexpr int kVolume = 80;
// The reference polarity is read on this tick after the dial; at 200 ms per tick, as closing
// counts them, that is about 1.2 seconds.
constexpr int kSettleTicks = 6;
constexpr int kReplays = 2;
// closing adds kTickMs on each tick, so the closing ends on the 51st tick, when WaitMs reaches
// 10200.
constexpr int kClosingWaitMs = 10000;
constexpr int kTickMs = 200;
// The counter has to exceed this, so the 401st empty tick on one free line closes the host.
constexpr int kIdleTicks = 400;
const QString kStars = QStringLiteral("*********************");

} // namespace

QString PolarityModeSteps::line(int c) {
    return QStringLiteral("线路%1").arg(c);
}

void PolarityModeSteps::driverMissing() {
    host_.terminate(QStringLiteral("驱动加载失败!"));
}

void PolarityModeSteps::ChannelStep(int c) {
    channel_structure& ch = table_[c];
    // Only channels 0 and 1 log their step, and only when it has changed since the last entry.
    if (c < 2 && ch.Step != ch.LoggedStep) {
        log(QStringLiteral("目前SETP值为:%1").arg(ch.Step));
        ch.LoggedStep = ch.Step;
    }
    // A step matching no case leaves the channel untouched.
    switch (ch.Step) {
    case 0:
        dial(c);
        break;
    case 500:
        settling(c);
        break;
    case 100:
        waitingForAnswer(c);
        break;
    case 101:
        listening(c);
        break;
    case 104:
        replay(c);
        break;
    case 105:
        agreed(c);
        break;
    case 106:
        declined(c);
        break;
    case 998:
        closing(c, false);
        break;
    case 999:
        closing(c, true);
        break;
    default:
        break;
    }
}

void PolarityModeSteps::dial(int c) {
    channel_structure& ch = table_[c];
    // Only a free outside line dials; a busy, closed or inside line does nothing here.
    if (ch.LineType != 1 || ch.Status != 0)
        return;
    // An empty queue counts one idle tick per free line, and the count clears only when the line
    // is reset.
    if (host_.queueCount() == 0) {
        ch.IdleTicks += 1;
        if (ch.IdleTicks > kIdleTicks) {
            log(QStringLiteral("二十秒中没有新的电话号码进入,退出抽取程序!"));
            // stop() comes before closeWindow, so EngineTick returns right after this channel
            // whatever the host does.
            stop();
            host_.closeWindow();
        }
        return;
    }
    takeNumber(c);
    setActivity(c, line(c) + QStringLiteral("拨打电话"));
    log(line(c) + QStringLiteral("状态为开始呼叫用户"));
    card_.StartSigCheck(c);
    card_.OffHook(c);
    ch.Status = 1;
    // One pause before the number, where seizeAndDial uses two, and the answer timer starts after
    // the dial begins.
    tone_.Sig_StartDial(c, ch.Phone, QStringLiteral(","), 0);
    card_.StartTimer(c, kDialTimer);
    ch.SettleTicks = 0;
    ch.Step = 500;
}

void PolarityModeSteps::settling(int c) {
    channel_structure& ch = table_[c];
    ch.SettleTicks += 1;
    // The reference is read exactly once, on the sixth settling tick; Sig_CheckDial is called on
    // every settling tick, the reading tick included.
    if (ch.SettleTicks == kSettleTicks) {
        ch.RefPolarity = card_.CheckPolarity(c);
        log(line(c) + QStringLiteral("极性反转值为%1").arg(ch.RefPolarity));
        ch.Step = 100;
    }
    tone_.Sig_CheckDial(c);
}

void PolarityModeSteps::waitingForAnswer(int c) {
    channel_structure& ch = table_[c];
    // The timer counts hundredths from the dial, so 6000 is 60 seconds; it is checked before the
    // polarity, so a timeout wins over an answer seen on the same tick.
    if (card_.ElapseTime(c, kDialTimer) >= kAnswerTimeout) {
        log(line(c) + QStringLiteral("通道超时!,电话是") + ch.Phone);
        if (ch.ToneResult.isEmpty())
            ch.ToneResult = CallLogEntry::kTimeout;
        // The stars frame the log only when the write succeeded; the channel is reset either way.
        if (writeState(c, QStringLiteral("无人接听"))) {
            log(kStars);
            log(QStringLiteral("成功更新用户标记！,电话是") + ch.Phone);
            log(kStars);
        }
        ResetChannel(c);
        return;
    }
    tone_.Sig_CheckDial(c);
    // An unchanged polarity means nobody has answered yet; the step stays 100 and the same checks
    // run on the next tick.
    if (card_.CheckPolarity(c) == ch.RefPolarity)
        return;
    if (ch.ToneResult.isEmpty())
        ch.ToneResult = CallLogEntry::kPolarity;
    // Cleared before speaking, so only keys pressed during the message count.
    card_.InitDtmfBuf(c);
    setActivity(c,
                activity(c) + QStringLiteral("极性反转，对方摘机，准备开始放音,电话是") + ch.Phone);
    // message() doubles the text, so one play speaks it twice with the replay phrase between.
    const int r = speech_.Sayline_StartPlayText(c, message(QStringLiteral(",现在重新播放一次:")), 0,
                                                0, kSpeed, kVolume, 0);
    log(QString::number(r));
    log(line(c) + QStringLiteral("电话已接通,语音播放中,电话是") + ch.Phone);
    ch.Step = 101;
}

void PolarityModeSteps::listening(int c) {
    channel_structure& ch = table_[c];
    // One key is read per tick; 1 and 9 each get a log line of their own, and 9 is then handled
    // like any unknown key.
    const int key = nextKey(c);
    if (key != -1) {
        noteKey(c, key);
        if (key == 1)
            log(line(c) + QStringLiteral("接收到按键信息1,电话是") + ch.Phone);
        else if (key == 9)
            log(line(c) + QStringLiteral("接收到按键信息9,电话是") + ch.Phone);
        card_.InitDtmfBuf(c);
        speech_.Sayline_StopPlayText(c);
        const bool known = key == 1 || key == 2 || key == 9;
        log(line(c) + (known ? QStringLiteral("接收到按键信息，按键为%1")
                             : QStringLiteral("接收到其他按键信息，按键为%1"))
                          .arg(key));
        // Key 1 goes to 105 (agreed), 2 to 106 (declined), and anything else, 9 included, to 104
        // (replay).
        ch.Step = key == 1 ? 105 : key == 2 ? 106 : 104;
    }
    // The end of playback counts only if no key moved the step on this tick; after the third full
    // play Replays is 3, more than kReplays, and the call closes through 998.
    if (speech_.Sayline_CheckPlayTextEnd(c) == SaylinePort::kFinished && ch.Step == 101) {
        ch.Replays += 1;
        ch.Step = ch.Replays <= kReplays ? 100 : 998;
    }
    // Polarity back at the reference means the callee hung up, and this overrides any step chosen
    // above, even an agreement from key 1 on the same tick.
    if (hungUp(c))
        ch.Step = 998;
}

void PolarityModeSteps::replay(int c) {
    // A replay asked for by a key does not raise Replays; only a play that ended on its own does.
    speech_.Sayline_StartPlayText(c, message(QStringLiteral("现在重新播放一次：")), 0, 0, kSpeed,
                                  kVolume, 0);
    table_[c].Step = 101;
    log(QStringLiteral("用户未进行有效按键，重新播放"));
    if (hungUp(c))
        table_[c].Step = 998;
}

void PolarityModeSteps::agreed(int c) {
    // The closing sentence starts before the answer is written, and step 999 then waits for it to
    // end.
    const int r = speech_.Sayline_StartPlayText(c, QStringLiteral("谢谢您的参加,再见!!"), 0, 0,
                                                kClosingSpeed, kClosingVolume, 0);
    log(QStringLiteral("确认语音返回值%1").arg(r));
    recordAnswer(c, QStringLiteral("同意参加评标"));
    log(line(c) + QStringLiteral("参加，修改数据库成功"));
    table_[c].Step = 999;
}

void PolarityModeSteps::declined(int c) {
    const int r = speech_.Sayline_StartPlayText(c, QStringLiteral("谢谢!希望下次您能参加！再见!"),
                                                0, 0, kClosingSpeed, kClosingVolume, 0);
    log(QStringLiteral("放弃语音返回值%1").arg(r));
    log(QStringLiteral("状态为放弃"));
    // A decline writes nothing yet: step 998 writes the not-coming answer when the closing ends.
    table_[c].Step = 998;
}

// Both closings wait for the sentence to end, but never long; a callee who
// did not agree is written down as not coming when it ends.
void PolarityModeSteps::closing(int c, bool attending) {
    channel_structure& ch = table_[c];
    const int r = speech_.Sayline_CheckPlayTextEnd(c);
    ch.WaitMs += kTickMs;
    log(line(c) + QStringLiteral("声音继续播放中,状态!%1,超时%2").arg(r).arg(ch.WaitMs));
    // After more than 10000 ms of waiting the closing ends even if the sentence has not.
    const bool over = r == SaylinePort::kFinished || ch.WaitMs > kClosingWaitMs;
    // An agreeing callee waits for the end or the time limit even after hanging up; any other
    // closing also ends as soon as the polarity returns.
    if (attending) {
        if (!over)
            return;
    } else {
        if (!over && !hungUp(c))
            return;
        // Every way into 998 (a decline, too many replays, a hang-up) is written down as not
        // coming.
        recordAnswer(c, QStringLiteral("不能参加"));
        log(line(c) + QStringLiteral("不参加，修改数据库成功,电话是") + ch.Phone);
    }
    ResetChannel(c);
    log(line(c) + QStringLiteral("用户挂机，结束"));
}

void PolarityModeSteps::recordAnswer(int c, const QString& state) {
    if (writeState(c, state)) {
        log(kStars);
        log(QStringLiteral("成功更新用户标记！"));
        log(kStars);
    }
    // The results are reloaded whether or not the write succeeded.
    host_.reloadResults();
}

bool PolarityModeSteps::hungUp(int c) {
    // Compares with the reference read while the line was ringing; it is asked only in the steps
    // after an answer.
    return card_.CheckPolarity(c) == table_[c].RefPolarity;
}

void PolarityModeSteps::busyTone(int c) {
    // The number goes to the end of the queue, to be dialled again later by any free line; no
    // count of these retries is kept.
    host_.append(table_[c].Phone);
    ResetChannel(c);
}

void PolarityModeSteps::clearModeFields(channel_structure& ch) {
    // Only this mode's fields are cleared; RefPolarity and LoggedStep outlive a reset, and
    // RefPolarity is read anew after the next dial.
    ch.SettleTicks = 0;
    ch.WaitMs = 0;
    ch.Replays = 0;
    ch.IdleTicks = 0;
}

bool PolarityModeSteps::answered(int step) const {
    // Once the answer is known (steps 105, 106, 998 or 999), a busy tone no longer puts the number
    // back in the queue.
    return step == 105 || step == 106 || step == 998 || step == 999;
}
