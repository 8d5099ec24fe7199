/*
 * Maps integer handles to shared players and packages under a single mutex. The add functions
 * enter an object and return its handle, the lookups share it with the caller, and the take
 * functions remove it from its table and pass the table's reference on. An unknown handle gives
 * null.
 */
#include "PlayerRegistry.h"

#include "Mp4Packager.h"
#include "PemqPlayer.h"

#include <map>
#include <mutex>

namespace {
std::mutex tableMutex; // guards the tables and counters below
std::map<int, std::shared_ptr<PemqPlayer>> players;
std::map<int, std::shared_ptr<Mp4Packager>> packages;
int nextPlayerHandle = 1;
int nextPackageHandle = 1;

template <typename T> std::shared_ptr<T> take(std::map<int, std::shared_ptr<T>> &table, int handle)
{
    // Lookup and removal happen under one lock, so when two threads take the same handle, one gets
    // the object and the other null.
    std::lock_guard<std::mutex> lock(tableMutex);
    const auto it = table.find(handle);
    if (it == table.end())
        return nullptr;
    std::shared_ptr<T> item = std::move(it->second);
    table.erase(it);
    return item;
}

template <typename T> std::shared_ptr<T> find(const std::map<int, std::shared_ptr<T>> &table, int handle)
{
    // The returned copy shares ownership: the object outlives a removal by another thread while
    // the caller still uses it.
    std::lock_guard<std::mutex> lock(tableMutex);
    const auto it = table.find(handle);
    return it == table.end() ? nullptr : it->second;
}
} // namespace

int PlayerRegistry::addPlayer(int openMode)
{
    std::shared_ptr<PemqPlayer> player;
    int handle;
    {
        std::lock_guard<std::mutex> lock(tableMutex);
        // Counts the players now in the table, not the handles given out, so taking a player makes
        // room for another.
        if (players.size() >= size_t(kMaxPlayers))
            return PEMQ_ERR_NO_FREE_PLAYER;
        handle = nextPlayerHandle++;
        player = std::make_shared<PemqPlayer>(handle, openMode);
        players[handle] = player;
    }
    // Runs after the lock is released, so starting the player does not hold up other handle
    // lookups.
    player->startDecoding();
    return handle;
}

std::shared_ptr<PemqPlayer> PlayerRegistry::player(int handle)
{
    return find(players, handle);
}

std::shared_ptr<PemqPlayer> PlayerRegistry::takePlayer(int handle)
{
    return take(players, handle);
}

int PlayerRegistry::playerCount()
{
    std::lock_guard<std::mutex> lock(tableMutex);
    return int(players.size());
}

int PlayerRegistry::addPackage(std::shared_ptr<Mp4Packager> package)
{
    std::lock_guard<std::mutex> lock(tableMutex);
    const int handle = nextPackageHandle++;
    packages[handle] = std::move(package);
    return handle;
}

std::shared_ptr<Mp4Packager> PlayerRegistry::package(int handle)
{
    return find(packages, handle);
}

std::shared_ptr<Mp4Packager> PlayerRegistry::takePackage(int handle)
{
    return take(packages, handle);
}
