#pragma once

#include "BoundSql.h"

// The common phrases offered by the phrase picker.
class PhraseQuery {
public:
    // Every phrase when text is empty, else those containing it.
    static BoundSql search(const QString& text);
};
