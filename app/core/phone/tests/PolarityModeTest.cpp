#include "PhoneTest.h"
