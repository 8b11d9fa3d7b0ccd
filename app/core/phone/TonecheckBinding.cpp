#include "TonecheckBinding.h"

#include <tonecheck/Tonecheck.h>

int TonecheckBinding::Sig_Init(int flags) {
    return ::Sig_Init(flags);
}

int TonecheckBinding::Sig_StartDial(int ch, const QString& number, const QString& prefix,
                                    int flags) {
    // Dial strings are digits and commas only; anything else is refused by
    // the library, so Latin-1 loses nothing it would accept. An empty
    // prefix goes as none at all.
    const QByteArray digits = number.toLatin1();
    const QByteArray prefixDigits = prefix.toLatin1();
    return ::Sig_StartDial(ch, digits.constData(),
                           prefixDigits.isEmpty() ? nullptr : prefixDigits.constData(), flags);
}

int TonecheckBinding::Sig_CheckDial(int ch) {
    return ::Sig_CheckDial(ch);
}
int TonecheckBinding::Sig_CheckBusy(int ch) {
    return ::Sig_CheckBusy(ch);
}
int TonecheckBinding::Sig_ResetCheck(int ch) {
    return ::Sig_ResetCheck(ch);
}
