/*
 * Looks up speeds and names for numeric codes, with a fallback for unknown ones.
 */
#include "PlayerCommand.h"

float PlayerCommand::speedOf(int speedCode)
{
    static const float kSpeeds[] = { 0.125f, 0.25f, 0.5f, 1, 2, 4, 8, 16, 32, -2, -4, -8, -16, -32 };
    // Tested before indexing: codes run from 0 to 13.
    if (speedCode < 0 || speedCode >= int(sizeof kSpeeds / sizeof kSpeeds[0]))
        return 1;
    return kSpeeds[speedCode];
}

const char *PlayerCommand::nameOf(int commandType)
{
    switch (commandType) {
#define PLAYER_COMMAND_NAME(name, value)                                                                     \
    case value:                                                                                              \
        return #name;
        // Expands to one case per listed code; two codes with the same value would not compile.
        PLAYER_COMMAND_TYPES(PLAYER_COMMAND_NAME)
#undef PLAYER_COMMAND_NAME
    }
    return "";
}
