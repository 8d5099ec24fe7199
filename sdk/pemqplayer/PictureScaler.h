#pragma once

#include <cstddef>
#include <cstdint>

struct AVFrame;
struct SwsContext;

// Scales a part of a decoded picture to 32-bit BGRX pixels, the format of the
// X server's 24- and 32-bit visuals. One thread uses an object at a time.
//
// libswscale writes whole blocks of pixels: a row whose width is not a
// multiple of the block runs past its end (widths of 8 to 14 modulo 16 by
// up to 32 bytes). Rows therefore start kRowAlignBytes apart and a buffer for
// a picture must hold bufferBytes() bytes.
class PictureScaler
{
public:
    static constexpr int kRowAlignBytes = 64;

    PictureScaler() = default;
    ~PictureScaler();
    PictureScaler(const PictureScaler &) = delete;
    PictureScaler &operator=(const PictureScaler &) = delete;

    // Bytes from one row of a width-pixel picture to the next.
    static int strideFor(int width);
    static size_t bufferBytes(int width, int height);

    // Scales the picture's part at (sourceX, sourceY) of sourceWidth x
    // sourceHeight (even numbers) to width x height into pixels, whose rows
    // are strideBytes apart (at least strideFor(width)) and which holds at
    // least bufferBytes(width, height) bytes. False when libswscale cannot.
    bool scale(const AVFrame *picture, int sourceX, int sourceY, int sourceWidth, int sourceHeight, int width,
        int height, uint8_t *pixels, int strideBytes);

private:
    SwsContext *m_context = nullptr;
};
