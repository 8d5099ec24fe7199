// Build-time tool: renders our svg line icons into PNGs of given sizes,
// optionally replacing a drawing's currentColor with a fixed colour.
// An output named *.ico is written as a Windows icon instead.
// An output path ending in .svg gets the drawing itself, its colour replaced
// (the size is checked but not used), for code that loads .svg icons.
//
//   svgrender <in.svg> <out.png|out.ico> <width> <height> [<#RRGGBB>]
//   svgrender --jobs <file>
//
// The second form renders every line of <file>, each holding the arguments
// of the first form separated by tabs (the build renders all its images in
// one run instead of starting the tool once an image).
//
// Exit status 0 on success, 1 on bad arguments or an unreadable drawing,
// 2 when an image cannot be written; with --jobs, the first failure stops
// the run.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QTextStream>

namespace {

int render(const QStringList &args, QTextStream &err)
{
    if (args.size() < 4 || args.size() > 5) {
        err << "usage: svgrender <in.svg> <out.png|out.ico> <width> <height> [<#RRGGBB>]\n";
        return 1;
    }
    QFile in(args[0]);
    if (!in.open(QIODevice::ReadOnly)) {
        err << "svgrender: cannot read " << args[0] << "\n";
        return 1;
    }
    QByteArray svg = in.readAll();
    if (args.size() == 5 && !args[4].isEmpty())
        svg.replace("currentColor", args[4].toLatin1());
    bool widthOk = false, heightOk = false;
    const int width = args[2].toInt(&widthOk);
    const int height = args[3].toInt(&heightOk);
    QSvgRenderer renderer(svg);
    if (!widthOk || !heightOk || width <= 0 || height <= 0 || !renderer.isValid()) {
        err << "svgrender: bad size or drawing for " << args[0] << "\n";
        return 1;
    }
    const QString &outPath = args[1];
    QDir().mkpath(QFileInfo(outPath).absolutePath());
    if (outPath.endsWith(QLatin1String(".svg"))) {
        QFile out(outPath);
        if (!out.open(QIODevice::WriteOnly) || out.write(svg) != svg.size()) {
            err << "svgrender: cannot write " << outPath << "\n";
            return 2;
        }
        return 0;
    }
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter);
    painter.end();
    const char *format = outPath.endsWith(QLatin1String(".ico"), Qt::CaseInsensitive) ? "ICO" : "PNG";
    if (!image.save(outPath, format)) {
        err << "svgrender: cannot write " << outPath << "\n";
        return 2;
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    // Painting shapes into an image needs no window system.
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    QTextStream err(stderr);
    if (args.size() != 2 || args[0] != QLatin1String("--jobs"))
        return render(args, err);
    QFile jobs(args[1]);
    if (!jobs.open(QIODevice::ReadOnly | QIODevice::Text)) {
        err << "svgrender: cannot read " << args[1] << "\n";
        return 1;
    }
    while (!jobs.atEnd()) {
        const QString line = QString::fromUtf8(jobs.readLine()).trimmed();
        if (line.isEmpty())
            continue;
        if (const int status = render(line.split(QLatin1Char('\t')), err))
            return status;
    }
    return 0;
}
