#pragma once

#include <QString>
#include <QtGlobal>

class ZqPlayer;
struct ST_AVFrameData;

// Writes the frames of one stream into MP4 files through the player library's
// MP4 packaging on its player's gateway, cutting a new file once a file
// passes the size limit. Files are named "<folder>/<name>_<first>_<last>.mp4"
// with the local times ("yyyyMMddHHmmss") of their first and last frame, and
// each begins with a video key frame. A file opens under the wall-clock time
// of its start, takes the recorded time of its first frame with that frame,
// and its end follows the recorded time every 10 s of it and at its close:
// what a crash leaves behind is named by the time it holds, short of at most
// 10 s at its end.
//
// Thread: owned by a stream worker; start and stop come from the GUI thread,
// frames from the platform SDK's stream threads, every call under the
// worker's recorder lock. The recorder itself takes no lock.
//
// No existing file is ever opened or renamed over: a name that is taken gets
// "_1", "_2", ... (LocalFileNames::uniquePath). The name is made a safe file
// name component, so files are written only inside the folder.
class MP4Recorder
{
public:
    static constexpr qint64 kBytesPerMb = 1048576;
    // Frame rate written for a frame whose record states none (0 or less).
    static constexpr int kDefaultFrameRate = 25;
    // Recorded time between renames of a growing file.
    static constexpr qint64 kRenameEveryUs = 10 * 1000 * 1000;

    // gateway: the player's gateway, not owned; it must outlive the recorder.
    explicit MP4Recorder(ZqPlayer *gateway);
    // Closes a file still open.
    virtual ~MP4Recorder();

    // Begins a file in folder (made with its parents when missing) for
    // frames of name, cut at sizeMb megabytes. False when the folder cannot
    // be made or the MP4 file cannot be opened; the recorder then has no
    // file and every frame fails to write.
    bool startRecorder(const QString &folder, const QString &name, int sizeMb);

    // Writes frame into the current file. Until a file has its first frame,
    // only video key frames are written; other frames are skipped and the
    // call returns true. False when the write fails (error holds the player
    // library's code) or the roll-over to the next file fails.
    bool recordFrame(const ST_AVFrameData *frame, int &error);

    // Closes the current file and gives it its final name.
    bool stopRecorder();

    // Full path of the file being written (its name as it stands now).
    QString currentFile() const;

private:
    QString finalName() const;
    bool openFile();
    bool closeFile();
    // Renames the file to the recorded time it holds so far.
    void takeRecordedName();

    QString m_folder;
    QString m_name;
    QString m_currentFile;
    qint64 m_sizeLimit = 0;
    qint64 m_written = 0;
    ZqPlayer *m_gateway = nullptr;
    // Time stamps (microseconds) of the file's first and last frames, -1
    // before the first; turned into the file name's texts only at its close.
    qint64 m_firstTimeUs = -1;
    qint64 m_lastTimeUs = -1;
    // The last frame's time in the file's name as it stands; -1 before.
    qint64 m_namedLastUs = -1;
    bool m_isOpen = false;
};
