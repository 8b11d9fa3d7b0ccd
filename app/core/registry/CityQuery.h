#pragma once

#include "BoundSql.h"

// The cities offered by the city picker.
class CityQuery {
public:
    // Every city when text is empty, else those whose name contains it.
    static BoundSql search(const QString& text);
};
