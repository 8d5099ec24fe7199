/*
 * Crops, scales and converts decoded pictures through one libswscale context that is kept between
 * calls. The caller sizes its buffer with bufferBytes(), takes the row distance from strideFor()
 * and then calls scale() for each picture.
 */
#include "PictureScaler.h"

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

PictureScaler::~PictureScaler()
{
    sws_freeContext(m_context);
}

int PictureScaler::strideFor(int width)
{
    // Rounds up to a multiple of 64: width 100 needs 400 bytes, and (400 + 63) / 64 * 64 gives
    // 448.
    return (width * 4 + kRowAlignBytes - 1) / kRowAlignBytes * kRowAlignBytes;
}

size_t PictureScaler::bufferBytes(int width, int height)
{
    return size_t(strideFor(width)) * size_t(height);
}

bool PictureScaler::scale(const AVFrame *picture, int sourceX, int sourceY, int sourceWidth, int sourceHeight,
    int width, int height, uint8_t *pixels, int strideBytes)
{
    // Returns the same context while sizes and formats stay unchanged; otherwise it frees the old
    // one, so the result must replace m_context.
    m_context = sws_getCachedContext(m_context, sourceWidth, sourceHeight, AVPixelFormat(picture->format), width,
        height, AV_PIX_FMT_BGR0, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!m_context)
        return false;
    const uint8_t *planes[4] = {};
    const AVPixFmtDescriptor *descriptor = av_pix_fmt_desc_get(AVPixelFormat(picture->format));
    for (int i = 0; i < 4 && picture->data[i]; ++i) {
        // Planes 1 and 2 hold chroma: in 4:2:0, source (100, 50) starts at chroma column 50, row
        // 25.
        const int shiftX = (i == 1 || i == 2) ? descriptor->log2_chroma_w : 0;
        const int shiftY = (i == 1 || i == 2) ? descriptor->log2_chroma_h : 0;
        planes[i] = picture->data[i] + (sourceY >> shiftY) * picture->linesize[i] + (sourceX >> shiftX);
    }
    uint8_t *out[4] = { pixels, nullptr, nullptr, nullptr };
    const int outStride[4] = { strideBytes, 0, 0, 0 };
    sws_scale(m_context, planes, picture->linesize, 0, sourceHeight, out, outStride);
    return true;
}
