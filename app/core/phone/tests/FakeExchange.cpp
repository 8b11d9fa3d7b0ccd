/*
 * Implements the fake card, tone checker and speech library on a per-channel Line record, driven
 * by the test's clock `now`. Calls that change the fake's state are written to `calls` through
 * note() with the time they happened. The polls only read a line's state against `now`. A dial set
 * by Sig_StartDial resolves through `callees` once afterMs has passed. inCall() combines hook,
 * dial, hang-up and answer code, and it gates polarity and key delivery. HangUp returns the line
 * to idle.
 */
#include "FakeExchange.h"

FakeExchange::FakeExchange(int channels) : channels(channels) {}

// Writing to any channel at or beyond the current size grows the vector first; for example line(3)
// on an empty fake creates four lines.
FakeExchange::Line& FakeExchange::line(int ch) {
    if (static_cast<int>(lines_.size()) <= ch)
        lines_.resize(ch + 1);
    return lines_[ch];
}

// The read-only lookup never grows the vector. A channel never touched reads a shared default
// Line, so its polls report an idle line.
const FakeExchange::Line& FakeExchange::line(int ch) const {
    static const Line none;
    return ch < static_cast<int>(lines_.size()) ? lines_[ch] : none;
}

void FakeExchange::note(const QString& text) {
    calls.append({now, text});
}

QStringList FakeExchange::callTexts() const {
    QStringList out;
    for (const Call& c : calls)
        out << c.text;
    return out;
}

// Matches the whole recorded text, for example "OffHook(0)", and returns the clock value of each
// match in order.
QList<qint64> FakeExchange::timesOf(const QString& call) const {
    QList<qint64> out;
    for (const Call& c : calls)
        if (c.text == call)
            out << c.at;
    return out;
}

void FakeExchange::press(int ch, int key) {
    line(ch).keys << key;
}

// calleeGone ends inCall, which drops polarity and stops key delivery. busy makes Sig_CheckBusy
// report 1 until HangUp clears both.
void FakeExchange::hangUpCallee(int ch) {
    line(ch).calleeGone = true;
    line(ch).busy = true;
}

// For example, with a callee answering after 2000 ms and a dial at 1000, the line is in a call
// from now = 3000 on. Any answer code other than kConnected never counts as in call.
bool FakeExchange::inCall(int ch) const {
    const Line& l = line(ch);
    if (!l.offHook || l.dialAt < 0 || l.calleeGone || !callees.contains(l.number))
        return false;
    const Callee& c = callees[l.number];
    return c.code == kConnected && now >= l.dialAt + c.afterMs;
}

int FakeExchange::LoadDRV() {
    note("LoadDRV()");
    return loadResult;
}

int FakeExchange::CheckValidCh() {
    note("CheckValidCh()");
    return channels;
}

int FakeExchange::EnableCard(int n, int bufferBytes) {
    note(QStringLiteral("EnableCard(%1, %2)").arg(n).arg(bufferBytes));
    return enableResult;
}

int FakeExchange::StartSigCheck(int ch) {
    note(QStringLiteral("StartSigCheck(%1)").arg(ch));
    return 0;
}

int FakeExchange::InitDtmfBuf(int ch) {
    note(QStringLiteral("InitDtmfBuf(%1)").arg(ch));
    line(ch).keys.clear();
    return 0;
}

int FakeExchange::CheckChType(int ch) {
    note(QStringLiteral("CheckChType(%1)").arg(ch));
    // Channels beyond the types list report 1.
    return ch < types.size() ? types[ch] : 1;
}

int FakeExchange::NewReadPass(int card) {
    note(QStringLiteral("NewReadPass(%1)").arg(card));
    return kSerial;
}

int FakeExchange::OffHook(int ch) {
    note(QStringLiteral("OffHook(%1)").arg(ch));
    line(ch).offHook = true;
    return 0;
}

// The speech flag and the spoken texts survive a hang-up; only the call's state is reset.
int FakeExchange::HangUp(int ch) {
    note(QStringLiteral("HangUp(%1)").arg(ch));
    Line& l = line(ch);
    l.offHook = false;
    l.number.clear();
    l.dialAt = -1;
    l.calleeGone = false;
    l.busy = false;
    l.keys.clear();
    return 0;
}

int FakeExchange::StartTimer(int ch, int timer) {
    note(QStringLiteral("StartTimer(%1, %2)").arg(ch).arg(timer));
    // The timer number is ignored, so each channel has one timer. ElapseTime reports tens of
    // milliseconds since this call, so 250 ms gives 25.
    line(ch).timerAt = now;
    return 0;
}

int FakeExchange::ElapseTime(int ch, int) {
    return static_cast<int>((now - line(ch).timerAt) / 10);
}

QString FakeExchange::callResponse(int ch) {
    const Line& l = line(ch);
    // A number without a listed response, or a line not dialling, gives an empty string.
    return l.dialAt >= 0 ? responses.value(l.number) : QString();
}

int FakeExchange::CheckPolarity(int ch) {
    return inCall(ch) ? 1 : 0;
}

int FakeExchange::GetDtmfCode(int ch) {
    Line& l = line(ch);
    // Keys pressed before the callee answers wait in the queue and come out one per poll once the
    // line is in a call.
    if (!inCall(ch) || l.keys.isEmpty())
        return -1;
    return l.keys.takeFirst();
}

int FakeExchange::DisableCard() {
    note("DisableCard()");
    return 0;
}

int FakeExchange::FreeDRV() {
    note("FreeDRV()");
    return 0;
}

int FakeExchange::Sig_Init(int flags) {
    note(QStringLiteral("Sig_Init(%1)").arg(flags));
    return 0;
}

int FakeExchange::Sig_StartDial(int ch, const QString& number, const QString& prefix, int flags) {
    note(QStringLiteral("Sig_StartDial(%1, %2, '%3', %4)").arg(ch).arg(number, prefix).arg(flags));
    line(ch).number = number;
    line(ch).dialAt = now;
    return 0;
}

int FakeExchange::Sig_CheckDial(int ch) {
    const Line& l = line(ch);
    // An unknown number, or a callee whose code is 0, keeps reporting 0, the same as a dial still
    // in progress.
    if (l.dialAt < 0 || !callees.contains(l.number))
        return 0;
    const Callee& c = callees[l.number];
    return now >= l.dialAt + c.afterMs ? c.code : 0;
}

int FakeExchange::Sig_CheckBusy(int ch) {
    return line(ch).busy ? 1 : 0;
}

int FakeExchange::Sig_ResetCheck(int ch) {
    note(QStringLiteral("Sig_ResetCheck(%1)").arg(ch));
    return 0;
}

int FakeExchange::Sayline_Init() {
    note("Sayline_Init()");
    return channels;
}

int FakeExchange::Sayline_GetTotalTTSChannel() {
    note("Sayline_GetTotalTTSChannel()");
    // -1 gives one speech channel per card channel.
    return speechChannels < 0 ? channels : speechChannels;
}

int FakeExchange::Sayline_AddTTSToChannel(int ch) {
    note(QStringLiteral("Sayline_AddTTSToChannel(%1)").arg(ch));
    line(ch).speech = true;
    return 0;
}

int FakeExchange::Sayline_StartPlayText(int ch, const QString& text, int isFile, int ignored,
                                        int speed, int volume, int param) {
    note(QStringLiteral("Sayline_StartPlayText(%1, %2, %3, %4, %5, %6)")
             .arg(ch)
             .arg(isFile)
             .arg(ignored)
             .arg(speed)
             .arg(volume)
             .arg(param));
    Line& l = line(ch);
    // The attempt is noted before this check, so a play on a line without a speech channel still
    // appears in calls but not in spoken().
    if (!l.speech)
        return -4;
    l.spoken << text;
    l.textAt = now;
    l.playing = true;
    return 0;
}

int FakeExchange::Sayline_CheckPlayTextEnd(int ch) {
    const Line& l = line(ch);
    if (!l.speech)
        return -4;
    // Reports 4 while the text is playing and fewer than speechMs have passed since it started; a
    // stop or the elapsed time gives kFinished.
    return l.playing && now < l.textAt + speechMs ? 4 : kFinished;
}

int FakeExchange::Sayline_StopPlayText(int ch) {
    note(QStringLiteral("Sayline_StopPlayText(%1)").arg(ch));
    line(ch).playing = false;
    return 0;
}

int FakeExchange::Sayline_DelTTSFromChannel(int ch) {
    note(QStringLiteral("Sayline_DelTTSFromChannel(%1)").arg(ch));
    // After removal, later play and end checks on the channel return -4.
    line(ch).speech = false;
    return 0;
}

int FakeExchange::Sayline_Release() {
    note("Sayline_Release()");
    return 0;
}
