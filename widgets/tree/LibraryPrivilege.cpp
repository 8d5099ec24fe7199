/*
 * Decodes library privilege numbers with bit tests and one small table; a number outside the 4-bit
 * range is not read as a mask.
 */
#include "LibraryPrivilege.h"

namespace {
constexpr int kRowBit = 8;
// Availability code by mask without the row bit (index 0..7); 0: unchanged.
constexpr int kCodeByMask[8] = { 0, 25, 23, 26, 21, 24, 20, 0 };
} // namespace

void parseOperationFlags(int value, bool &add, bool &del, bool &modify, bool &row)
{
    const bool isMask = value >= 1 && value <= 15;
    add = isMask && (value & 1);
    del = isMask && (value & 2);
    modify = isMask && (value & 4);
    row = isMask && (value & kRowBit);
}

void convertOperationType(int mask, int &code)
{
    if (mask == kRowBit) {
        code = 22;
        return;
    }
    // The row bit is dropped for the look-up: 9 reads entry 1 and gives 25, while 15 reads entry
    // 7, whose 0 keeps 15.
    const int converted = mask >= 1 && mask <= 15 ? kCodeByMask[mask & 7] : 0;
    code = converted ? converted : mask;
}

bool hasOperationFlag8(int value)
{
    return value >= 8 && value <= 15;
}

bool grantsOperations(int mask, int operations)
{
    return mask >= 0 && mask <= 15 && (mask & operations) == operations;
}
