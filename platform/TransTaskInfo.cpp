/*
 * Fills a transfer task's record and numbers it from one process-wide atomic counter.
 */
#include "TransTaskInfo.h"

#include <atomic>

namespace {

std::atomic<int> nextTaskId { 0 };

} // namespace

int TransTaskInfo::drawTaskId()
{
    int expected = nextTaskId.load();
    int id = 0;
    do {
        // A failed exchange reloads expected, so id is recomputed; at 1,000,000 it becomes 0 and 1
        // is stored.
        id = expected >= kTaskIdLimit ? 0 : expected;
    } while (!nextTaskId.compare_exchange_weak(expected, id + 1));
    return id;
}

void TransTaskInfo::init(
    int handle, const QList<QPair<QString, QString>> &files, int type, QObject *receiverObject, void *data)
{
    clientHandle = handle;
    fileList = files;
    transType = type;
    receiver = receiverObject;
    userData = data;
    taskId = drawTaskId();
}
