#pragma once

#include <QByteArray>
#include <QString>

class QImage;

namespace demo {

// The search key of a face picture, as the search by picture compares
// faces: the picture shrunk to 8 x 8 cells, each kept as its red, green and
// blue (192 bytes). Two keys are as similar as their cells that agree: a
// cell differs when one of its colours is more than kCellTolerance apart,
// and the similarity is 100 x (1 - differing cells / 64). An empty key
// stands for a picture that cannot be read; it matches nothing.
class FaceSearchKey
{
public:
    static constexpr int kCells = 64;
    static constexpr int kSize = kCells * 3;
    static constexpr int kCellTolerance = 12;

    static QByteArray ofImage(const QImage &image);
    // Reads the picture at path (at most 8192 pixels a side).
    static QByteArray ofFile(const QString &path);
    // What a store keeps for a key: the key, or one zero byte for a picture
    // that cannot be read (a store's NULL stands for "not yet computed").
    static QByteArray forStore(const QByteArray &key);
    // 0 to 100, or -1 when either is no key.
    static float similarity(const QByteArray &a, const QByteArray &b);
};

} // namespace demo
