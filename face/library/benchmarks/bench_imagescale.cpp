// bench_imagescale: the picture-shrinking job on 200 JPEGs of 1920 x 1080
// run on a pool of four threads, as the batch tool runs it. Prints the
// pictures per second of three runs (each on fresh copies).
#include "ImageScaleThread.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThreadPool>

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    QTextStream out(stdout);
    QImage source(1920, 1080, QImage::Format_RGB32);
    {
        QPainter painter(&source);
        QLinearGradient gradient(0, 0, 1920, 1080);
        gradient.setColorAt(0, QColor(30, 80, 140));
        gradient.setColorAt(1, QColor(220, 170, 90));
        painter.fillRect(source.rect(), gradient);
        // Scatters 60 coloured blocks to give the JPEG some detail. Block 20 lies at x = 1940 %
        // 1800 = 140, y = 1060 % 1000 = 60 with hue 120. The largest offsets, 1799 + 120 and 999 +
        // 80, still fit the picture.
        for (int i = 0; i < 60; ++i)
            painter.fillRect(QRect((i * 97) % 1800, (i * 53) % 1000, 120, 80), QColor::fromHsv(i * 6 % 360, 160, 200));
    }
    QByteArray jpeg;
    {
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        source.save(&buffer, "JPG", 90);
    }
    constexpr int kPictures = 200;
    for (int run = 1; run <= 3; ++run) {
        QTemporaryDir dir;
        for (int i = 0; i < kPictures; ++i) {
            QFile file(dir.filePath(QStringLiteral("p%1.jpg").arg(i)));
            if (!file.open(QIODevice::WriteOnly) || file.write(jpeg) != jpeg.size())
                return 1;
        }
        QThreadPool pool;
        pool.setMaxThreadCount(4);
        int ok = 0;
        int ended = 0;
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < kPictures; ++i) {
            auto *job = new ImageScaleThread(dir.filePath(QStringLiteral("p%1.jpg").arg(i)), 300);
            // With app as context and a queued connection, the lambda runs on the main thread, so
            // ok and ended need no lock. Jobs that end before exec() are not lost: their calls
            // wait in the event queue. The last one quits the loop.
            QObject::connect(job, &ImageScaleThread::finished, &app, [&](bool isOk, const QString &) {
                ok += isOk ? 1 : 0;
                if (++ended == kPictures)
                    app.quit();
            }, Qt::QueuedConnection);
            pool.start(job);
        }
        app.exec();
        const qint64 ms = timer.elapsed();
        const QImage check(dir.filePath(QStringLiteral("p0.jpg")));
        // 200 pictures in 4000 ms print as 50 a second; qMax keeps a run of 0 ms from dividing by
        // zero.
        out << "run " << run << ": " << ok << " of " << kPictures << " shrunk (" << check.width() << " x "
            << check.height() << ") in " << ms << " ms, " << (kPictures * 1000.0 / qMax<qint64>(1, ms))
            << " pictures a second\n";
        out.flush();
    }
    return 0;
}
