/*
 * Joins style files named by an index into one text and sets it as the application's style sheet.
 * The loaders read everything before they apply anything, so a failed read that leaves no text to
 * apply keeps the current look.
 */
#include "StyleSheet.h"

#include <QApplication>
#include <QDebug>
#include <QFile>
#include <QTextStream>

namespace {

void applyStyleSheet(const QString &text)
{
    // Setting "" first makes Qt drop every cached rule before the new sheet
    // is parsed.
    qApp->setStyleSheet(QString());
    qApp->setStyleSheet(text);
}

} // namespace

QString readStyleSheetList(const QString &indexPath)
{
    if (indexPath.isEmpty())
        return QString();
    QFile index(indexPath);
    if (!index.open(QIODevice::ReadOnly | QIODevice::Text)) {
        qWarning() << "load style sheet failed" << indexPath;
        return QString();
    }
    QString result;
    while (!index.atEnd()) {
        // Trimming removes the line break, which would otherwise become part of the file name. A
        // blank line is logged and skipped like a missing file.
        const QString line = QString::fromUtf8(index.readLine()).trimmed();
        QFile sheet(line);
        if (line.isEmpty() || !sheet.open(QIODevice::ReadOnly)) {
            qWarning() << "load style sheet failed" << line;
            continue;
        }
        result += QString::fromUtf8(sheet.readAll());
        result += QStringLiteral("\r\n");
    }
    return result;
}

void loadStyleSheetList(const QString &indexPath)
{
    const QString text = readStyleSheetList(indexPath);
    if (!text.isEmpty())
        applyStyleSheet(text);
}

void loadDefaultStyleSheet()
{
    loadStyleSheetList(QString::fromLatin1(kDefaultStyleIndex));
}

void loadStyleSheet(const QString &extraFile)
{
    if (extraFile.isEmpty())
        return;
    // Starting again from the default sheets means that an extra file from an earlier call is
    // replaced, not added to.
    QString text = readStyleSheetList(QString::fromLatin1(kDefaultStyleIndex));
    QFile extra(extraFile);
    if (!extra.open(QIODevice::ReadOnly)) {
        qWarning() << "load style sheet failed, " << extraFile;
        return;
    }
    if (!text.isEmpty())
        text += QStringLiteral("\r\n");
    // The extra text goes last because, between equally specific rules, Qt lets the later one win.
    text += QString::fromUtf8(extra.readAll());
    applyStyleSheet(text);
}
