#pragma once

// Ports on 127.0.0.1 for the far ends of the SIP tests.

namespace sipcard::test {

// A port that is free on 127.0.0.1 for UDP and for TCP at the moment of the
// call (the kernel picks it). Another process may still take it before the
// far end binds it: callers retry with a new one when the far end reports
// the address in use.
int freeLoopbackPort();

// Whether something has bound 127.0.0.1:port (UDP, or TCP when `tcp`):
// how a test sees that a far end it started is listening.
bool loopbackPortBound(int port, bool tcp);

} // namespace sipcard::test
