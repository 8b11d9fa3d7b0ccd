#pragma once

#include "BoundSql.h"

// The units offered by the unit picker.
class UnitQuery {
public:
    // Every unit when text is empty, else those whose name contains it.
    static BoundSql search(const QString& text);
};
