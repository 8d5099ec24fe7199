#pragma once

#include "QuorObject.h"

// Fills every field of an object, nested records, lists and maps included,
// with values that differ from the defaults and from each other: integers
// count up from `seed`, 64-bit integers lie above 2^40, texts carry the
// counter and every third one bytes that are not UTF-8 (and a NUL).
class SampleValues
{
public:
    explicit SampleValues(int seed = 1)
        : m_next(seed)
    {
    }

    void fill(QuorObject &object);
    void fill(const quor::TypeInfo &type, void *value, int depth = 0);

private:
    int m_next;
};
