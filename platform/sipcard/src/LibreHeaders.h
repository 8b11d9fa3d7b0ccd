#pragma once
// libre's headers, with the features the library was built with. The socket
// address is the same size with or without IPv6 (its padding holds either),
// so declaring it here cannot disagree with the library.
#ifndef HAVE_INET6
#define HAVE_INET6
#endif
#ifndef HAVE_INTTYPES_H
#define HAVE_INTTYPES_H
#endif
#ifndef HAVE_STDBOOL_H
#define HAVE_STDBOOL_H
#endif
#include <re.h>
