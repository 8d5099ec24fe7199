#pragma once

#include <QImage>

// Peak signal-to-noise ratio in dB of two pictures of one size, over R, G
// and B; 99 for identical pictures.
double psnr(const QImage &a, const QImage &b);

struct ST_AVFrameData;
// The picture the player library decodes from one key frame (a null picture
// when it decodes none within 5 s).
QImage pictureOf(const ST_AVFrameData &keyFrame);
