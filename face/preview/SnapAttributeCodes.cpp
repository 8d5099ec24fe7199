/*
 * Turns a colour code into the picture of its button by scanning kColourButtons, so code 2 gives
 * color_1.png.
 */
#include "SnapAttributeCodes.h"

#include <QObject>

namespace SnapAttributeCodes {

QString getColorPicPath(int code)
{
    for (const ColourButton &colour : kColourButtons) {
        if (colour.code == code)
            return QObject::tr(qPrintable(QStringLiteral(":/images/default/ai/color_%1.png").arg(colour.button)));
    }
    return QString();
}

} // namespace SnapAttributeCodes
