#pragma once

#include <QString>

// Whether a workbook may be written at a path, asked before any work starts
// and without touching what is there: an existing file is opened for
// appending (its bytes stay), a new one is proven by creating and removing a
// scratch file in its folder. A folder of that name is no target. The
// workbook writer then replaces the file only once the workbook is complete,
// so a failure later still leaves the older file as it was. Any thread.
class WorkbookTarget
{
public:
    static bool isWritable(const QString &path);

private:
    WorkbookTarget() = delete;
};
