#pragma once

#include "LinecardPort.h"
#include "SaylinePort.h"
#include "TonecheckPort.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <vector>

// A voice card, its call progress and its speech with the telephone network
// behind them, on the test's clock: a callee answers (or not) some time
// after being dialled, the line's polarity turns while a callee is on it,
// keys come when the test presses them and a text plays for speechMs.
// Every call that changes something is written down with its time; the
// polls (tones, polarity, keys, timers, end of speech) are not.
class FakeExchange : public LinecardPort, public TonecheckPort, public SaylinePort {
public:
    explicit FakeExchange(int channels = 1);

    struct Callee {
        // What dialling ends with: TonecheckPort::kConnected, kBusy ...; 0
        // never ends (nobody picks up).
        int code = kConnected;
        qint64 afterMs = 2000;
    };
    struct Call {
        qint64 at;
        QString text;
    };

    // The test's clock, milliseconds.
    qint64 now = 0;
    int loadResult = 0;
    int enableResult = 0;
    int channels;
    // CheckChType per channel; channels beyond the list are outside lines.
    QList<int> types;
    // Speech channels; -1 gives one per card channel.
    int speechChannels = -1;
    qint64 speechMs = 8000;
    QMap<QString, Callee> callees;
    // The far side's final answer to a call of the number, as a SIP trunk
    // tells it; a number not listed gets none, as on an analog exchange.
    QMap<QString, QString> responses;

    // The callee on the line presses a key / hangs up (busy tone follows).
    void press(int ch, int key);
    void hangUpCallee(int ch);

    QList<Call> calls;
    QStringList callTexts() const;
    // When the call was made, in order.
    QList<qint64> timesOf(const QString& call) const;
    // The texts started on a channel, in order.
    QStringList spoken(int ch) const { return line(ch).spoken; }
    bool inCall(int ch) const;

    int LoadDRV() override;
    int CheckValidCh() override;
    int EnableCard(int channels, int bufferBytes) override;
    int StartSigCheck(int ch) override;
    int InitDtmfBuf(int ch) override;
    int CheckChType(int ch) override;
    int NewReadPass(int card) override;
    int OffHook(int ch) override;
    int HangUp(int ch) override;
    int StartTimer(int ch, int timer) override;
    int ElapseTime(int ch, int timer) override;
    int CheckPolarity(int ch) override;
    int GetDtmfCode(int ch) override;
    int DisableCard() override;
    int FreeDRV() override;
    // The answer to the number the line dialled, until it hangs up.
    QString callResponse(int ch) override;

    int Sig_Init(int flags) override;
    int Sig_StartDial(int ch, const QString& number, const QString& prefix, int flags) override;
    int Sig_CheckDial(int ch) override;
    int Sig_CheckBusy(int ch) override;
    int Sig_ResetCheck(int ch) override;

    int Sayline_Init() override;
    int Sayline_GetTotalTTSChannel() override;
    int Sayline_AddTTSToChannel(int ch) override;
    int Sayline_StartPlayText(int ch, const QString& text, int isFile, int ignored, int speed,
                              int volume, int param) override;
    int Sayline_CheckPlayTextEnd(int ch) override;
    int Sayline_StopPlayText(int ch) override;
    int Sayline_DelTTSFromChannel(int ch) override;
    int Sayline_Release() override;

    static constexpr int kSerial = 20261213;

private:
    struct Line {
        QString number;
        qint64 dialAt = -1;
        qint64 timerAt = 0;
        bool offHook = false;
        bool calleeGone = false;
        bool busy = false;
        QList<int> keys;
        bool speech = false;
        qint64 textAt = -1;
        bool playing = false;
        QStringList spoken;
    };
    Line& line(int ch);
    const Line& line(int ch) const;
    void note(const QString& text);

    std::vector<Line> lines_;
};
