#pragma once

struct AVFrame;

// Writes a decoded picture at its own size as a picture file.
class SnapshotWriter
{
public:
    // format is "JPG" (or "JPEG") or "BMP", in any case. Returns 0, or
    // PEMQ_ERR_UNKNOWN_PICTURE_FORMAT / PEMQ_ERR_FILE_NOT_WRITABLE.
    static int write(const AVFrame *picture, const char *path, const char *format);
};
