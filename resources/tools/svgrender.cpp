// Build-time tool: renders one of our svg line icons into a PNG of a given
// size, optionally replacing the drawing's currentColor with a fixed colour.
// An output named *.ico is written as a Windows icon instead.
//
//   svgrender <in.svg> <out.png|out.ico> <width> <height> [<#RRGGBB>]
//
// Exit status 0 on success, 1 on bad arguments or an unreadable drawing,
// 2 when the image cannot be written.
#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QTextStream>

int main(int argc, char **argv)
{
    // Painting shapes into an image needs no window system.
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    QTextStream err(stderr);
    if (args.size() < 5 || args.size() > 6) {
        err << "usage: svgrender <in.svg> <out.png|out.ico> <width> <height> [<#RRGGBB>]\n";
        return 1;
    }
    QFile in(args[1]);
    if (!in.open(QIODevice::ReadOnly)) {
        err << "svgrender: cannot read " << args[1] << "\n";
        return 1;
    }
    QByteArray svg = in.readAll();
    if (args.size() == 6)
        svg.replace("currentColor", args[5].toLatin1());
    bool widthOk = false, heightOk = false;
    const int width = args[3].toInt(&widthOk);
    const int height = args[4].toInt(&heightOk);
    QSvgRenderer renderer(svg);
    if (!widthOk || !heightOk || width <= 0 || height <= 0 || !renderer.isValid()) {
        err << "svgrender: bad size or drawing for " << args[1] << "\n";
        return 1;
    }
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter);
    painter.end();
    const char *format = args[2].endsWith(QLatin1String(".ico"), Qt::CaseInsensitive) ? "ICO" : "PNG";
    if (!image.save(args[2], format)) {
        err << "svgrender: cannot write " << args[2] << "\n";
        return 2;
    }
    return 0;
}
