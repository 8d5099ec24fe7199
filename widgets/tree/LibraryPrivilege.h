#pragma once

// Library privilege values as carried in Node::privilege.
// 0..15: a mask of granted operations: bit 0 Add, bit 1 Delete, bit 2
// Modify, bit 3 the library row itself.
// 16 and more: an availability code; 20..26 name the operations that cannot
// be granted (see ZqTreeModelExt), any other code makes all three available.

// The four flags of a mask from 1 to 15; all false for anything else.
void parseOperationFlags(int value, bool &add, bool &del, bool &modify, bool &row);
// The availability code of a mask (1/9 -> 25, 2/10 -> 23, 3/11 -> 26,
// 4/12 -> 21, 5/13 -> 24, 6/14 -> 20, 8 -> 22); other values pass unchanged.
void convertOperationType(int mask, int &code);
// Whether bit 3 is set within a 4-bit mask (8 to 15).
bool hasOperationFlag8(int value);

// The operations of a library mask, as the platform numbers them.
enum LibraryOperation { LibraryAdd = 1, LibraryDelete = 2, LibraryModify = 4, LibraryQuery = 8 };
// Whether a mask (0 to 15) grants every operation of operations.
bool grantsOperations(int mask, int operations);
