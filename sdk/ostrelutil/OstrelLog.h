#pragma once

// The log calls of the utility library. They configure Poco's loggers from
// the [Log] group of the program's configuration file:
//
//   Type         1 console (stderr), 2 file, 3 both; any other value counts as 3
//   Level        "module:priority" pairs, e.g. "CU:3,KPT:3". The priority is a
//                Poco priority (3 error, 4 warning, 6 information, 7 debug,
//                8 trace); a named logger gets its priority, every other
//                logger gets 3. Pairs that cannot be read are ignored.
//   Size         MB per log file; a full file rotates into cu.log.0, cu.log.1, ...
//   Days         archives older than that are purged
//   LogFileName  a plain file name inside the log folder, else "cu.log"
//
// The group is read with QSettings' rules (quoted or not; a list value is
// joined with ","). Lines are written as they are logged, each one flushed,
// with no queue in memory; the file and console channels each hold a lock,
// so lines of concurrent threads never interleave.

// Reads the [Log] group of <configDir><configFileName> and sets up the
// loggers. logDir and configDir end with a separator. The two integers are
// accepted and not used. May be called again; the new settings replace the
// old ones. Returns 0, or -1 when an argument is null.
int OZ_InitLog(
    const char *configFileName, int reserved1, int reserved2, const char *logDir, const char *configDir);

// Starts a library thread that checks the configuration file's modification
// time and size once a second and re-applies Level when either changed. A
// watch on the file itself would be lost, because the program's settings
// writer replaces the file by renaming a new one over it. Never writes the
// file. A second call changes nothing. Returns 0, or -1 before OZ_InitLog.
int OZ_WatchLogLevelChanged();

// Flushes the stream buffers of the console and of stdio. Lines reach the
// log file as they are logged, so nothing else is held back. Returns 0.
int OZ_WriteAllCacheLog();
