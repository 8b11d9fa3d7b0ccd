#pragma once
// The exports of libtonecheck.so, the call-progress library: it dials a
// number on a trunk line of the voice card and tells how the call went. It
// works the card only through the flat exports of liblinecard.so, which must
// be loaded and enabled first (LoadDRV, EnableCard). Every operation is a
// flat C function with a 32-bit result; a channel outside 0-255 or another
// argument out of range gives SIG_BAD_ARGUMENT and touches nothing.
//
// The caller polls: Sig_StartDial only starts the work, and each later
// Sig_CheckDial or Sig_CheckBusy call carries it on from what the card has
// heard since the previous one. Polling every 200 ms is plenty; every
// period of the card's signal buffer (32 ms) is read, none is skipped,
// as long as calls come less than 16 s apart.
//
// How a call is followed, with its timings (the card's tone detector gives
// one bit a 32 ms period: tone in the call-progress band or not; a single
// period that differs from both neighbours is taken for a glitch):
//
// 1. Dial tone. Sig_StartDial notes the line polarity as the reference and
//    restarts the channel's tone detection. Dial tone is 320 ms of
//    unbroken tone. None within 5 s of Sig_StartDial: result 21.
// 2. Dialling. The prefix and then the number are sent in order: each ","
//    is a pause of 1 s, each run of digits between commas one SendDtmfBuf
//    (70 ms on, 70 ms off a digit), the next step once the card reports the
//    run sent.
// 3. Clearing. Once the last digit is out the channel's detection is
//    restarted (StartCheckSingleFreqTone at 950 Hz), so that the dial tone
//    and the echo of the digits are not read as the far end's answer.
// 4. Classifying, from the end of dialling, first match wins:
//    - the line polarity differs from the reference: connected (20);
//    - the special information tone (its 950 Hz segment in two card
//      records in a row): no signal (21), the call cannot be made;
//    - two whole cycles in a row of busy cadence (tone and gap each
//      288-416 ms) or of congestion cadence (each 608-800 ms): busy (17);
//      congestion tells that the network cannot take the call now, which
//      the caller treats as busy: try again later. Sound in the gaps (the
//      echo of the caller's own speech) breaks the runs, so the same
//      cadences are also looked for by folding the last four cycles on
//      every cycle length of 608-800 ms (busy) and 1248-1568 ms
//      (congestion) and every phase: busy when the tone half is at least
//      90 % tone and the gap half under 60 %;
//    - voice after ring-back: once a ring-back burst (832-1280 ms of tone,
//      or 640-800 ms followed by at least 1280 ms without) has been heard,
//      four tone or gap runs that fit no cadence (a burst shorter than
//      288 ms, of 448-576 ms or over 1280 ms; a gap shorter than 288 ms, of
//      448-576 ms or of 832-3168 ms): connected (20). Without ring-back
//      (and without polarity) a callee's voice is not taken for an answer;
//    - 3 s of unbroken tone: no signal (21), the line never left its tone;
//    - no tone at all for 20 s: no signal (21);
//    - 60 s without any of these: nobody answered (19). This is the
//      library's own ring-back time; it does not count ring-back cycles.
//    The first of these results is kept until Sig_ResetCheck or the next
//    Sig_StartDial; before one is found Sig_CheckDial gives SIG_WORKING.
// 5. Busy on the line (Sig_CheckBusy), at any time after dialling, also
//    after an answer: busy or congestion cadence by either reading above
//    among the periods read since dialling ended. A call to Sig_CheckBusy
//    also carries the dialling on, as Sig_CheckDial does.
//
// The library uses the channel timers 5 (dial tone), 6 (pauses) and 7
// (classifying) of the card library; timers 0-4 stay the application's and
// the card library's own. Restarting detection on a channel and setting
// the card's single-frequency detector (group 1, all channels) to 950 Hz
// are its only effects besides dialling.
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define SIG_EXPORT __attribute__((visibility("default")))

#define SIG_BAD_ARGUMENT (-99)

// Results of Sig_CheckDial.
#define SIG_WORKING 0    /* still dialling or listening */
#define SIG_BUSY 17      /* busy or congestion tone */
#define SIG_NO_ANSWER 19 /* nobody answered within the ring-back time */
#define SIG_CONNECTED 20 /* polarity reversal, or voice after ring-back */
#define SIG_NO_SIGNAL 21 /* no dial tone, no tone at all, a steady tone or SIT */

// Clears every channel's state. `mode` must be 0. Returns 0.
SIG_EXPORT int32_t Sig_Init(int32_t mode);
// Starts dialling `prefix` (may be null; up to 16 characters) followed by
// `number` (1-64 characters) on channel `ch`, whose line the caller has
// taken off-hook. Both hold digits 0-9, * # A-D and "," (a 1 s pause); the
// number holds at least one digit. `flags` must be 0. Returns 0.
SIG_EXPORT int32_t Sig_StartDial(int32_t ch, const char* number, const char* prefix, int32_t flags);
// SIG_WORKING, or the call's result (kept once found). 0 on a channel
// that is not dialling.
SIG_EXPORT int32_t Sig_CheckDial(int32_t ch);
// 1 when busy (or congestion) cadence has been heard since dialling ended,
// else 0 (also on a channel that is not dialling).
SIG_EXPORT int32_t Sig_CheckBusy(int32_t ch);
// Forgets the channel's call. Returns 0.
SIG_EXPORT int32_t Sig_ResetCheck(int32_t ch);

#ifdef __cplusplus
}
#endif
