#pragma once

#include <QString>

// The voice card as the call engine drives it: the calls of the card library
// it needs, under the library's own names, so that the engine can run on the
// real card or on a test double. Channels are numbered from 0.
class LinecardPort {
public:
    virtual ~LinecardPort() = default;

    // 0 when the driver is loaded.
    virtual int LoadDRV() = 0;
    // The number of channels the card has.
    virtual int CheckValidCh() = 0;
    // 0 when the card started.
    virtual int EnableCard(int channels, int bufferBytes) = 0;
    virtual int StartSigCheck(int ch) = 0;
    virtual int InitDtmfBuf(int ch) = 0;
    // 0 inside line, 1 outside line, anything else not connected.
    virtual int CheckChType(int ch) = 0;
    virtual int NewReadPass(int card) = 0;
    virtual int OffHook(int ch) = 0;
    virtual int HangUp(int ch) = 0;
    virtual int StartTimer(int ch, int timer) = 0;
    // Hundredths of a second since StartTimer(ch, timer).
    virtual int ElapseTime(int ch, int timer) = 0;
    virtual int CheckPolarity(int ch) = 0;
    // The next key pressed on the line, -1 when none.
    virtual int GetDtmfCode(int ch) = 0;
    virtual int DisableCard() = 0;
    virtual int FreeDRV() = 0;

    // The card's service pass, which the window's second timer runs and the
    // engine never calls: refills the playback buffers, and reads the
    // signal buffers into the tone and key detectors. A test double has
    // nothing to pump.
    virtual int PUSH_PLAY() { return 0; }
    virtual int FeedSigFunc() { return 0; }

    // The file the line's call is recorded into, for the call record; empty
    // when the card records nothing.
    virtual QString callRecording(int) { return {}; }
    // How the far side ended the line's call, "<code> <reason>" as a SIP
    // trunk answers ("486 Busy Here"), for the call record; empty where the
    // line cannot tell, as on an analog exchange.
    virtual QString callResponse(int) { return {}; }
};
