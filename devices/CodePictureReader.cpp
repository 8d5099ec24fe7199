/*
 * Loads a picture, turns it to 8-bit gray and has ZXing look for a code in it. The macro comes
 * before the ZXing include so that text() gives UTF-8, which fromStdString expects.
 */
#define ZX_USE_UTF8
#include "CodePictureReader.h"

#include <ZXing/ReadBarcode.h>

#include <QImage>

namespace CodePictureReader {

Outcome read(const QString &path, QString &text)
{
    text.clear();
    QImage image;
    if (!image.load(path))
        return Outcome::NotLoaded;
    const QImage gray = image.convertToFormat(QImage::Format_Grayscale8);
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::QRCode | ZXing::BarcodeFormat::Code128);
    hints.setTryHarder(true);
    // The view borrows gray's pixels, so gray must outlive the read.
    const ZXing::ImageView view(
        gray.constBits(), gray.width(), gray.height(), ZXing::ImageFormat::Lum, gray.bytesPerLine());
    const ZXing::Result result = ZXing::ReadBarcode(view, hints);
    if (!result.isValid())
        return Outcome::NoCode;
    text = QString::fromStdString(result.text());
    return text.isEmpty() ? Outcome::NoCode : Outcome::Found;
}

} // namespace CodePictureReader
