#pragma once

#include <QImage>
#include <QRegion>

// The region of an 8-bit coverage image (QImage::Format_Alpha8) where the
// value is not zero, limited to the rows and columns of within. Used to
// shape an overlay window to exactly what it paints.
namespace CoverageRegion {

QRegion fromImage(const QImage &coverage, const QRect &within);

} // namespace CoverageRegion
