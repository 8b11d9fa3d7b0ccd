/*
 * Card-test steps over ModeSteps with no database: a channel dials a queued number (step 0), waits
 * for an answer (100), plays a message and reads one key (101), speaks a reply (102 to 104) and,
 * at 999, waits for the speech to end before resetting. Unanswered, failed or busy numbers are
 * appended to the queue again.
 */
#include "CardTestSteps.h"

#include "ConfigIni.h"
#include "EngineHost.h"
#include "LinecardPort.h"
#include "SaylinePort.h"
#include "TonecheckPort.h"

CardTestSteps::CardTestSteps(LinecardPort& card, TonecheckPort& tone, SaylinePort& speech,
                             EngineHost& host)
    : ModeSteps(card, tone, speech, host, QSqlDatabase()) {}

void CardTestSteps::driverMissing() {
    host_.terminate(QStringLiteral("驱动加载失败!"));
}

QString CardTestSteps::closedOutsideLine(int) const {
    return {};
}

// Read at every sentence, so that a speed or volume just saved in the
// parameter dialog is heard at once.
void CardTestSteps::speak(int c, const QString& text) {
    // Both settings are scaled by ten: ispeed 5 gives speed 50 and iVolume 10 gives volume 100.
    const int speed = ConfigIni::readInt("COMSET", "ispeed", 5) * 10;
    const int volume = ConfigIni::readInt("COMSET", "iVolume", 10) * 10;
    speech_.Sayline_StartPlayText(c, text, 0, 0, speed, volume, 0);
}

void CardTestSteps::ChannelStep(int c) {
    channel_structure& ch = table_[c];
    switch (ch.Step) {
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
        speak(c, QStringLiteral("谢谢!希望下次您能参加！再见!"));
        log(QStringLiteral("状态为102，放弃"));
        ch.Step = 999;
        break;
    case 103:
        speak(c, QStringLiteral("谢谢您的参加！再见!"));
        log(QStringLiteral("状态为103，参加"));
        ch.Step = 999;
        break;
    case 104:
        speak(c, message(QStringLiteral("现在重新播放一次：")));
        log(QStringLiteral("状态为104，重拨"));
        ch.Step = 101;
        break;
    case 999:
        closing(c);
        break;
    default:
        break;
    }
}

void CardTestSteps::dial(int c) {
    channel_structure& ch = table_[c];
    // Only an idle channel of line type 1 takes a number, and only while the queue holds one.
    if (ch.LineType != 1 || ch.Status != 0 || host_.queueCount() == 0)
        return;
    takeNumber(c);
    setActivity(c, QStringLiteral("拨打电话：") + ch.Phone);
    log(QStringLiteral("状态为0，电话为") + ch.Phone);
    seizeAndDial(c);
    ch.Step = 100;
}

void CardTestSteps::dialling(int c) {
    channel_structure& ch = table_[c];
    // No answer within kTrialAnswerTimeout on kDialTimer puts the number back in the queue.
    if (card_.ElapseTime(c, kDialTimer) >= kTrialAnswerTimeout) {
        requeue(c);
        return;
    }
    const int code = tone_.Sig_CheckDial(c);
    if (TonecheckPort::dialFailed(code)) {
        requeue(c);
    } else if (code == TonecheckPort::kConnected) {
        // Clearing the key buffer on answer keeps earlier tones from being read as a reply.
        card_.InitDtmfBuf(c);
        setActivity(c, activity(c) + QStringLiteral("..对方摘机，开始放音"));
        speak(c, message(QStringLiteral("现在重新播放一次:")));
        log(QStringLiteral("状态为100，电话为") + ch.Phone);
        ch.Step = 101;
    }
}

void CardTestSteps::listening(int c) {
    channel_structure& ch = table_[c];
    const int key = nextKey(c);
    if (key != -1) {
        card_.InitDtmfBuf(c);
        speech_.Sayline_StopPlayText(c);
        log(QStringLiteral("状态为101，按键为%1").arg(key));
        // Key 1 goes to 103, key 2 to 102, any other key to 104, which replays the message and
        // returns to 101.
        ch.Step = key == 1 ? 103 : key == 2 ? 102 : 104;
    }
    // Heard to the end without a key: the trial of this number is over.
    if (ch.Step == 101 && speech_.Sayline_CheckPlayTextEnd(c) == SaylinePort::kFinished)
        ResetChannel(c);
}

void CardTestSteps::closing(int c) {
    log(QStringLiteral("状态为999，声音继续播放中"));
    // The channel is reset only once the goodbye has finished playing, so it is not cut off.
    if (speech_.Sayline_CheckPlayTextEnd(c) == SaylinePort::kFinished) {
        ResetChannel(c);
        log(QStringLiteral("状态为999，结束"));
    }
}

// The callee hung up (or the line was busy): try the number again.
void CardTestSteps::busyTone(int c) {
    requeue(c);
}

void CardTestSteps::requeue(int c) {
    // The number goes to the end of the queue, behind those still waiting, with no limit on
    // retries.
    host_.append(table_[c].Phone);
    ResetChannel(c);
}
