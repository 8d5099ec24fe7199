#pragma once

#include <memory>

class Mp4Packager;
class PemqPlayer;

// The library's handle tables: players (at most kMaxPlayers open at once)
// and MP4 packages. Handles count up from 1 and are not reused, so a stale
// handle never reaches a newer player. Safe from any thread.
class PlayerRegistry
{
public:
    static constexpr int kMaxPlayers = 128;

    // The new player's handle, or PEMQ_ERR_NO_FREE_PLAYER.
    static int addPlayer(int openMode);
    static std::shared_ptr<PemqPlayer> player(int handle);
    // Removes the player; the caller shuts it down.
    static std::shared_ptr<PemqPlayer> takePlayer(int handle);
    static int playerCount();

    static int addPackage(std::shared_ptr<Mp4Packager> package);
    static std::shared_ptr<Mp4Packager> package(int handle);
    static std::shared_ptr<Mp4Packager> takePackage(int handle);
};
