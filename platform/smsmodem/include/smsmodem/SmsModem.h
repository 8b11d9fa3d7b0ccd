#pragma once
// The exports of libsmsmodem.so, the GSM modem library: one modem on a
// serial port, spoken to with AT commands in PDU mode, sending one text
// message to one number at a time. Every operation is a flat C function with
// a 32-bit result; negative results are the SMSMODEM_ERR_ codes. Numbers and
// texts are zero-terminated UTF-8 strings.
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define SMSMODEM_EXPORT __attribute__((visibility("default")))

#define SMSMODEM_ERR_ARGUMENT (-1)      /* a null pointer where text or a buffer is needed */
#define SMSMODEM_ERR_PORT (-2)          /* port outside 1..SMSMODEM_PORT_MAX or no such device */
#define SMSMODEM_ERR_RATE (-3)          /* rate not one of the serial rates offered */
#define SMSMODEM_ERR_OPEN (-4)          /* the serial device cannot be opened or set up */
#define SMSMODEM_ERR_NO_MODEM (-5)      /* no answer, ERROR or a lost port during set-up */
#define SMSMODEM_ERR_NOT_CONNECTED (-6) /* Sms_Send without a connection */
#define SMSMODEM_ERR_NUMBER (-7)        /* empty number or one with other than digits */
#define SMSMODEM_ERR_TEXT (-8)          /* text that is not UTF-8 or needs more than 255 parts */
#define SMSMODEM_ERR_REFUSED (-9)       /* the modem answered ERROR or +CMS ERROR */
#define SMSMODEM_ERR_TIMEOUT (-10)      /* the modem did not answer in time */
#define SMSMODEM_ERR_PORT_LOST (-11)    /* the device went away; the connection is closed */

/* The highest port number: "COM1" .. "COM22". */
#define SMSMODEM_PORT_MAX 22
/* The chip output of Sms_Connection holds this many bytes, terminator included. */
#define SMSMODEM_CHIP_BYTES 64

/* Remembers the service-centre number that the next Sms_Connection sets on
   the modem (AT+CSCA); null or "" leaves the modem's own number in place.
   Returns 1, or SMSMODEM_ERR_NUMBER for a number that is not digits with an
   optional leading '+'. */
SMSMODEM_EXPORT int32_t Sms_SetServiceCentre(const char* number);

/* Opens port `port` at `rate` bits per second, checks the modem and puts it
   in PDU mode. `id` is the caller's identification text (any text, not
   checked beyond being present). On success writes the modem's maker and
   model, zero-terminated and cut to SMSMODEM_CHIP_BYTES, to `chip`, writes 0
   to `extra` when it is not null, and returns 1. A connection already open
   is closed first. */
SMSMODEM_EXPORT int32_t Sms_Connection(const char* id, int32_t port, int32_t rate, char* chip,
                                       int32_t* extra);

/* Sends `text` to `number`; 1 = the modem accepted every part of it. */
SMSMODEM_EXPORT int32_t Sms_Send(const char* number, const char* text);

/* Releases the port; 1, also when nothing was open. */
SMSMODEM_EXPORT int32_t Sms_Disconnection(void);

#ifdef __cplusplus
}
#endif
